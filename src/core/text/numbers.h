#pragma once
// Number reading and writing as the module's files and the window fields use it.
#include <cstdint>
#include <string>
#include <string_view>

namespace orbelle {

// Leading numeric part of a text, as settings and language files read numbers:
// leading blanks, an optional sign, then digits. Text without one reads as 0.
// Values beyond the 64-bit range saturate.
std::int64_t leading_number(std::string_view text);

// A decimal number typed with a comma or a point, independent of the region:
// blanks and the letters 's' and 'm' are dropped ("1,500 ms" reads 1.5), the
// first '.' (or, without one, the first ',') is the separator, and the number
// of characters after it gives the divisor. An empty text reads 0.
double decimal_value(std::string_view text);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values beyond the 64-bit range saturate; NaN gives 0.
std::int64_t round_half_even(double value);

// Formats value with a pattern such as "0", "0.0", "00.0", "0.00", "00.000",
// "000.0" or "#": the '0's before the point give the least number of integer
// digits, the characters after it the number of decimals; "#" alone shows no
// digit for zero. Halves round away from zero, as the window always showed them.
std::string format_number(double value, std::string_view pattern, char decimal_separator);

}  // namespace orbelle

namespace orbelle {

// The decimal separator the program shows under a language: a comma in German,
// a point otherwise. Files keep their own separator; only what is shown follows this.
char language_decimal_separator(std::string_view language);

// A value text as the user sees it. A number with exactly one ',' or '.' between
// digits takes `separator` ("0,01 s" -> "0.01 s", "1.500ms" -> "1,500ms"); one that
// stands on its own (at the start or after a blank, sign or bracket) also loses the
// leading zeros of its whole part ("05.5" -> "5,5"), while "0:01,200" keeps its
// seconds. Numbers with more separators (dates, versions) stay as they are.
std::string shown_decimal_text(std::string_view text, char separator);

}  // namespace orbelle
