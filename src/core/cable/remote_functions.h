#pragma once
// Which module functions the PC may switch over the cable (remote-function and
// bus test windows, orbelle-cli remote): the function picker's choice for them.
#include <string>
#include <vector>

#include "core/model/function_codes.h"

namespace orbelle::cable {

// The picker slot the remote windows open the picker for (the main window's `test` value).
inline constexpr int remote_picker_slot = 300;

// A code the picker offers for switching over the cable. Codes outside 0..138
// are never allowed; the configuration decides the optional ones (servos, IR, TWB-3).
bool remote_function_allowed(int code, const PickerOptions& options);

// Without a project every option counts as set: only the module can tell.
PickerOptions all_picker_options();

// The allowed codes as ranges, e.g. "0..78, 89..95".
std::string allowed_codes_text(const PickerOptions& options);

}  // namespace orbelle::cable
