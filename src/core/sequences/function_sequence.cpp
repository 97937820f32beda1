/*
 * Finds the block of a function sequence in the project's image and edits it in place through
 * FunctionSequenceBlock views. Edits of the step count, loop bounds and mode pass the fields
 * through normalised and a with_ helper. They then go to store_fields, which sets loop end to N
 * whenever the block's current mode is a once mode. Deleting and inserting move whole three-byte
 * steps before the count changes.
 */
#include "core/sequences/function_sequence.h"

namespace orbelle {
namespace {

// The range check runs before any offset is formed. Sequence q = 3 starts at 2 ×
// function_sequence_block_size.
std::size_t block_start(int q) {
    if (q < 1 || q > sequence_count) throw std::out_of_range("function sequence " + std::to_string(q));
    return static_cast<std::size_t>(function_sequence_block_size) * static_cast<std::size_t>(q - 1);
}

// Uses shown_steps, so a block whose count byte is 0 still has a step 1 to edit.
bool is_step_of(FunctionSequenceView block, int step) { return step >= 1 && step <= block.shown_steps(); }

void copy_step(FunctionSequenceBlock block, int from, int to) {
    const auto bytes = block.bytes();
    const auto source = bytes.begin() + FunctionSequenceBlock::step_offset(from);
    std::copy(source, source + 3, bytes.begin() + FunctionSequenceBlock::step_offset(to));
}

// The fields as the block must hold them in its mode: N, start 1..N, end start..N,
// and end = N when the sequence plays once.
void store_fields(FunctionSequenceBlock block, SequenceFields fields) {
    if (!plays_loop(block.mode())) fields.loop_end = fields.steps;
    block.set_fields(fields);
}

}  // namespace

FunctionSequenceBlock function_sequence(Project& project, int q) {
    return FunctionSequenceBlock(std::span<std::uint8_t, function_sequence_block_size>(
        project.function_sequence_image.data() + block_start(q), function_sequence_block_size));
}

FunctionSequenceView function_sequence(const Project& project, int q) {
    return FunctionSequenceView(std::span<const std::uint8_t, function_sequence_block_size>(
        project.function_sequence_image.data() + block_start(q), function_sequence_block_size));
}

bool set_step_count(FunctionSequenceBlock block, int steps) {
    const auto fields = with_step_count(normalised(block.fields()), steps);
    if (!fields) return false;
    store_fields(block, *fields);
    return true;
}

void set_loop_start(FunctionSequenceBlock block, int loop_start) {
    store_fields(block, with_loop_start(normalised(block.fields()), loop_start));
}

void set_loop_end(FunctionSequenceBlock block, int loop_end) {
    store_fields(block, with_loop_end(normalised(block.fields()), loop_end));
}

bool set_mode(FunctionSequenceBlock block, int mode) {
    if (mode < 0 || mode >= function_sequence_mode_count) return false;
    // The mode byte is written before store_fields reads the mode back, so switching to a once
    // mode sets loop end to N.
    block.set_mode_byte(mode);
    store_fields(block, normalised(block.fields()));
    return true;
}

bool set_function(FunctionSequenceBlock block, int step, int code) {
    if (step < 1 || step > max_sequence_steps || !allowed_in_function_sequence(code)) return false;
    block.set_function_code(step, code);
    return true;
}

bool toggle_switch(FunctionSequenceBlock block, int step) {
    if (step < 1 || step > max_sequence_steps) return false;
    // Writes only 0 or 1, so a stored switch byte of 2 reads as on and is written back as 0.
    block.set_switched_on(step, !block.switched_on(step));
    return true;
}

bool delete_step(FunctionSequenceBlock block, int step) {
    if (!is_step_of(block, step)) return false;
    const int n = block.shown_steps();
    // With N = 4, deleting step 2 copies 3 → 2 and 4 → 3, then sets N to 3. A sole step is never
    // removed: N stays 1 and true is still returned.
    for (int s = step; s < n; ++s) copy_step(block, s + 1, s);
    if (n > 1) set_step_count(block, n - 1);
    return true;
}

bool insert_step(FunctionSequenceBlock block, int step) {
    if (!is_step_of(block, step)) return false;
    const int n = block.shown_steps();
    // Copies run downwards so that no step is overwritten before it has moved. With N = 3 and step
    // 2, the order is 3 → 4, then 2 → 3, and step 2 keeps its old bytes. When N is already
    // max_sequence_steps, the last step is overwritten and N stays.
    for (int s = std::min(n, max_sequence_steps - 1); s >= step; --s) copy_step(block, s, s + 1);
    if (n < max_sequence_steps) set_step_count(block, n + 1);
    return true;
}

}  // namespace orbelle
