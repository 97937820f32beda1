#pragma once
// Private-profile (INI) files with the semantics the Windows routines give them:
// case-insensitive sections and keys, the first matching section and key win,
// a new section is appended at the end of the file, a new key at the end of its
// section, and everything else (other sections, keys, comments) is kept on write.
//
// Text inside is UTF-8; the file itself is Windows-1252 with CR LF lines, and
// load/save convert at the edge. A whole file is composed in memory and written
// once, atomically.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orbelle {

class IniFile {
public:
    // Largest file load() accepts; a bigger one is refused as unreadable.
    static constexpr std::size_t max_file_size = 64u * 1024u * 1024u;
    // What GetPrivateProfileString reads into its usual 255-character buffer.
    static constexpr std::size_t default_value_length = 254;

    IniFile() = default;

    // Parses UTF-8 text; lines may end in CR LF or LF.
    static IniFile from_text(std::string_view utf8_text);
    // Parses Windows-1252 file contents.
    static IniFile from_bytes(std::string_view cp1252_bytes);
    // Reads a file; nullopt when it is missing, unreadable or larger than max_file_size.
    static std::optional<IniFile> load(const std::string& path);
    // The same; error receives why the file could not be read.
    static std::optional<IniFile> load(const std::string& path, std::string* error);

    // The value of key in section, cut at the first NUL and to max_length
    // characters, without blanks at either end (so a saved value reads back the
    // same); fallback when the section or key does not exist. An existing key with
    // nothing after "=" gives "" (callers decide whether empty means default).
    std::string get(std::string_view section, std::string_view key, std::string_view fallback = {},
                    std::size_t max_length = default_value_length) const;
    bool has(std::string_view section, std::string_view key) const;

    // Sets a value: replaces the first matching key, or appends the key at the end
    // of the section (after its last non-blank line), or appends the section at
    // the end of the file. The value ends at a NUL, and CR or LF in it become
    // blanks so it stays on its line. An empty section or key name writes nothing.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Section names in file order (first spelling of each), and keys of a section.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // The whole file as UTF-8 text / Windows-1252 bytes, CR LF line ends.
    std::string to_text() const;
    std::string to_bytes() const;

    // Writes the Windows-1252 bytes atomically (temporary file in the target
    // folder, flushed, renamed over the old file). Returns false on any failure,
    // in which case the old file is untouched; error receives a description.
    bool save(const std::string& path, std::string* error = nullptr) const;

private:
    struct Line {
        std::string text;                          // the line as it stands, without its line end
        std::size_t value_start = std::string::npos;  // key lines: index just after the first '='
        bool is_key() const { return value_start != std::string::npos; }
    };
    // A section header with the lines up to the next header. The block before
    // the first header has no header and is never looked up.
    struct Section {
        std::string name;    // trimmed, as first written
        std::string header;  // the header line as written
        bool has_header = false;
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> key_index;  // folded key -> first key line
    };

    void add_line(std::string_view line);
    const Section* find_section(std::string_view section) const;
    const Line* find_key(std::string_view section, std::string_view key) const;

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> section_index_;  // folded name -> first section
};

}  // namespace orbelle
