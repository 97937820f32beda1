#include "core/ini/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "core/platform/platform.h"

namespace orbelle {
namespace {

void set_error(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string errno_text(int err) { return std::strerror(err); }

}  // namespace

std::optional<std::string> read_file_bounded(const std::string& path, std::size_t limit, OverLimit over,
                                             std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        set_error(error, "\"" + path + "\" does not exist");
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        set_error(error, "\"" + path + "\" is not a file");
        return std::nullopt;
    }
    const auto size = fs::file_size(path, ec);
    if (!ec && size > limit && over == OverLimit::refuse) {
        set_error(error, "\"" + path + "\" is too large (" + std::to_string(size) + " bytes, at most " +
                             std::to_string(limit) + ")");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        set_error(error, "\"" + path + "\" cannot be opened: " + errno_text(errno));
        return std::nullopt;
    }
    // Read in chunks and never past limit + 1 bytes: the file may change while it is read.
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= limit) {
        const std::size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
        in.read(buffer, static_cast<std::streamsize>(want));
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) {
        set_error(error, "\"" + path + "\" cannot be read");
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        if (over == OverLimit::refuse) {
            set_error(error, "\"" + path + "\" is too large (more than " + std::to_string(limit) + " bytes)");
            return std::nullopt;
        }
        bytes.resize(limit);
    }
    return bytes;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty()) {
        set_error(error, "no file name given");
        return false;
    }
    std::string why;
    if (platform::write_file_replacing(path, bytes, why)) return true;
    set_error(error, why);
    return false;
}

std::error_code copy_file_atomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) return {};
    std::random_device random;
    std::string name = ".";
    name += to.filename().string();
    name += ".copy";
    name += std::to_string(random());
    const fs::path temp = to.parent_path() / name;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) ec = platform::replace_file(temp, to);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return ec;
}

}  // namespace orbelle
