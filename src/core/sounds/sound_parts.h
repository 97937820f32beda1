#pragma once
// Start, loop and stop parts of the two additional sounds with three parts
// (slots 100..102 and 103..105): choosing one part fills the other two when
// files named alike lie beside it ("motor_start.wav", "motor_schleife.wav",
// "motor_stop.wav"). The names are compared with their case.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orbelle {

// The slots and files to fill after `path` was chosen for `slot`; `exists`
// tells whether a file is there. Empty for slots without parts.
std::vector<std::pair<int, std::string>> companion_sound_files(int slot, const std::string& path,
                                                               const std::function<bool(const std::string&)>& exists);

}  // namespace orbelle
