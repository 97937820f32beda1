/*
 * Converts stored text to numbers and back for the project file. It has a lenient dot-decimal
 * parse, a strict parse under the user's separator that skips group marks, and number output with
 * the user's separator. It also builds the zero-padded key and section names. It packs flags,
 * options and operating modes into CV bytes, and converts note line breaks to and from a single
 * marker character. The functions keep no state of their own.
 */
#include "core/project/project_values.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/model/option_groups.h"
#include "core/text/numbers.h"

namespace orbelle {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr char notes_line_break = '\x19';

}  // namespace

// Leading spaces and tabs, one sign, digits and then an optional '.' fraction are read. Parsing
// stops at the first other character and returns what has been read: "12,5" gives 12, " -3.25x"
// gives -3.25 and "abc" gives 0. A value too large for a double gives the largest double.
double value_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && is_digit(text[i]); ++i, scale /= 10) value += (text[i] - '0') * scale;
    }
    if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

std::int64_t whole_number(std::string_view text) { return round_half_even(value_number(text)); }

// Whole values print without a fraction, so 5.0 gives "5". Fractions use up to fifteen significant
// digits with '.' replaced by the separator, so 2.5 with ',' gives "2,5". Non-finite values give
// "0".
std::string number_text(double value, char decimal_separator) {
    if (!std::isfinite(value)) return "0";
    if (value == std::floor(value) && std::fabs(value) < 9.2e18)
        return std::to_string(static_cast<std::int64_t>(value));
    if (std::fabs(value) >= 9.2e18) return std::to_string(round_half_even(value));
    // Fifteen significant digits, as the window shows a double; no exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    // When %.15g would use an exponent, fixed notation with fifteen decimals is used instead and
    // its trailing zeros are trimmed.
    if (text.find('e') != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%.15f", value);
        text = buffer;
        while (!text.empty() && text.back() == '0') text.pop_back();
    }
    for (char& c : text)
        if (c == '.') c = decimal_separator;
    return text;
}

// Spaces and tabs at both ends are trimmed, group marks are skipped among the integer digits and
// the whole text must be read. With ',' as separator, "1.234,5" gives 1234.5, while "12a", "-" and
// "" give nullopt.
std::optional<double> regional_number(std::string_view text, char decimal_separator) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const char group = decimal_separator == ',' ? '.' : ',';
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    for (; i < text.size() && (is_digit(text[i]) || text[i] == group); ++i) {
        if (text[i] == group) continue;
        value = value * 10 + (text[i] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == decimal_separator) {
        double scale = 0.1;
        for (++i; i < text.size() && is_digit(text[i]); ++i, scale /= 10) {
            value += (text[i] - '0') * scale;
            digits = true;
        }
    }
    if (!digits || i != text.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string two_digits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

std::string cv_key(int cv) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "CV%03d", cv);
    return buffer;
}

std::string step_key(int step) { return "S" + two_digits(step); }

std::string sound_section(int slot) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "SOUND%03d", slot);
    return buffer;
}

// Collects the bits of `cv` from the flags and from the options whose value equals the button of
// their bit. The operating mode adds bits 0 and 1 to CV 4, and bit 2 (4) or bit 6 (64) to CV 472,
// the bits the reader takes the modes from.
int file_flag_byte(const Project& project, int cv) {
    int byte = 0;
    for (const FlagOption& option : flag_options)
        if (option.cv == cv && option.bit >= 0 && project.flag(option.flag)) byte |= 1 << option.bit;
    for (const OptionBit& bit : option_bits)
        if (bit.cv == cv && project.option(bit.group) == bit.button) byte |= 1 << bit.bit;
    const OperatingMode mode = project.operating_mode;
    if (cv == 4) {
        // The file sets bit 0 only for digital and mix; the image sets it for every mode but analog.
        if (mode == OperatingMode::digital || mode == OperatingMode::mix) byte |= 1;
        if (mode == OperatingMode::mix) byte |= 2;
    }
    if (cv == 472) {
        if (mode == OperatingMode::dmv) byte |= 4;
        if (mode == OperatingMode::ruroriruvire) byte |= 64;
    }
    return byte;
}

int monitoring_bits(const Project& project) {
    int bits = 0;
    for (int channel = 1; channel <= prop_channel_count; ++channel)
        if (project.flag(monitored_flag(channel))) bits |= 1 << (channel - 1);
    return bits;
}

// CR LF, a lone CR and a lone LF each become one marker, so "a\r\nb\nc" is stored as a, marker, b,
// marker, c. notes_from_file turns every marker back into CR LF.
std::string notes_to_file(std::string_view notes) {
    std::string out;
    out.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const char c = notes[i];
        if (c == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') ++i;
        out += (c == '\r' || c == '\n') ? notes_line_break : c;
    }
    return out;
}

std::string notes_from_file(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == notes_line_break)
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

}  // namespace orbelle
