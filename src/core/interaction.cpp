#include "core/interaction.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace orbelle {
namespace {

constexpr int error_file_not_found = 53;
constexpr int error_disk_full = 61;
constexpr int error_permission_denied = 70;
constexpr int error_path_file_access = 75;
constexpr int error_path_not_found = 76;

#ifdef EDQUOT
constexpr int quota_exceeded = EDQUOT;
#else
constexpr int quota_exceeded = ENOSPC;  // Windows has no quota error of its own
#endif

constexpr std::array<std::pair<int, int>, 6> by_errno{{
    {ENOENT, error_file_not_found},
    {ENOSPC, error_disk_full},
    {quota_exceeded, error_disk_full},
    {EACCES, error_permission_denied},
    {EPERM, error_permission_denied},
    {EROFS, error_permission_denied},
}};

}  // namespace

int error_number_for(int system_error) {
    for (const auto& [err, number] : by_errno)
        if (err == system_error) return number;
    if (system_error == ENOTDIR) return error_path_not_found;
    return error_path_file_access;
}

int error_number_for_description(const std::string& description) {
    for (const auto& [err, number] : by_errno)
        if (description.find(std::strerror(err)) != std::string::npos) return number;
    if (description.find(std::strerror(ENOTDIR)) != std::string::npos) return error_path_not_found;
    return error_path_file_access;
}

std::string operation_error_text(const OperationError& error, const std::string& permission_text_1,
                                 const std::string& permission_text_2, const std::string& permission_text_3) {
    std::string text = "State: " + std::to_string(error.state_code) + "\r\nError: " +
                       std::to_string(error.error_number) + "\r\n" + error.description;
    if (error.error_number == error_permission_denied)
        text += "\r\n\r\n" + permission_text_1 + "\r\n" + permission_text_2 + "\r\n" + permission_text_3;
    return text;
}

}  // namespace orbelle
