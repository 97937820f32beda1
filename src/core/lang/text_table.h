#pragma once
// The numbered text table every caption and message comes from, and the
// language files (<language>.lang beside the program) that fill it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/operating_mode.h"

namespace orbelle {

class TextTable {
public:
    // Ids 0 .. 700 are the module's texts; 1000 .. 1999 are the program's own
    // (messages and captions the module's texts do not cover).
    static constexpr int size = 2000;
    static constexpr int last_module_id = 700;
    static constexpr int first_program_id = 1000;
    // apply_file reads at most this much of a file; the delivered files are far smaller.
    static constexpr std::size_t max_file_size = 4u * 1024u * 1024u;

    // Text of id; empty for ids no file has defined and for ids out of range.
    const std::string& operator[](int id) const;

    // Applies the lines of a language file (UTF-8 text) on top of what the table
    // holds: "id=text", TABs removed, later lines win, lines without '=' ignored,
    // ids outside 0..size-1 ignored. Entries the file lacks keep their text.
    // Ids below first_id are left alone (a fallback file for the program's own texts).
    void apply(std::string_view utf8_text, int first_id = 0);

    // Reads a Windows-1252 language file and applies it. False when the file is
    // missing or unreadable (then the table is unchanged). Files are bounded in
    // size; a longer one is read up to the bound.
    bool apply_file(const std::string& path, int first_id = 0);

private:
    std::array<std::string, size> texts_{};
};

// "0".."3" as stored by older versions map to "Deutsch", "English", "Francais", "Dansk".
std::string language_from_setting(const std::string& stored);

// The language that will actually be loaded: `language` when its file exists
// in program_folder, otherwise "English".
std::string effective_language(const std::string& language, const std::string& program_folder);

// "Deutsch" or "English" from the locale variables LC_ALL, LC_MESSAGES and
// LANG, the first one set deciding: German for de_*, English otherwise.
std::string language_from_locale();

// Path of the language file of `language` in program_folder.
std::string language_file_path(const std::string& program_folder, const std::string& language);

// Stems of the *.lang files in program_folder other than "Deutsch", "English"
// and the empty stem, sorted, for the further entries of the language menu.
std::vector<std::string> further_languages(const std::string& program_folder);

// A menu caption with every '&' removed (the language a menu entry names).
std::string strip_access_keys(std::string_view caption);

// Placements (twips) of the number boxes that sit inside check-box captions.
struct CaptionPlacement {
    int blink_count_offset;   // blink-count box: left of its check box + this
    int afterglow_left;       // brake-light after-glow box left
    int anchor_delay_left;    // ship-anchor delay box left
    int anchor_unit_offset;   // unit label: anchor box left + this
    int anchor_check_width;   // anchor check-box width
};
// Known for "Deutsch", "English", "Francais", "Dansk"; nullopt leaves them as they are.
std::optional<CaptionPlacement> caption_placement(const std::string& language);

// One switch-input row of the inputs page.
struct SwitchInputRow {
    bool visible = false;
    std::string connector;  // e.g. " X2/1:"; the label is text 353 followed by it
};
// The six rows for a mode; two_motors is "2 Antriebsmotoren".
std::array<SwitchInputRow, 6> switch_input_rows(OperatingMode mode, bool two_motors);

}  // namespace orbelle
