/*
 * Keeps a sequence's step count, loop start and loop end consistent when one of them changes. Each
 * helper takes the fields by value and returns the corrected copy.
 */
#include "core/sequences/sequence_layout.h"

#include <algorithm>

namespace orbelle {

std::optional<SequenceFields> with_step_count(SequenceFields fields, int steps, int max_steps) {
    if (steps < 1 || steps > max_steps) return std::nullopt;
    fields.steps = steps;
    // For example, steps 10, start 3 and end 8 set to 5 steps give 5, 3, 5.
    fields.loop_start = std::min(fields.loop_start, steps);
    fields.loop_end = std::min(fields.loop_end, steps);
    return fields;
}

SequenceFields with_loop_start(SequenceFields fields, int loop_start) {
    // The max with 1 keeps clamp's upper bound from falling below 1 when steps is 0 or negative.
    // For example, steps 10, end 4 and new start 7 give start 7 and end 7.
    fields.loop_start = std::clamp(loop_start, 1, std::max(fields.steps, 1));
    fields.loop_end = std::max(fields.loop_end, fields.loop_start);
    return fields;
}

SequenceFields with_loop_end(SequenceFields fields, int loop_end) {
    const int last = std::max(fields.steps, 1);
    // The start is clamped first so that the end's range first..last is never empty.
    const int first = std::clamp(fields.loop_start, 1, last);
    fields.loop_end = std::clamp(loop_end, first, last);
    return fields;
}

SequenceFields normalised(SequenceFields fields, int max_steps) {
    // The order matters: steps first bounds the start, and the start then bounds the end.
    fields.steps = std::clamp(fields.steps, 1, max_steps);
    fields.loop_start = std::clamp(fields.loop_start, 1, fields.steps);
    fields.loop_end = std::clamp(fields.loop_end, fields.loop_start, fields.steps);
    return fields;
}

// True only when normalising changes none of the three fields.
bool is_valid(const SequenceFields& fields, int max_steps) { return normalised(fields, max_steps) == fields; }

}  // namespace orbelle
