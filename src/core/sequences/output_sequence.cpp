/*
 * Finds the bytes of sequence q in the project's output-sequence image and hands out editable or
 * read-only views over them, then performs the step and output edits through those views. The
 * views write straight into the image, so each edit here changes the project. Field edits
 * normalise the stored fields before applying the layout rules, and step edits move a step's
 * duration together with every output's level.
 */
#include "core/sequences/output_sequence.h"

namespace orbelle {
namespace {

std::size_t block_start(int q) {
    if (q < 1 || q > sequence_count) throw std::out_of_range("output sequence " + std::to_string(q));
    // With blocks of 854 bytes, sequence 3 starts at 2 × 854 = 1708.
    return static_cast<std::size_t>(output_sequence_block_size) * static_cast<std::size_t>(q - 1);
}

// Uses the clamped count, so a stored count of 0 still accepts step 1.
bool is_step_of(OutputSequenceView block, int step) { return step >= 1 && step <= block.shown_steps(); }

// Step `to` takes the duration and every output's level of step `from`.
void copy_step(OutputSequenceBlock block, int from, int to) {
    block.set_duration_code(to, block.duration_code(from));
    for (int o = 1; o <= output_count; ++o) block.set_level(o, to, block.level(o, from));
}

}  // namespace

OutputSequenceBlock output_sequence(Project& project, int q) {
    return OutputSequenceBlock(
        std::span<std::uint8_t, output_sequence_block_size>(project.output_sequence_image.data() + block_start(q),
                                                            output_sequence_block_size));
}

OutputSequenceView output_sequence(const Project& project, int q) {
    return OutputSequenceView(std::span<const std::uint8_t, output_sequence_block_size>(
        project.output_sequence_image.data() + block_start(q), output_sequence_block_size));
}

bool set_step_count(OutputSequenceBlock block, int steps) {
    const auto fields = with_step_count(normalised(block.fields()), steps);
    if (!fields) return false;
    block.set_fields(*fields);
    return true;
}

void set_loop_start(OutputSequenceBlock block, int loop_start) {
    block.set_fields(with_loop_start(normalised(block.fields()), loop_start));
}

void set_loop_end(OutputSequenceBlock block, int loop_end) {
    block.set_fields(with_loop_end(normalised(block.fields()), loop_end));
}

bool delete_step(OutputSequenceBlock block, int step) {
    if (!is_step_of(block, step)) return false;
    const int n = block.shown_steps();
    for (int s = step; s < n; ++s) copy_step(block, s + 1, s);
    // Deleting the only step moves nothing and leaves N at 1, yet still returns true.
    if (n > 1) set_step_count(block, n - 1);
    return true;
}

bool insert_step(OutputSequenceBlock block, int step) {
    if (!is_step_of(block, step)) return false;
    const int n = block.shown_steps();
    // With N = 36 the loop starts at 35, so old step 36 is overwritten. With N = 3 and step 2,
    // steps 3 and 2 are copied to 4 and 3, so step 2 appears twice.
    for (int s = std::min(n, max_sequence_steps - 1); s >= step; --s) copy_step(block, s, s + 1);
    if (n < max_sequence_steps) set_step_count(block, n + 1);
    return true;
}

bool copy_output(OutputSequenceBlock block, int from, int to) {
    if (from < 1 || from > output_count || to < 1 || to > output_count) return false;
    // All 36 steps are copied, not only the first N, so levels beyond N follow as well.
    for (int s = 1; s <= max_sequence_steps; ++s) block.set_level(to, s, block.level(from, s));
    block.set_takes_part(to, true);
    return true;
}

}  // namespace orbelle
