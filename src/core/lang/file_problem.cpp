/*
 * Maps file failures to the text ids of their causes in three ways: from an errno, from an errno's
 * text found inside a helper's message, or by checking the file system at a path. read_problem and
 * write_problem return the looked-up text itself. They test the kind of path first and fall back
 * to the errno mapping last.
 */
#include "core/lang/file_problem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orbelle {
namespace {

constexpr int text_not_found = 1070;
constexpr int text_no_permission = 1071;
constexpr int text_is_folder = 1072;
constexpr int text_disk_full = 1073;
constexpr int text_folder_not_found = 1074;
constexpr int text_read_write_error = 1075;
constexpr int text_read_only = 1076;
constexpr int text_not_regular = 1803;
constexpr int text_too_large = 1804;
constexpr int text_card_full = 1805;

namespace fs = std::filesystem;

}  // namespace

int file_problem_text_id(int system_error) {
    switch (system_error) {
    case ENOENT: return text_not_found;
    case EACCES:
    case EPERM: return text_no_permission;
    case EISDIR: return text_is_folder;
    case ENOSPC:
#ifdef EDQUOT  // Windows has no quota error of its own
    case EDQUOT:
#endif
        return text_disk_full;
    case ENOTDIR: return text_folder_not_found;
    case EROFS: return text_read_only;
    default: return text_read_write_error;
    }
}

// Tests these errno values in order and returns the first whose strerror text occurs in the
// description.
int system_error_in(const std::string& description) {
#ifdef EDQUOT
    for (const int err : {ENOENT, EACCES, EPERM, EISDIR, ENOSPC, EDQUOT, ENOTDIR, EROFS})
#else
    for (const int err : {ENOENT, EACCES, EPERM, EISDIR, ENOSPC, ENOTDIR, EROFS})
#endif
        if (description.find(std::strerror(err)) != std::string::npos) return err;
    return 0;
}

int card_full_text_id() { return text_card_full; }

std::string read_problem(const std::string& path, const TextLookup& text, std::uintmax_t size_limit) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Any error from status is reported as not found, whatever its cause.
    if (ec || !fs::exists(status)) return text(text_not_found);
    if (fs::is_directory(status)) return text(text_is_folder);
    // Opening a pipe would wait for a writer.
    if (!fs::is_regular_file(status)) return text(text_not_regular);
    // A size that cannot be read is never treated as too large.
    if (size_limit > 0) {
        const std::uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > size_limit) return text(text_too_large);
    }
    std::ifstream in(path, std::ios::binary);
    // The open is only a probe; a failure with errno at 0 is taken as no permission. A file that
    // opens has no known cause, so the generic read/write text follows.
    if (!in) return text(file_problem_text_id(errno == 0 ? EACCES : errno));
    return text(text_read_write_error);
}

std::string write_problem(const std::string& path, int system_error, const TextLookup& text) {
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return text(text_is_folder);
    // A bare file name is checked against the current folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return text(text_folder_not_found);
    return text(file_problem_text_id(system_error));
}

}  // namespace orbelle
