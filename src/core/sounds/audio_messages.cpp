/*
 * Turns import errors and the level-lowered notice into user text. Each case picks a text id that
 * the caller's TextLookup resolves. The library's own detail is appended in brackets, or the
 * measured value is put in place of %1.
 */
#include "core/sounds/audio_messages.h"

#include <cstdio>

namespace orbelle {

namespace {

constexpr int text_no_libraries = 1590;
constexpr int text_bad_rate = 1591;
constexpr int text_same_file = 1592;
constexpr int text_not_audio = 1593;
constexpr int text_read_stopped = 1594;
constexpr int text_no_sound = 1595;
constexpr int text_cannot_write = 1596;
constexpr int text_level_lowered = 1584;

// Only the first %1 is replaced; a pattern without one comes back unchanged.
std::string replaced(std::string pattern, const std::string& value) {
    if (const auto at = pattern.find("%1"); at != std::string::npos) pattern.replace(at, 2, value);
    return pattern;
}

}  // namespace

std::string audio_error_text(AudioImportError error, const std::string& detail, const TextLookup& text) {
    // The starting value covers an enum value that no case matches.
    int id = text_not_audio;
    switch (error) {
    case AudioImportError::none:
        return {};
    case AudioImportError::unavailable: id = text_no_libraries; break;
    case AudioImportError::bad_rate: id = text_bad_rate; break;
    case AudioImportError::same_file: id = text_same_file; break;
    case AudioImportError::cannot_open: id = text_not_audio; break;
    case AudioImportError::cannot_read: id = text_read_stopped; break;
    case AudioImportError::empty: id = text_no_sound; break;
    case AudioImportError::cannot_write: id = text_cannot_write; break;
    }
    // Without a lookup the text is empty and only the bracketed detail remains: detail "x" gives "
    // (x)".
    std::string out = text ? text(id) : std::string();
    if (!detail.empty()) out += " (" + detail + ")";
    return out;
}

std::string level_lowered_text(double lowered_db, char decimal_separator, const TextLookup& text) {
    char buffer[32];
    // One decimal, then the separator swapped in: 3.18 gives "3.2", and with ',' "3,2".
    std::snprintf(buffer, sizeof buffer, "%.1f", lowered_db);
    std::string value = buffer;
    for (char& c : value)
        if (c == '.') c = decimal_separator;
    return replaced(text ? text(text_level_lowered) : std::string(), value);
}

}  // namespace orbelle
