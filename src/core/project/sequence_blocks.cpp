/*
 * Gives every block of both sequence images its start-up bytes: three header bytes, each step's
 * duration 1, and all else zero.
 */
#include "core/project/sequence_blocks.h"

#include <algorithm>

namespace orbelle {

void fill_startup_sequences(Project& project) {
    // Zeroed first, so levels, takes-part, function and switch bytes stay 0.
    project.output_sequence_image.fill(0);
    project.function_sequence_image.fill(0);
    for (int q = 1; q <= sequence_count; ++q) {
        std::uint8_t* a = project.output_sequence_image.data() + output_sequence_block_offset(q);
        a[0] = 10;
        a[1] = 1;
        a[2] = 10;
        std::fill_n(a + output_sequence_durations, sequence_step_count, std::uint8_t{1});
        std::uint8_t* f = project.function_sequence_image.data() + function_sequence_block_offset(q);
        f[0] = 10;
        f[1] = 1;
        f[2] = 10;
        // Offset + 2 is the step's duration byte, so step 1 gives byte 6.
        for (int s = 1; s <= sequence_step_count; ++s) f[function_sequence_step_offset(s) + 2] = 1;
    }
}

}  // namespace orbelle
