#include "core/ini/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include "core/platform/platform.h"
#include "core/text/paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

namespace orbelle {
namespace {

void set_error(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string errno_text(int err) { return std::strerror(err); }

// Opens path for reading without ever waiting in the open: the caller has
// looked, but a pipe may have taken the file's place since. regular turns
// false when what was opened is no regular file.
std::FILE* open_regular_for_reading(const std::string& path, bool& regular) {
    regular = true;
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        regular = false;
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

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
    bool regular = true;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_regular_for_reading(path, regular), &std::fclose);
    if (!in) {
        set_error(error, "\"" + path + "\" " + (regular ? "cannot be opened: " + errno_text(errno) : "is not a file"));
        return std::nullopt;
    }
    // Read in chunks and never past limit + 1 bytes: the file may change while it is read.
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= limit) {
        const std::size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
        const std::size_t got = std::fread(buffer, 1, want, in.get());
        bytes.append(buffer, got);
        if (got < want) break;
    }
    if (std::ferror(in.get())) {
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

int DeferredFlush::adopt(std::FILE* file, const std::string& path) {
    if (std::fflush(file) != 0) return errno ? errno : EIO;
    // A handle of our own: a write-back failure is reported to it, too.
    const int handle = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    if (handle < 0) return flush_to_disk(file);  // out of handles: flushed now instead
    files_.push_back({path, handle});
    return 0;
}

std::vector<DeferredFlush::Failure> DeferredFlush::flush() {
    // The folders' handles join the files' flushes, opened before any of them.
    std::vector<int> folders;
    for (const std::string& folder : folders_) {
        const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle >= 0) folders.push_back(handle);  // failures ignored, as sync_folder_of's
    }
    folders_.clear();
    std::vector<int> errors(files_.size(), 0);
    const auto flush_file = [&](std::size_t i) {
        if (::fsync(files_[i].handle) != 0 && errno != EINVAL && errno != ENOTSUP) errors[i] = errno;
    };
    // Side by side: the file system takes them into one commit, and the disk
    // empties its cache once for all of them, not once for each in turn.
    std::vector<std::thread> threads;
    const std::size_t jobs = files_.size() + folders.size();
    for (std::size_t i = 0; i < jobs; ++i) {
        const auto job = [&, i] {
            if (i < files_.size())
                flush_file(i);
            else
                ::fsync(folders[i - files_.size()]);
        };
        if (i + 1 == jobs) {
            job();  // the last one on this thread
            continue;
        }
        try {
            threads.emplace_back(job);
        } catch (const std::system_error&) {
            job();  // no thread to be had: in turn
        }
    }
    for (std::thread& t : threads) t.join();
    std::vector<Failure> failures;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (::close(files_[i].handle) != 0 && !errors[i] && errno != EINTR) errors[i] = errno;
        if (errors[i]) failures.push_back({files_[i].path, errors[i]});
    }
    for (int handle : folders) ::close(handle);
    files_.clear();
    return failures;
}

DeferredFlush::~DeferredFlush() {
    for (const Pending& f : files_) ::close(f.handle);
}

#else  // Windows: MoveFileEx with write-through makes the replacement durable.

int flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 ? 0 : (errno ? errno : EIO); }

// Nothing to gather: flush_to_disk is all a file gets here.
int DeferredFlush::adopt(std::FILE* file, const std::string&) { return flush_to_disk(file); }

std::vector<DeferredFlush::Failure> DeferredFlush::flush() {
    folders_.clear();
    return {};
}

DeferredFlush::~DeferredFlush() = default;

#endif

