/*
 * Turns a system error, or a system error's text found inside a message, into the program's error
 * numbers, and composes the error box text of a failed long operation from captions looked up by
 * id, with English fallbacks.
 */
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

// Searched in order, so the first pair whose errno matches wins; without EDQUOT, ENOSPC appears
// twice with the same number.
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
    // ENOTDIR gives 76 and every errno not listed gives 75.
    if (system_error == ENOTDIR) return error_path_not_found;
    return error_path_file_access;
}

// Returns the number of the first errno whose strerror text occurs anywhere in the description;
// for example, a description containing the ENOENT text gives 53.
int error_number_for_description(const std::string& description) {
    for (const auto& [err, number] : by_errno)
        if (description.find(std::strerror(err)) != std::string::npos) return number;
    if (description.find(std::strerror(ENOTDIR)) != std::string::npos) return error_path_not_found;
    return error_path_file_access;
}

std::string text_or(const TextLookup& text, int id, const char* fallback) {
    const std::string& found = text ? text(id) : std::string();
    return found.empty() ? std::string(fallback) : found;
}

std::string operation_error_text(const OperationError& error, const TextLookup& text) {
    std::string out = text_or(text, text_error_state, "State: ") + std::to_string(error.state_code) + "\r\n" +
                      text_or(text, text_error_number, "Error: ") + std::to_string(error.error_number) + "\r\n" +
                      error.description;
    // The three permission texts have no fallback, so they are added only for error 70 and only
    // when a lookup exists.
    if (error.error_number == error_permission_denied && text)
        out += "\r\n\r\n" + text(449) + "\r\n" + text(450) + "\r\n" + text(451);
    return out;
}

}  // namespace orbelle
