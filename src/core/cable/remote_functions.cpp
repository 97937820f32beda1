/*
 * Decides which function codes the remote windows may switch over the cable by asking the picker
 * whether each code is enabled at the remote slot, and renders the allowed set as compact ranges.
 */
#include "core/cable/remote_functions.h"

namespace orbelle::cable {

bool remote_function_allowed(int code, const PickerOptions& options) {
    return is_function_code(code) && picker_button_enabled(code, remote_picker_slot, options);
}

PickerOptions all_picker_options() {
    PickerOptions o;
    o.servo1_output = o.servo2_output = o.servo1_sequence = o.servo2_sequence = o.ir_link = o.twb3 = true;
    return o;
}

std::string allowed_codes_text(const PickerOptions& options) {
    std::string text;
    for (int code = 0; code <= max_function_code; ++code) {
        if (!remote_function_allowed(code, options)) continue;
        int last = code;
        while (last + 1 <= max_function_code && remote_function_allowed(last + 1, options)) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(code);
        if (last > code) text += ".." + std::to_string(last);
        code = last;
    }
    return text;
}

}  // namespace orbelle::cable
