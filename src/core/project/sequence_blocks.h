#pragma once
// Byte positions in the output-sequence and function-sequence images as the
// project file reads and writes them.
#include <cstddef>

#include "core/model/project.h"
#include "core/sequences/sequence_layout.h"

namespace orbelle {

inline constexpr int sequence_step_count = max_sequence_steps;
inline constexpr int output_sequence_takes_part = 4;   // 22 bytes, one per output
inline constexpr int output_sequence_levels = 26;      // 22 x 36 bytes
inline constexpr int output_sequence_durations = 818;  // 36 bytes

constexpr std::size_t output_sequence_block_offset(int q) {
    return static_cast<std::size_t>(output_sequence_block_size * (q - 1));
}
constexpr std::size_t function_sequence_block_offset(int q) {
    return static_cast<std::size_t>(function_sequence_block_size * (q - 1));
}
// Within a block: level of output o (1..22) in step s (1..36).
constexpr int output_sequence_level_offset(int o, int s) { return output_sequence_levels + 36 * (o - 1) + (s - 1); }
// Within a block: function, switch and duration bytes of step s (1..36).
constexpr int function_sequence_step_offset(int s) { return 4 + 3 * (s - 1); }

}  // namespace orbelle
