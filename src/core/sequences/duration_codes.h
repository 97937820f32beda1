#pragma once
// Step durations and output levels as the sequence images code them, and the
// texts and in-cell lists the grids show for them.
//
// Output sequences:   code 0..9 = code × 10 ms, 10..255 = (code − 9) × 100 ms
//                     (0.01 s .. 24.60 s).
// Function sequences: the same up to 108, then 109..198 = (code − 99) s and
//                     199..255 = (code − 189) × 10 s (up to 660 s).
// Both read 10 s as code 109.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbelle {

enum class DurationScale { output_sequence, function_sequence };

inline constexpr int min_duration_code = 1;
inline constexpr int max_duration_code = 255;

// Seconds a code stands for (0..255; other codes read as the nearest end).
double duration_seconds(DurationScale scale, int code);

// The code of t seconds, rounded halves to even; not limited to a byte, so the
// caller can tell a duration that is too long.
std::int64_t duration_code(DurationScale scale, double seconds);

// Seconds a duration text gives: read with either decimal separator and the
// unit dropped; a text with "ms" counts in milliseconds ("500 ms" = 0.5 s).
double duration_text_seconds(std::string_view text);

// The code of a duration text ("0,50 s", "10 s", "500 ms", "2"), or nullopt when
// it is no such text or lies outside 1..255.
std::optional<int> duration_code_of_text(DurationScale scale, std::string_view text);

// Text of a code with two decimals and " s": "0,50 s", "24,60 s".
std::string duration_text(DurationScale scale, int code);

// Entries of the in-cell duration list: the texts of codes 1..255 for output
// sequences, 1..249 for function sequences. Entry i is code i + 1.
const std::vector<std::string>& duration_list(DurationScale scale);
// The entry of a code, nullopt when the list does not offer it.
std::optional<int> duration_list_position(DurationScale scale, int code);
// The code of an entry, nullopt when there is no such entry.
std::optional<int> duration_code_at(DurationScale scale, int position);

// ---- output levels: duty in percent, stored as percent / 2 ----------------------

inline constexpr int max_level_code = 50;

// "0%" .. "100%".
std::string level_text(int code);
// The code of a level text ("36%" gives 18; an odd percentage rounds halves to
// even); nullopt for anything but a number with or without "%", and outside 0%..100%.
std::optional<int> level_code_of_text(std::string_view text);
// "0%", "2%", .. "100%": entry i is code i.
const std::vector<std::string>& level_list();

}  // namespace orbelle