void DeferredFlush::add_folder_of(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    const std::string folder = parent.empty() ? "." : parent;
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.push_back(folder);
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

namespace {

// ".NAME.tmp" + 8 hex digits (write_file_atomically), ".NAME.copy" + digits
// (copy_file_atomically) or ".orbelle-write-test-" + digits + ".tst" (the
// folder write probe; without the dot on Windows).
bool is_leftover_temporary(const std::string& name) {
    const auto all_digits = [](std::string_view rest, bool hex) {
        return !rest.empty() && std::all_of(rest.begin(), rest.end(), [&](char c) {
            return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        });
    };
    const auto ends_with_run = [&](std::string_view marker, bool hex, std::size_t exact) {
        const std::size_t at = name.rfind(marker);
        if (at == std::string::npos || at < 2) return false;
        const std::string_view rest = std::string_view(name).substr(at + marker.size());
        if (exact && rest.size() != exact) return false;
        return all_digits(rest, hex);
    };
    constexpr std::string_view probe_lead = "orbelle-write-test-";
    constexpr std::string_view probe_end = ".tst";
    std::string_view n(name);
    if (!n.empty() && n.front() == '.') n.remove_prefix(1);
    if (n.size() > probe_lead.size() + probe_end.size() && n.substr(0, probe_lead.size()) == probe_lead &&
        n.substr(n.size() - probe_end.size()) == probe_end)
        return all_digits(n.substr(probe_lead.size(), n.size() - probe_lead.size() - probe_end.size()), false);
    if (name.size() < 2 || name[0] != '.') return false;
    return ends_with_run(".tmp", true, 8) || ends_with_run(".copy", false, 0);
}

}  // namespace

void remove_leftover_temporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        // A link is no leftover of ours, whatever its name.
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored) &&
            is_leftover_temporary(it->path().filename().string()))
            fs::remove(it->path(), ignored);
    }
}

bool is_regular_file_at(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

int remove_unless_regular(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status there = fs::symlink_status(path, ec);
    if (ec || !fs::exists(there) || fs::is_regular_file(there) || fs::is_directory(there)) return 0;
    // A link is removed itself; its target is never touched.
    if (!fs::remove(path, ec) && ec) return ec.value();
    return 0;
}

std::FILE* open_own_file(const std::string& path, bool keep_contents) {
    if (const int err = remove_unless_regular(path)) {
        errno = err;
        return nullptr;
    }
#ifndef _WIN32
    const int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | (keep_contents ? O_RDWR : (O_WRONLY | O_TRUNC));
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, keep_contents ? "r+b" : "wb");
    if (!file) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return file;
#else
    if (!keep_contents) return std::fopen(path.c_str(), "wb");
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file && errno == ENOENT) file = std::fopen(path.c_str(), "w+b");
    return file;
#endif
}

std::string link_target_path(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current(path);
    // As the system does, give up on a chain this long: it is a loop.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) break;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

namespace {

// Copies the bytes of from into the new file out; the errno of the first
// failure and whether it was the writing side.
int copy_bytes(const std::string& from, std::FILE* out, bool& writing) {
    writing = false;
    bool regular = true;
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_regular_for_reading(from, regular), &std::fclose);
    if (!in) return !regular ? EINVAL : (errno ? errno : EACCES);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) {
            writing = true;
            return errno ? errno : EIO;
        }
        if (n < buffer.size()) {
            if (std::ferror(in.get())) return errno ? errno : EIO;
            break;
        }
    }
    writing = true;
    return flush_to_disk(out);
}

}  // namespace

std::error_code copy_file_atomically(const std::filesystem::path& from, const std::filesystem::path& to,
                                     std::string* failed_path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(to, ec) && !fs::is_symlink(fs::symlink_status(to, ec)) && fs::equivalent(from, to, ec)) return {};
    std::random_device random;
    const std::string suffix = std::to_string(random());
    const fs::path temp = to.parent_path() / (temporary_name_stem(to.filename().string(), ".copy", 10) + suffix);
    const auto failed = [&](int err, const fs::path& which) {
        if (failed_path) *failed_path = which.string();
        std::error_code ignored;
        fs::remove(temp, ignored);
        return std::error_code(err, std::generic_category());
    };
    std::FILE* out = open_own_file(temp.string());
    if (!out) return failed(errno ? errno : EACCES, to);
    bool writing = false;
    int err = copy_bytes(from.string(), out, writing);
    if (std::fclose(out) != 0 && !err) {
        err = errno ? errno : EIO;
        writing = true;
    }
    if (err) return failed(err, writing ? to : from);
    ec = platform::replace_file(temp, to);
    if (ec) return failed(ec.value(), to);
    sync_folder_of(to.string());
    return {};
}

}  // namespace orbelle
