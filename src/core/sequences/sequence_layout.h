#pragma once
// Sizes shared by the output and function sequences, and the three fields that
// every step editor has: number of steps, loop start and loop end.
#include <optional>

namespace orbelle {

inline constexpr int sequence_count = 8;       // sequences 1..8 of each kind
inline constexpr int max_sequence_steps = 36;  // steps 1..36
inline constexpr int output_sequence_block_size = 854;
inline constexpr int function_sequence_block_size = 112;

// Texts of the grids and lists write decimals with a comma, as the servo step
// texts of every project do ("1,500 ms"); reading takes either separator.
inline constexpr char sequence_decimal_separator = ',';

// Number of steps N and the loop over steps loop_start..loop_end.
struct SequenceFields {
    int steps = 10;
    int loop_start = 1;
    int loop_end = 10;
    bool operator==(const SequenceFields&) const = default;
};

// A new number of steps. nullopt unless 1..max_steps; otherwise loop start and
// loop end are lowered to it where they lie above it.
std::optional<SequenceFields> with_step_count(SequenceFields fields, int steps, int max_steps = max_sequence_steps);

// A new loop start, limited to 1..N. A start behind the loop end takes the end
// along, so the module never gets a loop that ends before it starts.
SequenceFields with_loop_start(SequenceFields fields, int loop_start);

// A new loop end, limited to loop start..N.
SequenceFields with_loop_end(SequenceFields fields, int loop_end);

// The fields as a block should hold them: N in 1..max_steps, start 1..N, end start..N.
SequenceFields normalised(SequenceFields fields, int max_steps = max_sequence_steps);

bool is_valid(const SequenceFields& fields, int max_steps = max_sequence_steps);

}  // namespace orbelle
