/*
 * Low-level helpers for the sequence files. They fill message patterns from the text table, split
 * bytes into lines and tab fields, parse whole and decimal numbers, and read and write files with
 * their failures turned into messages. The file readers use them in order: read, not_text_reason,
 * split_lines, split_fields, then whole_number or is_decimal_text on each field. They use
 * line_prefix and quoted to point at the failing line and field.
 */
#include "core/sequences/sequence_file_text.h"

#include <cerrno>
#include <filesystem>

#include "core/ini/file_io.h"
#include "core/lang/file_problem.h"
#include "core/text/cp1252.h"

namespace orbelle::sequence_file {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only spaces are trimmed. Tabs are field separators and are left alone.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::size_t skip_digits(std::string_view text, std::size_t i) {
    while (i < text.size() && is_digit(text[i])) ++i;
    return i;
}

}  // namespace

std::string Words::operator()(int id, std::initializer_list<std::string> args) const {
    const std::string& pattern = text_(id);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only %1..%9 are placeholders. A '%' before anything else, including "%0", is copied as
        // it is.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder with no matching argument is dropped. For example, "%2 of %1" with
            // {"a", "b"} gives "b of a", and with {"a"} gives " of a".
            if (n < args.size()) out += *(args.begin() + n);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The last field is followed by a tab as well. No fields give "".
std::string tabbed(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        line += field;
        line += '\t';
    }
    return line;
}

std::optional<std::string> not_text_reason(std::string_view bytes, const Words& w) {
    if (bytes.empty()) return w(text::empty);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Only bytes below 0x20 other than tab, CR and LF mark binary. Bytes from 0x80 up are
        // Windows-1252 characters and are accepted.
        if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return w(text::binary);
    }
    return std::nullopt;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            // A CR directly followed by LF is one line break. So "a\r\n\r\nb" gives "a", "", "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    lines.push_back(std::move(current));
    while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
    return lines;
}

std::vector<std::string> split_fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // Only one trailing empty field is dropped. So "1\t\t" gives "1" and "", and a line that is a
    // single tab gives one empty field, which the next step clears.
    if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
    // An empty line yields zero fields, not one empty field, so count checks see 0.
    if (fields.size() == 1 && fields.front().empty()) fields.clear();
    return fields;
}

std::optional<int> whole_number(std::string_view text) {
    text = trimmed(text);
    // At most six digits keeps the value at 999999 or less, so the int cannot overflow. Leading
    // zeros pass: "007" gives 7.
    if (text.empty() || text.size() > 6 || skip_digits(text, 0) != text.size()) return std::nullopt;
    int value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
}

bool is_decimal_text(std::string_view text, const std::vector<std::string_view>& units) {
    text = trimmed(text);
    std::size_t i = skip_digits(text, 0);
    if (i == 0) return false;
    if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
        const std::size_t after = skip_digits(text, i + 1);
        // The separator must be followed by a digit, so "0," and "5." are refused. A leading
        // separator (",5") already failed at the first digit check.
        if (after == i + 1) return false;
        i = after;
    }
    // Blanks between number and unit are optional: with unit "ms", both "36 ms" and "36ms" pass.
    // Units are compared exactly, case included.
    const std::string_view rest = trimmed(text.substr(i));
    if (rest.empty()) return true;
    for (const std::string_view unit : units)
        if (rest == unit) return true;
    return false;
}

std::optional<std::string> read(const std::string& path, std::string& error, const Words& w) {
    std::string why;
    auto bytes = read_file_bounded(path, max_file_size, OverLimit::refuse, &why);
    if (!bytes) {
        std::error_code ec;
        // The size is checked again here only to choose the message. A file over the bound reports
        // too_large; any other failure is worded by read_problem.
        const bool too_large = std::filesystem::is_regular_file(path, ec) &&
                               std::filesystem::file_size(path, ec) > max_file_size && !ec;
        const TextLookup lookup = [&w](int id) -> const std::string& { return w.text(id); };
        error = w(text::cannot_read, {"\"" + path + "\"", too_large ? w(text::too_large) : read_problem(path, lookup)});
    }
    return bytes;
}

std::optional<std::string> write(const std::string& path, std::string_view bytes, const Words& w) {
    std::string why;
    // errno is cleared first and copied right after the write, so the message gives the error of
    // this write and not an earlier or later one.
    errno = 0;
    if (write_file_atomically(path, bytes, &why)) return std::nullopt;
    const int system_error = errno;
    const TextLookup lookup = [&w](int id) -> const std::string& { return w.text(id); };
    return w(text::cannot_write, {path, write_problem(path, system_error, lookup)});
}

std::string quoted(std::string_view field) {
    constexpr std::size_t longest = 40;
    std::string text(1, '"');
    // The cut is made on the Windows-1252 bytes before converting to UTF-8, so 40 counts input
    // bytes. The "..." goes inside the quotes.
    text += cp1252_to_utf8(field.substr(0, longest));
    if (field.size() > longest) text += "...";
    text += '"';
    return text;
}

// line_index counts from 0; the message shows line_index + 1.
std::string line_prefix(std::size_t line_index, const Words& w) { return w(text::line, {std::to_string(line_index + 1)}); }

std::optional<std::string> step_count_mismatch(std::size_t step_lines, int steps, const Words& w) {
    if (step_lines == static_cast<std::size_t>(steps)) return std::nullopt;
    return w(text::step_lines, {std::to_string(step_lines), std::to_string(steps)});
}

}  // namespace orbelle::sequence_file
