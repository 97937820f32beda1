#include "core/ini/ini_file.h"

#include "core/ini/file_io.h"
#include "core/text/cp1252.h"

namespace orbelle {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds a name for case-insensitive lookup as the Windows routines compare it:
// ASCII letters, and the Windows-1252 letters with a case partner.
std::string fold(std::string_view name) {
    std::string out;
    bool ascii = true;
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        out.assign(name);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    out = utf8_to_cp1252(name);
    for (char& ch : out) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
            ch = static_cast<char>(b + 0x20);
        else if (b == 0x8A || b == 0x8C || b == 0x8E)  // Š Œ Ž
            ch = static_cast<char>(b + 0x10);
        else if (b == 0x9F)  // Ÿ
            ch = static_cast<char>(0xFF);
    }
    return out;
}

// The text up to the first NUL with CR and LF made blanks, so that a value
// always stays on its own line.
std::string one_line(std::string_view text) {
    std::string out(text.substr(0, text.find('\0')));
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// The first max_length characters of UTF-8 text, never splitting a character.
std::string_view first_characters(std::string_view text, std::size_t max_length) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
        if (count == max_length) return text.substr(0, i);
        ++count;
    }
    return text;
}

}  // namespace

void IniFile::add_line(std::string_view line) {
    if (sections_.empty()) sections_.emplace_back();  // the block before the first header
    const std::string_view t = trim(line);

    const std::size_t close = t.find(']');
    if (!t.empty() && t.front() == '[' && close != std::string_view::npos) {
        Section section;
        section.name = std::string(trim(t.substr(1, close - 1)));
        section.header = std::string(line);
        section.has_header = true;
        if (!section.name.empty()) section_index_.try_emplace(fold(section.name), sections_.size());
        sections_.push_back(std::move(section));
        return;
    }

    Section& current = sections_.back();
    Line entry{std::string(line)};
    const std::size_t eq = line.find('=');
    if (current.has_header && eq != std::string_view::npos && !t.empty() && t.front() != ';') {
        const std::string_view key = trim(line.substr(0, eq));
        if (!key.empty()) {
            entry.value_start = eq + 1;
            current.key_index.try_emplace(fold(key), current.lines.size());
        }
    }
    current.lines.push_back(std::move(entry));
}

IniFile IniFile::from_text(std::string_view utf8_text) {
    IniFile ini;
    while (!utf8_text.empty()) {
        const std::size_t lf = utf8_text.find('\n');
        std::string_view line = utf8_text.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ini.add_line(line);
        if (lf == std::string_view::npos) break;
        utf8_text.remove_prefix(lf + 1);
    }
    return ini;
}

IniFile IniFile::from_bytes(std::string_view cp1252_bytes) { return from_text(cp1252_to_utf8(cp1252_bytes)); }

std::optional<IniFile> IniFile::load(const std::string& path) { return load(path, nullptr); }

std::optional<IniFile> IniFile::load(const std::string& path, std::string* error) {
    const std::optional<std::string> bytes = read_file_bounded(path, max_file_size, OverLimit::refuse, error);
    if (!bytes) return std::nullopt;
    return from_bytes(*bytes);
}

const IniFile::Section* IniFile::find_section(std::string_view section) const {
    const auto it = section_index_.find(fold(trim(section)));
    return it == section_index_.end() ? nullptr : &sections_[it->second];
}

const IniFile::Line* IniFile::find_key(std::string_view section, std::string_view key) const {
    const Section* s = find_section(section);
    if (!s) return nullptr;
    const auto it = s->key_index.find(fold(trim(key)));
    return it == s->key_index.end() ? nullptr : &s->lines[it->second];
}

std::string IniFile::get(std::string_view section, std::string_view key, std::string_view fallback,
                         std::size_t max_length) const {
    const Line* line = find_key(section, key);
    std::string_view value = line ? std::string_view(line->text).substr(line->value_start) : fallback;
    if (!line) return std::string(first_characters(value.substr(0, value.find('\0')), max_length));
    // Cut first, then trim: blanks left before a NUL or at the cut would be
    // trimmed by the next read of the saved file, so the value would change.
    // A lone CR inside a line is made a blank, as set() would store it.
    const std::string text = one_line(value);
    return std::string(trim(first_characters(trim(text), max_length)));
}

bool IniFile::has(std::string_view section, std::string_view key) const { return find_key(section, key) != nullptr; }

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string section_name = one_line(trim(section));
    const std::string key_name = one_line(trim(key));
    if (section_name.empty() || key_name.empty()) return;  // nothing a reader could find again
    const std::string line_text = key_name + "=" + one_line(value);

    if (sections_.empty()) sections_.emplace_back();
    const auto [sit, new_section] = section_index_.try_emplace(fold(section_name), sections_.size());
    if (new_section) {
        Section s;
        s.name = section_name;
        s.header = "[" + section_name + "]";
        s.has_header = true;
        sections_.push_back(std::move(s));
    }
    Section& s = sections_[sit->second];

    const auto kit = s.key_index.find(fold(key_name));
    if (kit != s.key_index.end()) {
        // Keep the key as the file spells it; only the value changes.
        Line& line = s.lines[kit->second];
        line.text = std::string(trim(std::string_view(line.text).substr(0, line.value_start - 1))) + "=" +
                    one_line(value);
        line.value_start = line.text.find('=') + 1;
        return;
    }
    // New keys go after the last non-blank line, so blank lines before the next
    // header stay there. Only blank lines follow, so no key index moves.
    std::size_t pos = s.lines.size();
    while (pos > 0 && trim(s.lines[pos - 1].text).empty()) --pos;
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{line_text, key_name.size() + 1});
    s.key_index.emplace(fold(key_name), pos);
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) {
        if (!s.has_header || s.name.empty()) continue;
        const auto it = section_index_.find(fold(s.name));
        if (it != section_index_.end() && &sections_[it->second] == &s) names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    const Section* s = find_section(section);
    if (!s) return names;
    for (std::size_t i = 0; i < s->lines.size(); ++i) {
        const Line& line = s->lines[i];
        if (!line.is_key()) continue;
        const std::string_view key = trim(std::string_view(line.text).substr(0, line.value_start - 1));
        const auto it = s->key_index.find(fold(key));
        if (it != s->key_index.end() && it->second == i) names.emplace_back(key);
    }
    return names;
}

std::string IniFile::to_text() const {
    std::size_t total = 0;
    for (const Section& s : sections_) {
        if (s.has_header) total += s.header.size() + 2;
        for (const Line& line : s.lines) total += line.text.size() + 2;
    }
    std::string out;
    out.reserve(total);
    for (const Section& s : sections_) {
        if (s.has_header) {
            out += s.header;
            out += "\r\n";
        }
        for (const Line& line : s.lines) {
            out += line.text;
            out += "\r\n";
        }
    }
    return out;
}

std::string IniFile::to_bytes() const { return utf8_to_cp1252(to_text()); }

bool IniFile::save(const std::string& path, std::string* error) const {
    return write_file_atomically(path, to_bytes(), error);
}

}  // namespace orbelle
