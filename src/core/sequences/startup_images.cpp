/*
 * Builds both sequence images with their start-up contents and puts them into a project. Each
 * image is zero-filled and then walked block by block; every block gets the same fields {10, 1,
 * 10}, duration code 1 for each step 1..max_sequence_steps and, for function blocks, mode
 * "Einmal". Bytes the block writers do not set stay 0.
 */
#include "core/sequences/startup_images.h"

#include "core/sequences/function_sequence.h"
#include "core/sequences/output_sequence.h"

namespace orbelle {
namespace {

constexpr SequenceFields startup_fields{10, 1, 10};
constexpr int startup_duration_code = 1;

}  // namespace

OutputSequenceImage startup_output_sequence_image() {
    OutputSequenceImage image{};
    for (int q = 0; q < sequence_count; ++q) {
        // Block q starts at q × block size; the fixed-extent span covers only that block's bytes.
        const OutputSequenceBlock block(std::span<std::uint8_t, output_sequence_block_size>(
            image.data() + output_sequence_block_size * q, output_sequence_block_size));
        block.set_fields(startup_fields);
        for (int s = 1; s <= max_sequence_steps; ++s) block.set_duration_code(s, startup_duration_code);
    }
    return image;
}

FunctionSequenceImage startup_function_sequence_image() {
    FunctionSequenceImage image{};
    for (int q = 0; q < sequence_count; ++q) {
        const FunctionSequenceBlock block(std::span<std::uint8_t, function_sequence_block_size>(
            image.data() + function_sequence_block_size * q, function_sequence_block_size));
        block.set_fields(startup_fields);
        block.set_mode_byte(static_cast<int>(FunctionSequenceMode::once));
        for (int s = 1; s <= max_sequence_steps; ++s) block.set_duration_code(s, startup_duration_code);
    }
    return image;
}

void fill_startup_sequence_images(Project& project) {
    project.output_sequence_image = startup_output_sequence_image();
    project.function_sequence_image = startup_function_sequence_image();
}

}  // namespace orbelle
