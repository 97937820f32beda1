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

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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

void sync_folder_of(const std::string& target) { platform::sync_folder(target); }

#ifndef _WIN32

int flush_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0) return errno ? errno : EIO;
    // Some file systems (and pipes) cannot sync; nothing more can be done there.
    if (::fsync(::fileno(file)) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
    return 0;
}

#else  // Windows: MoveFileEx with write-through makes the replacement durable.

int flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 ? 0 : (errno ? errno : EIO); }

#endif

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

namespace {

// ".NAME.tmp" + 8 hex digits (write_file_atomically) or ".NAME.copy" + digits
// (copy_file_atomically).
bool is_leftover_temporary(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return false;
    const auto ends_with_run = [&](std::string_view marker, bool hex, std::size_t exact) {
        const std::size_t at = name.rfind(marker);
        if (at == std::string::npos || at < 2) return false;
        const std::string_view rest = std::string_view(name).substr(at + marker.size());
        if (rest.empty() || (exact && rest.size() != exact)) return false;
        return std::all_of(rest.begin(), rest.end(), [&](char c) {
            return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        });
    };
    return ends_with_run(".tmp", true, 8) || ends_with_run(".copy", false, 0);
}

}  // namespace

void remove_leftover_temporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && is_leftover_temporary(it->path().filename().string()))
            fs::remove(it->path(), ignored);
    }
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
