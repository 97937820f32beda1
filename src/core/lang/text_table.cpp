/*
 * Fills and reads the numbered text table, and picks which language file to load. apply_file reads
 * a bounded file and drops a half line cut at the bound. It converts the bytes from Windows-1252
 * unless they start with a UTF-8 BOM, then hands them to apply, which splits lines and lets
 * apply_line store each id=text entry in place. Lookups outside the table return one shared empty
 * string, so every caller gets a reference that stays valid. The language helpers map stored
 * settings and locale variables to a name, check that its file exists, and list further .lang
 * stems for the menu.
 */
#include "core/lang/text_table.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/ini/file_io.h"
#include "core/text/cp1252.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"

namespace orbelle {
namespace {

// A namespace-scope object, so the reference returned for out-of-range ids outlives every caller.
const std::string empty_text;

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view lang_extension = ".lang";

// Applies one "id=text" line.
void apply_line(std::array<std::string, TextTable::size>& texts, std::string_view line, int first_id) {
    // Only the first '=' splits, so a text may itself contain '='; "12=a=b" stores "a=b" under id
    // 12.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;  // comments and empty lines
    const std::int64_t id = leading_number(line.substr(0, eq));
    // A fallback file applied with first_id 1000 cannot overwrite the module texts 0..700, because
    // their ids fall below first_id.
    if (id < 0 || id < first_id || id >= TextTable::size) return;
    std::string text;
    text.reserve(line.size() - eq - 1);
    for (char c : line.substr(eq + 1))
        if (c != '\t') text += c;
    // Each line overwrites its slot, which is why a later line for the same id wins.
    texts[static_cast<std::size_t>(id)] = std::move(text);
}

// A language name is a file stem; anything that would lead out of the program folder is not one.
bool is_plain_name(const std::string& language) {
    return !language.empty() && language.find_first_of("/\\") == std::string::npos && language != "." &&
           language != "..";
}

}  // namespace

const std::string& TextTable::operator[](int id) const {
    // Covers negative ids and ids at or past the end; with size 2000, id 2000 lands here.
    if (id < 0 || id >= size) return empty_text;
    return texts_[static_cast<std::size_t>(id)];
}

void TextTable::apply(std::string_view utf8_text, int first_id) {
    // Lines end in CR LF; a lone LF or a lone CR ends a line as well.
    while (!utf8_text.empty()) {
        // Trace for "1=a\r\n2=b\n3=c": the first pass cuts at CR and steps over CR LF together,
        // the second cuts at LF, and the third finds no line end, applies "3=c" and stops.
        const std::size_t end = utf8_text.find_first_of("\r\n");
        apply_line(texts_, utf8_text.substr(0, end), first_id);
        if (end == std::string_view::npos) break;
        std::size_t next = end + 1;
        // Only a CR followed directly by LF is taken as a pair; "\n\r" is two line ends, and the
        // empty line between them has no '=' and is ignored.
        if (utf8_text[end] == '\r' && next < utf8_text.size() && utf8_text[next] == '\n') ++next;
        utf8_text.remove_prefix(next);
    }
}

bool TextTable::apply_file(const std::string& path, int first_id) {
    std::optional<std::string> bytes = read_file_bounded(path, max_file_size, OverLimit::truncate);
    if (!bytes) return false;
    // A file cut at the bound would end in half a line; that line is dropped.
    if (bytes->size() == max_file_size) {
        // Trimming happens whenever the size equals the bound exactly, so a file of exactly that
        // size also loses an unterminated last line; with no line end at all, nothing is applied.
        const std::size_t last_end = bytes->find_last_of("\r\n");
        bytes->resize(last_end == std::string::npos ? 0 : last_end + 1);
    }
    // The delivered files are Windows-1252; one saved as UTF-8 with a BOM is taken as it is.
    const std::string_view view(*bytes);
    if (view.substr(0, utf8_bom.size()) == utf8_bom)
        apply(view.substr(utf8_bom.size()), first_id);
    else
        apply(cp1252_to_utf8(view), first_id);
    return true;
}

std::string language_from_setting(const std::string& stored) {
    // The digit indexes the array: "2" gives "Francais", while "4" or "12" fall through and are
    // returned unchanged.
    static constexpr std::array<const char*, 4> by_digit = {"Deutsch", "English", "Francais", "Dansk"};
    if (stored.size() == 1 && stored[0] >= '0' && stored[0] <= '3') return by_digit[stored[0] - '0'];
    return stored;
}

std::string language_from_locale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable decides even when it is not German: LC_ALL=fr_FR with
        // LANG=de_DE gives "English". The rfind call at position 0 is a prefix test for "de".
        if (value && *value) return std::string(value).rfind("de", 0) == 0 ? "Deutsch" : "English";
    }
    return "English";
}

std::string language_file_path(const std::string& program_folder, const std::string& language) {
    return join_path(program_folder, language + std::string(lang_extension));
}

std::string effective_language(const std::string& language, const std::string& program_folder) {
    // Names with separators or dot names are answered with English before any path is built;
    // "../x" never reaches the file system.
    if (!is_plain_name(language)) return "English";
    std::error_code ec;
    // A failing check is reported through ec and counted as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(language_file_path(program_folder, language), ec)) return "English";
    return language;
}

std::vector<std::string> further_languages(const std::string& program_folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder gives an empty list, and entries whose type cannot be read
    // are skipped.
    std::filesystem::directory_iterator it(program_folder, ec);
    if (ec) return names;
    for (const auto& entry : it) {
        std::error_code entry_ec;
        if (!entry.is_regular_file(entry_ec)) continue;
        const std::string file = entry.path().filename().string();
        if (file.size() < lang_extension.size() ||
            std::string_view(file).substr(file.size() - lang_extension.size()) != lang_extension)
            continue;
        const std::string stem = file.substr(0, file.size() - lang_extension.size());
        if (stem.empty() || stem == "Deutsch" || stem == "English") continue;
        names.push_back(stem);
    }
    // Directory order is unspecified, so sorting gives the menu a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string strip_access_keys(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    // Every '&' goes, so "&&" leaves nothing behind; "&Deutsch" gives "Deutsch".
    for (char c : caption)
        if (c != '&') out += c;
    return out;
}

}  // namespace orbelle
