#include "core/ini/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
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

#ifndef _WIN32

namespace {

// Writes all bytes, retrying after interruptions and short writes.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates a new file beside target; its mode follows the umask (or the old file's mode).
int create_temporary(const std::string& target, std::string& temp_path) {
    std::random_device random;
    const std::filesystem::path p(target);
    const std::string folder = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
    // Hidden, and named after the target so a leftover shows what it belonged to.
    std::string stem = ".";
    stem += p.filename().string();
    stem += ".tmp";
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temp_path = folder + "/" + stem + suffix;
        const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void sync_folder_of(const std::string& target) {
    const std::filesystem::path p(target);
    const std::string folder = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int flush_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0) return errno ? errno : EIO;
    // Some file systems (and pipes) cannot sync; nothing more can be done there.
    if (::fsync(::fileno(file)) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
    return 0;
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error) {
    if (path.empty()) {
        set_error(error, "no file name given");
        return false;
    }
    std::string temp_path;
    const int fd = create_temporary(path, temp_path);
    if (fd < 0) {
        set_error(error, "cannot create a temporary file beside \"" + path + "\": " + errno_text(errno));
        return false;
    }
    struct stat old_status {};
    if (::stat(path.c_str(), &old_status) == 0 && S_ISREG(old_status.st_mode))
        ::fchmod(fd, old_status.st_mode & 07777);

    const auto fail = [&](const std::string& what, int err) {
        ::unlink(temp_path.c_str());
        set_error(error, what + " \"" + path + "\": " + errno_text(err));
        return false;
    };
    if (!write_all(fd, bytes)) {
        const int err = errno;
        ::close(fd);
        return fail("cannot write", err);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("cannot flush", err);
    }
    if (::close(fd) != 0) return fail("cannot close", errno);
    if (::rename(temp_path.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
    sync_folder_of(path);
    return true;
}

#else  // Windows: no fsync; std::filesystem::rename replaces an existing file.

void sync_folder_of(const std::string&) {}

int flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 ? 0 : (errno ? errno : EIO); }

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string temp_path = path + ".tmp";
    {
        std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
        if (!out) {
            set_error(error, "cannot create a temporary file beside \"" + path + "\"");
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp_path.c_str());
            set_error(error, "cannot write \"" + path + "\"");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp_path, path, ec);
    if (ec) {
        std::remove(temp_path.c_str());
        set_error(error, "cannot replace \"" + path + "\": " + ec.message());
        return false;
    }
    return true;
}

#endif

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
    if (!ec) fs::rename(temp, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return ec;
}

}  // namespace orbelle
