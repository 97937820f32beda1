#pragma once
// Path helpers for paths as the project and settings files store them: written
// on Windows with '\', or here with '/'. Both separators are understood.
#include <cstddef>
#include <string>
#include <string_view>

namespace orbelle {

// Text up to and including the last '\' or '/'; empty when there is none.
std::string folder_part(std::string_view path);

// Text after the last '\' or '/'; the whole text when there is none.
std::string file_part(std::string_view path);

// The platform's temporary folder, ending in the native separator.
std::string temp_folder();

// Joins a folder and a name with exactly one separator between them.
std::string join_path(std::string_view folder, std::string_view name);

// A stored path with '\' turned into '/', ready for this platform's file calls.
std::string native_path(std::string_view stored);

// The longest file name (in bytes) the file systems we write to accept.
inline constexpr std::size_t file_name_limit = 255;

// "." + name + marker, with name shortened (at a character boundary) so that
// the result plus suffix_length more bytes stays within file_name_limit: the
// hidden temporary name of an atomic write beside a file called name.
std::string temporary_name_stem(std::string_view name, std::string_view marker, std::size_t suffix_length);

}  // namespace orbelle
