/*
 * Implements the platform functions for POSIX systems. write_file_replacing creates a uniquely
 * named temporary file beside the target with create_temporary, copies the old file's permission
 * bits onto it, writes it with write_all, fsyncs and closes it, renames it over the target, and
 * finally fsyncs the folder through sync_folder. Once the temporary exists, every failure goes
 * through one lambda that unlinks it and builds the error text from strerror. The remaining
 * functions probe write permission, name folders from the environment or /proc, and convert time
 * with localtime_r.
 */
#include "core/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/paths.h"

namespace orbelle::platform {
namespace {

// Every error string ends with this text, after the quoted path.
std::string errno_text(int err) { return std::strerror(err); }

// Writes all bytes, retrying after interruptions and short writes.
bool write_all(int fd, std::string_view bytes) {
    // write may accept fewer bytes than asked, so the loop drops what was written and retries the
    // rest: 10 bytes with a first write of 6 leaves 4 for the next call.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal interrupted the call before anything was written, so it is retried rather
            // than reported.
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
    // A bare name such as "settings.ini" has an empty parent, so the temporary goes into ".".
    const std::string folder = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
    // Hidden, and named after the target so a leftover shows what it belonged to;
    // shortened where the target's own name is near the file system's limit.
    const std::string stem = temporary_name_stem(p.filename().string(), ".tmp", 8);
    // Only a name collision (EEXIST) tries a fresh random suffix; any other open error returns at
    // once with errno still set for the caller.
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temp_path = folder + "/" + stem + suffix;
        // O_EXCL makes the open fail on an existing name, so no existing file is ever opened and
        // overwritten; 0666 is reduced by the umask.
        const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    // After 32 collisions errno is set, so the caller's message names the collision.
    errno = EEXIST;
    return -1;
}

}  // namespace

// Makes the rename itself durable; a failure here does not undo the new file.
void sync_folder(const std::string& target) {
    const std::filesystem::path p(target);
    const std::string folder = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
    // The folder is opened only to fsync its entries; if it cannot be opened, nothing is done and
    // no error is reported.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool write_file_replacing(const std::string& path, std::string_view bytes, std::string& error) {
    std::string temp_path;
    const int fd = create_temporary(path, temp_path);
    if (fd < 0) {
        // Nothing was created yet, so there is nothing to unlink.
        error = "cannot create a temporary file beside \"" + path + "\": " + errno_text(errno);
        return false;
    }
    // An existing regular file passes its permission bits on, masked with 07777 to drop the type
    // bits; otherwise the temporary keeps its umask mode.
    struct stat old_status {};
    if (::stat(path.c_str(), &old_status) == 0 && S_ISREG(old_status.st_mode))
        ::fchmod(fd, old_status.st_mode & 07777);

    // err is passed in, not read inside, because close and unlink may overwrite errno.
    const auto fail = [&](const std::string& what, int err) {
        ::unlink(temp_path.c_str());
        error = what + " \"" + path + "\": " + errno_text(err);
        return false;
    };
    if (!write_all(fd, bytes)) {
        // errno is saved before close, which could change it.
        const int err = errno;
        ::close(fd);
        return fail("cannot write", err);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("cannot flush", err);
    }
    // close can still report a write error after fsync; the descriptor is gone either way, so fail
    // only unlinks.
    if (::close(fd) != 0) return fail("cannot close", errno);
    // Both names share a folder, so rename swaps the file in one step and the old contents stay
    // until it succeeds.
    if (::rename(temp_path.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
    // The folder sync's result is not checked; the function reports success once the rename has
    // succeeded.
    sync_folder(path);
    return true;
}

std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec;
}

bool folder_marked_read_only(const std::string& folder) {
    struct stat status {};
    // A folder that cannot be examined, or does not exist, counts as marked read-only.
    if (::stat(folder.c_str(), &status) != 0) return true;
    // True only for a directory whose owner, group and other write bits are all clear.
    return S_ISDIR(status.st_mode) && (status.st_mode & 0222) == 0;
}

bool can_create_file_in(const std::string& folder) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string probe = folder + "/.orbelle-write-test-" + std::to_string(random()) + ".tst";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Collisions try another name, up to 16 times; any other error means no file can be
            // created here.
            if (errno == EEXIST) continue;
            return false;
        }
        const bool closed = ::close(fd) == 0;
        const bool removed = ::unlink(probe.c_str()) == 0;
        // A probe that cannot be closed or removed again counts as a failure.
        return closed && removed;
    }
    return false;
}

bool may_write_in_folder(const std::string& folder, const std::string& file) {
    // Creating a file needs both write and search permission on the folder, checked for the real
    // user.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    // A missing file passes; an existing one must be writable.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) return false;
    return true;
}

std::string user_settings_folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only as an absolute path; an empty or relative value falls back to
    // HOME.
    if (config && *config == '/') return join_path(config, "orbelle");
    const char* home = std::getenv("HOME");
    if (home && *home) return join_path(join_path(home, ".config"), "orbelle");
    return {};
}

std::string program_folder() {
    std::error_code ec;
    // Resolves the Linux /proc link to the executable; any failure gives ".".
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

bool local_time(std::time_t t, std::tm& out) { return localtime_r(&t, &out) != nullptr; }

}  // namespace orbelle::platform
