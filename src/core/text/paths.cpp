/*
 * String helpers for paths that may use '\' or '/'. folder_part and file_part split at the last
 * separator of either kind; folder_part keeps that separator, so the two parts concatenate back to
 * the input. The other helpers build paths, turn stored separators into '/', and derive a hidden
 * temporary name bounded by file_name_limit.
 */
#include "core/text/paths.h"

#include <filesystem>
#include <system_error>

namespace orbelle {

std::string folder_part(std::string_view path) {
    const std::size_t pos = path.find_last_of("\\/");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string file_part(std::string_view path) {
    const std::size_t pos = path.find_last_of("\\/");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string temp_folder() {
    std::error_code ec;
    std::string dir = std::filesystem::temp_directory_path(ec).string();
    // Falls back to /tmp on an error or an empty result, so dir is never empty when back() is read
    // below.
    if (ec || dir.empty()) dir = "/tmp";
#ifdef _WIN32
    if (dir.back() != '/' && dir.back() != '\\') dir += '\\';
#else
    if (dir.back() != '/') dir += '/';
#endif
    return dir;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder gets no separator, leaving the name as it is.
    if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
    while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
    out += name;
    return out;
}

std::string native_path(std::string_view stored) {
    std::string out(stored);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string temporary_name_stem(std::string_view name, std::string_view marker, std::size_t suffix_length) {
    // The leading dot, the marker and the suffix take fixed bytes: a 4-byte marker and an 8-byte
    // suffix take 13, leaving 242 bytes for the name.
    const std::size_t fixed = 1 + marker.size() + suffix_length;
    std::size_t keep = name.size();
    if (fixed + keep > file_name_limit) {
        keep = file_name_limit > fixed ? file_name_limit - fixed : 0;
        // Never cut a UTF-8 sequence: back up to the start of the character.
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string stem = ".";
    stem += name.substr(0, keep);
    stem += marker;
    return stem;
}

}  // namespace orbelle
