#pragma once
// How the project file writes and reads its values: numbers as the fields show
// them, flag bytes from the check boxes and option buttons, the key names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/project.h"

namespace orbelle {

// The number a text begins with: leading blanks, an optional sign, digits, an
// optional "." and digits. A text without one reads as 0 ("12abc" is 12).
double value_number(std::string_view text);

// value_number rounded to the nearest integer, halves to the even neighbour.
std::int64_t whole_number(std::string_view text);

// A number as the file and the fields hold it: integers as plain digits with
// "-" before negatives, fractions with the given decimal separator.
std::string number_text(double value, char decimal_separator);

// The whole text as a number in the user's regional format: `decimal_separator`
// is the decimal separator, the other of "," and "." groups digits. nullopt when
// the text is empty or not a number.
std::optional<double> regional_number(std::string_view text, char decimal_separator);

// Key names: "CV" and three digits; "S" and two digits.
std::string cv_key(int cv);
std::string step_key(int step);
std::string sound_section(int slot);
std::string two_digits(int n);

// The flag byte of configuration value `cv` as the project file keeps it: the
// check boxes of the flag table and the option buttons that set bits there.
// CV4 and CV472 carry the operating mode in the file's own way.
int file_flag_byte(const Project& project, int cv);

// CV700: the ten monitoring boxes, bit k for Prop #k+1 (may exceed 255).
int monitoring_bits(const Project& project);

// The text a list of numbers is written as: each value followed by ";".
template <typename Range>
std::string semicolon_list(const Range& values) {
    std::string out;
    for (const auto& v : values) {
        out += std::to_string(static_cast<int>(v));
        out += ';';
    }
    return out;
}

// Notes: CR LF (and lone CR or LF) become character 25 in the file and back.
std::string notes_to_file(std::string_view notes);
std::string notes_from_file(std::string_view value);

}  // namespace orbelle
