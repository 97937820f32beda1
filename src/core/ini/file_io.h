#pragma once
// Reading files with a size bound and replacing files atomically. The INI
// engine uses them; so can every other writer of a file the user cares about.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <string_view>
#include <vector>

namespace orbelle {

// How read_file_bounded treats a file longer than its limit.
enum class OverLimit { refuse, truncate };

// The bytes of a regular file. nullopt when it is missing, not a regular file,
// unreadable, or longer than limit with OverLimit::refuse (with truncate, the
// first limit bytes). error receives why.
std::optional<std::string> read_file_bounded(const std::string& path, std::size_t limit, OverLimit over,
                                             std::string* error = nullptr);

// Replaces path with bytes: a temporary file in the same folder is written,
// flushed to the disk and renamed over path. The old file keeps its contents on
// any failure, the temporary file is removed, and error receives why.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Pushes a stdio file's buffered bytes through to the disk (fflush, then
// fsync): a file written in place is complete on the card before anything that
// points at it (a table, a rename) is written. 0, or the errno of the failure.
int flush_to_disk(std::FILE* file);

// Makes the entries of the folder holding path (a rename, a new or deleted
// file) durable. Failures are ignored: the data are already written.
void sync_folder_of(const std::string& path);

// Files written now and flushed to the disk together later, side by side:
// a journalled file system (ext4) takes them into one commit and the disk
// empties its cache once, where flushes in turn cost a commit or a cache
// flush each. Only for files whose flush is no barrier: nothing written in
// between may depend on them being on the disk.
class DeferredFlush {
public:
    struct Failure {
        std::string path;
        int system_error = 0;
    };
    DeferredFlush() = default;
    DeferredFlush(const DeferredFlush&) = delete;
    DeferredFlush& operator=(const DeferredFlush&) = delete;
    ~DeferredFlush();  // what was never flushed is only closed

    // Pushes file's buffered bytes to the system and keeps a handle of its own
    // for flush(); the caller still closes file. 0, or the errno of the failure.
    int adopt(std::FILE* file, const std::string& path);
    // The folder holding path is flushed with the files (new, deleted entries).
    void add_folder_of(const std::string& path);
    // Flushes every adopted file and the folders, all at once, and returns
    // when all are done (a folder's failure is ignored, as sync_folder_of's).
    // The files that failed.
    std::vector<Failure> flush();

private:
    struct Pending {
        std::string path;
        int handle = -1;
    };
    std::vector<Pending> files_;
    std::vector<std::string> folders_;  // each once
};

// Removes what interrupted writes of the two functions above and below and the
// folder write probe left in folder (their hidden temporary files, never
// anything else); called before the next save or write into that folder.
// Errors are ignored.
void remove_leftover_temporaries(const std::string& folder);

// Copies from over to through a temporary file beside the target, flushed to
// the disk before it is renamed, so an interrupted copy never leaves half a
// file where a good one was. Copying a file onto itself does nothing. A link
// at to is replaced, not followed. failed_path, when given, receives the file
// the error belongs to: from when reading failed, to when writing did.
std::error_code copy_file_atomically(const std::filesystem::path& from, const std::filesystem::path& to,
                                     std::string* failed_path = nullptr);

// path (after links) is a regular file, found out without opening it: opening
// a named pipe waits for a writer, and a device may never end.
bool is_regular_file_at(const std::string& path);

// Opens path for writing as a file of its own folder, never through what is
// there: a symbolic link, pipe or device at path is removed first (a link's
// target stays untouched), and the open does not follow links. With
// keep_contents the bytes of a regular file there are kept ("r+b"), else it
// is emptied ("wb"). nullptr with errno set when that fails.
std::FILE* open_own_file(const std::string& path, bool keep_contents = false);

// Removes what stands at path when it is not a regular file or a folder (a
// symbolic link, dangling or not, a pipe, a device), so that a file written
// there next is a file of that folder itself. 0, or the errno of the failure.
int remove_unless_regular(const std::string& path);

// Where a save to path lands: the final target of a symbolic link (or a chain
// of them) at path, so a save writes through the link as editors do; path
// itself when it is no link.
std::string link_target_path(const std::string& path);

}  // namespace orbelle
