/*
 * Converts between step durations in seconds and one-byte duration codes on the two sequence
 * scales, and between output levels in percent and their codes. Each scale is a short table of
 * linear pieces. duration_seconds picks a piece by code, and duration_code picks one by seconds
 * and runs the same line backwards. The text parsers, formatters and in-cell lists all build on
 * these two, and the lists are built once, on first use.
 */
#include "core/sequences/duration_codes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "core/sequences/sequence_file_text.h"
#include "core/sequences/sequence_layout.h"
#include "core/text/numbers.h"

namespace orbelle {
namespace {

// One linear piece of a duration code: seconds = (code − offset) × num / den.
// A duration t takes this piece when t lies above `from` (or at it, when
// inclusive); where two pieces apply, the later one wins.
struct Piece {
    // Lowest code of the piece. duration_seconds takes the last piece whose first_code is at most
    // the code, so the pieces must stay in rising order.
    int first_code;
    int offset;
    int num;
    int den;
    double from;
    bool inclusive;
};

constexpr double below_all = -std::numeric_limits<double>::infinity();

constexpr std::array output_pieces{
    Piece{0, 0, 1, 100, below_all, true},
    Piece{10, 9, 1, 10, 0.1, true},
};

// Beyond the output pieces, code 109 gives (109 − 99) × 1 = 10 s, code 199 gives (199 − 189) × 10
// = 100 s and 255 gives 660 s. The exclusive bounds send 9.9 s to code 108 and 10 s to 109.
constexpr std::array function_pieces{
    Piece{0, 0, 1, 100, below_all, true},
    Piece{10, 9, 1, 10, 0.09, false},
    Piece{109, 99, 1, 1, 9.9, false},
    Piece{199, 189, 10, 1, 99, false},
};

std::span<const Piece> pieces(DurationScale scale) {
    if (scale == DurationScale::output_sequence) return output_pieces;
    return function_pieces;
}

// The function-sequence list stops before the last six codes.
int last_listed_code(DurationScale scale) { return scale == DurationScale::output_sequence ? 255 : 249; }

std::vector<std::string> make_duration_list(DurationScale scale) {
    std::vector<std::string> list;
    for (int code = min_duration_code; code <= last_listed_code(scale); ++code)
        list.push_back(duration_text(scale, code));
    return list;
}

std::vector<std::string> make_level_list() {
    std::vector<std::string> list;
    for (int code = 0; code <= max_level_code; ++code) list.push_back(level_text(code));
    return list;
}

}  // namespace

double duration_seconds(DurationScale scale, int code) {
    // Clamping keeps the code at or above the first piece's first_code of 0, so piece is never
    // left null.
    code = std::clamp(code, 0, max_duration_code);
    const Piece* piece = nullptr;
    for (const Piece& p : pieces(scale))
        if (code >= p.first_code) piece = &p;
    return static_cast<double>(code - piece->offset) * piece->num / piece->den;
}

std::int64_t duration_code(DurationScale scale, double seconds) {
    // Not a number matches no piece; it reads as no time at all.
    if (std::isnan(seconds)) seconds = 0;
    const Piece* piece = nullptr;
    for (const Piece& p : pieces(scale))
        if (seconds > p.from || (p.inclusive && seconds == p.from)) piece = &p;
    // This is the inverse of duration_seconds: 2.5 s on the output scale gives 2.5 × 10 + 9 = 34.
    // The result is not clamped, so 30 s gives 309, which duration_code_of_text refuses.
    return round_half_even(seconds * piece->den / piece->num + piece->offset);
}

double duration_text_seconds(std::string_view text) {
    const double value = decimal_value(text);
    return text.find("ms") != std::string_view::npos ? value / 1000 : value;
}

std::optional<int> duration_code_of_text(DurationScale scale, std::string_view text) {
    if (!sequence_file::is_decimal_text(text, {"s", "ms"})) return std::nullopt;
    const std::int64_t code = duration_code(scale, duration_text_seconds(text));
    // Code 0 is refused here although duration_seconds reads it. On the function scale, codes
    // 250..255 pass even though the list omits them.
    if (code < min_duration_code || code > max_duration_code) return std::nullopt;
    return static_cast<int>(code);
}

std::string duration_text(DurationScale scale, int code) {
    return format_number(duration_seconds(scale, code), "0.00", sequence_decimal_separator) + " s";
}

const std::vector<std::string>& duration_list(DurationScale scale) {
    // Both lists are built on the first call, whichever scale it asks for, and later calls return
    // the same vectors.
    static const std::vector<std::string> output = make_duration_list(DurationScale::output_sequence);
    static const std::vector<std::string> function = make_duration_list(DurationScale::function_sequence);
    return scale == DurationScale::output_sequence ? output : function;
}

std::optional<int> duration_list_position(DurationScale scale, int code) {
    if (code < min_duration_code || code > last_listed_code(scale)) return std::nullopt;
    return code - min_duration_code;
}

std::optional<int> duration_code_at(DurationScale scale, int position) {
    const int code = position + min_duration_code;
    if (position < 0 || code > last_listed_code(scale)) return std::nullopt;
    return code;
}

std::string level_text(int code) { return std::to_string(code * 2) + "%"; }

std::optional<int> level_code_of_text(std::string_view text) {
    if (!sequence_file::is_decimal_text(text, {"%"})) return std::nullopt;
    const double percent = decimal_value(text);
    if (percent < 0 || percent > 100) return std::nullopt;
    // 37% gives 18.5, which rounds to 18, and 39% gives 19.5, which rounds to 20.
    return static_cast<int>(round_half_even(percent / 2));
}

const std::vector<std::string>& level_list() {
    static const std::vector<std::string> list = make_level_list();
    return list;
}

}  // namespace orbelle
