#pragma once
// Contents of both sequence images as the program sets them at start-up, before
// a project is loaded or a new one made.
//
// Every output-sequence block: 10 steps, loop 1..10, no immediate stop, no
// output taking part, all levels 0, all duration codes 1 (0,01 s).
// Every function-sequence block: 10 steps, loop 1..10, mode "Einmal", every
// step function 0, switch off, duration code 1.
#include <array>
#include <cstdint>

#include "core/model/project.h"

namespace orbelle {

using OutputSequenceImage = std::array<std::uint8_t, output_sequence_image_size>;
using FunctionSequenceImage = std::array<std::uint8_t, function_sequence_image_size>;

OutputSequenceImage startup_output_sequence_image();
FunctionSequenceImage startup_function_sequence_image();

// Puts both start-up images into the project.
void fill_startup_sequence_images(Project& project);

}  // namespace orbelle
