#include "core/text/numbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace orbelle {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads [sign]digits at the start of text (after blanks) as a double, so that
// any length of digits is accepted without overflow.
double leading_double(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// The leading [sign]digits of text divided by 10^decimals, correctly rounded
// for any number of digits: dividing two doubles would give inf / inf = NaN
// once either side passes 10^308. Beyond the double range it saturates.
double scaled_leading(std::string_view text, std::size_t decimals) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number = "+";
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number[0] = text[i++];
    const std::size_t first_digit = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == first_digit) return 0;
    number.append(text.substr(first_digit, i - first_digit));
    number += "e-" + std::to_string(decimals);
    // An exponent-only number: no decimal point, so the C locale's point does not matter.
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) return value < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return value;
}

std::int64_t saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace

std::int64_t leading_number(std::string_view text) { return saturate(leading_double(text)); }

double decimal_value(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != 's' && c != 'm') cleaned += c;
    if (cleaned.empty()) return 0;

    std::size_t sep = cleaned.find('.');
    if (sep == std::string::npos) sep = cleaned.find(',');
    const std::size_t decimals = sep == std::string::npos ? 0 : cleaned.size() - sep - 1;

    std::string digits;
    digits.reserve(cleaned.size());
    for (char c : cleaned)
        if (c != ',' && c != '.') digits += c;
    // Short numbers keep the plain division (exact operands, one rounding);
    // long ones go through the correctly rounded reading.
    if (digits.size() <= 15 && decimals <= 22)
        return leading_double(digits) / std::pow(10.0, static_cast<double>(decimals));
    return scaled_leading(digits, decimals);
}

std::int64_t round_half_even(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
    return saturate(r);
}

std::string format_number(double value, std::string_view pattern, char decimal_separator) {
    const std::size_t point = pattern.find('.');
    const std::string_view int_part = pattern.substr(0, point);
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
    int min_int_digits = 0;
    for (char c : int_part)
        if (c == '0') ++min_int_digits;

    if (!std::isfinite(value)) value = 0;
    const double scale = std::pow(10.0, decimals);
    double scaled = std::round(std::fabs(value) * scale);  // halves away from zero
    const bool negative = value < 0 && scaled != 0;

    // Split the scaled integer into its digits; doubles hold integers exactly to 2^53.
    std::string digits;
    if (scaled >= 9e15) {
        digits = std::to_string(static_cast<long double>(scaled));
        digits = digits.substr(0, digits.find('.'));
    } else {
        digits = std::to_string(static_cast<long long>(scaled));
    }
    while (static_cast<int>(digits.size()) < decimals + 1) digits.insert(digits.begin(), '0');

    std::string int_digits = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    const std::string frac_digits = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    // Strip the leading zeros the pattern does not ask for.
    std::size_t keep_from = 0;
    while (keep_from < int_digits.size() &&
           static_cast<int>(int_digits.size() - keep_from) > min_int_digits && int_digits[keep_from] == '0')
        ++keep_from;
    int_digits.erase(0, keep_from);
    while (static_cast<int>(int_digits.size()) < min_int_digits) int_digits.insert(int_digits.begin(), '0');

    std::string out = negative ? "-" : "";
    out += int_digits;
    if (decimals > 0) {
        out += decimal_separator;
        out += frac_digits;
    }
    return out;
}

}  // namespace orbelle

namespace orbelle {

char language_decimal_separator(std::string_view language) { return language == "Deutsch" ? ',' : '.'; }

std::string shown_decimal_text(std::string_view text, char separator) {
    const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    const auto mark = [&](std::size_t i) { return i < text.size() && (text[i] == ',' || text[i] == '.'); };
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!digit(i)) {
            out += text[i++];
            continue;
        }
        // A run of digits and single separators between digits: "12", "0,5", "13.12.2026".
        const std::size_t start = i;
        std::size_t marks = 0;
        std::size_t mark_at = 0;
        while (digit(i) || (mark(i) && digit(i + 1) && i > start)) {
            if (mark(i)) {
                ++marks;
                mark_at = i;
            }
            ++i;
        }
        std::string number(text.substr(start, i - start));
        if (marks == 1) {
            number[mark_at - start] = separator;
            const char before = start == 0 ? ' ' : text[start - 1];
            const bool alone = before == ' ' || before == '\t' || before == '-' || before == '+' || before == '(';
            std::size_t zeros = 0;
            while (alone && zeros + 1 < mark_at - start && number[zeros] == '0') ++zeros;
            number.erase(0, zeros);
        }
        out += number;
    }
    return out;
}

}  // namespace orbelle
