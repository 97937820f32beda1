#pragma once
// The few things the core needs from the operating system that the standard
// library does not give: a durable atomic file replacement, the write probe,
// the per-user settings folder, the program's own folder and local time.
// platform_posix.cpp and platform_windows.cpp implement it; CMake picks one.
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace orbelle::platform {

// Writes bytes to a new temporary file beside path, flushes it to the disk and
// renames it over path in one step. The old file keeps its contents on any
// failure, the temporary file is removed, and error receives why.
bool write_file_replacing(const std::string& path, std::string_view bytes, std::string& error);

// Makes a rename in target's folder durable (syncs the folder); nothing to do
// where the replacement is already written through.
void sync_folder(const std::string& target);

// Renames from over to in one step, replacing to when it exists. Both lie in
// the same folder.
std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// The folder carries the owner's "no writing" mark (no write permission bits,
// or the read-only attribute), which stops even a user who could write anyway.
bool folder_marked_read_only(const std::string& folder);

// A new file of a name nobody uses can be created in folder and removed again.
bool can_create_file_in(const std::string& folder);

// The current user may create files in folder (without trying), and file, when
// it exists, may be written.
bool may_write_in_folder(const std::string& folder, const std::string& file);

// The per-user settings folder: $XDG_CONFIG_HOME/orbelle or ~/.config/orbelle,
// %APPDATA%\orbelle on Windows. Empty when none can be named.
std::string user_settings_folder();

// The folder of the running program; "." when it cannot be found.
std::string program_folder();

// t as local time; false when it cannot be converted.
bool local_time(std::time_t t, std::tm& out);

}  // namespace orbelle::platform
