/*
 * Turns one-byte function codes into the texts shown by slots, tooltips and the function picker,
 * and maps codes to the sound slots and outputs they use. Names come from a FunctionNameSources
 * bundle: a text lookup for fixed wording, plus optional callbacks for a sound slot's stored path
 * and an output's own name. funktion_2_cmb first tries a table of codes that have a single text,
 * then code ranges in a fixed order, and the picker captions build on it. picker_button_enabled
 * decides availability from the slot number and the current PickerOptions.
 */
#include "core/model/function_codes.h"

#include <array>

#include "core/text/paths.h"

namespace orbelle {
namespace {

// Codes whose name is one text of the table and nothing else.
struct FixedName {
    int code;
    int text_id;
};
// Codes lying between the numbered ranges, such as 87, 88, 122, 123, 128, 129 and 138, take their
// name only from here. The lookup is a linear scan, so entry order does not matter.
constexpr std::array fixed_names{
    FixedName{47, 411}, FixedName{48, 412}, FixedName{49, 413}, FixedName{50, 535},
    FixedName{51, 414}, FixedName{52, 415}, FixedName{53, 62},  FixedName{54, 63},
    FixedName{55, 126}, FixedName{56, 554}, FixedName{57, 468}, FixedName{58, 469},
    FixedName{59, 470}, FixedName{60, 471}, FixedName{61, 472}, FixedName{62, 473},
    FixedName{63, 474}, FixedName{64, 475}, FixedName{65, 476}, FixedName{66, 127},
    FixedName{67, 558}, FixedName{68, 566}, FixedName{71, 230}, FixedName{72, 571},
    FixedName{73, 249}, FixedName{74, 491}, FixedName{75, 549}, FixedName{76, 492},
    FixedName{77, 493}, FixedName{78, 548}, FixedName{87, 459}, FixedName{88, 460},
    FixedName{89, 129}, FixedName{90, 130}, FixedName{91, 131}, FixedName{92, 132},
    FixedName{93, 133}, FixedName{94, 134}, FixedName{95, 135}, FixedName{122, 91},
    FixedName{123, 61}, FixedName{128, 610}, FixedName{129, 625}, FixedName{138, 642},
};

// Text ids that generated names are built from. A number or sign follows after a space, except
// after the output-sequence text, where the digit is appended directly.
constexpr int text_additional_sound = 125;
constexpr int text_output = 51;
constexpr int text_output_sequence = 425;
constexpr int text_light_switch = 534;
constexpr int text_stepping = 128;
constexpr int text_servo = 381;
constexpr int text_position = 383;
constexpr int text_motor_left = 594;
constexpr int text_motor_right = 595;
constexpr int text_multi_function = 606;
constexpr int text_function_sequence = 629;
constexpr int text_picker_none = 136;
constexpr const char* twb3_suffix = " (TWB-3)";

std::optional<int> fixed_text_of(int code) {
    for (const auto& entry : fixed_names)
        if (entry.code == code) return entry.text_id;
    return std::nullopt;
}

// Keeps names without a project-supplied part free of an empty " ()" suffix.
std::string in_parentheses_if_any(const std::string& name) {
    return name.empty() ? std::string{} : " (" + name + ")";
}

// Empty for every code outside 1..30, because sound_slot_of_function gives 0 there, and also when
// no path callback was supplied. Otherwise the stored path is cut to its file part.
std::string sound_file_name(int code, const std::function<std::string(int)>& sound_file) {
    const int slot = sound_slot_of_function(code);
    if (slot == 0 || !sound_file) return {};
    return file_part(sound_file(slot));
}

// Builds text 51, a space and the output number; for example, code 97 gives output 14. The
// output's own name is added in parentheses only when the callback exists and returns a non-empty
// name.
std::string output_name(int code, const FunctionNameSources& sources) {
    const int output = output_of_function(code);
    std::string name = sources.text(text_output) + " " + std::to_string(output);
    if (sources.output_name) name += in_parentheses_if_any(sources.output_name(output));
    return name;
}

// Servo s to position p (codes 79..86 and, on the TWB-3, 112..119).
std::string servo_position_name(int code, const TextLookup& text) {
    // Codes 79..86 count servos from 1 and codes 112..119 from 3, with four positions each. Code
    // 114: first 112, servo 2 / 4 + 3 = 3, position 2 % 4 + 1 = 3. Code 84: first 79, servo 5 / 4
    // + 1 = 2, position 5 % 4 + 1 = 2.
    const int first = code >= 112 ? 112 : 79;
    const int servo = (code - first) / 4 + (code >= 112 ? 3 : 1);
    const int position = (code - first) % 4 + 1;
    std::string name = text(text_servo) + " " + std::to_string(servo) + " " + text(text_position) + " " +
                       std::to_string(position);
    if (code >= 112) name += twb3_suffix;
    return name;
}

std::string numbered(const TextLookup& text, int text_id, int number) {
    return text(text_id) + " " + std::to_string(number);
}

}  // namespace

bool is_function_code(int code) { return code >= 0 && code <= max_function_code; }

int sound_slot_of_function(int code) {
    if (code == 1) return 101;
    if (code == 2) return 104;
    if (code >= 3 && code <= 30) return 103 + code;
    return 0;
}

// Output 12 gives 42, output 13 gives 96 and output 22 gives 105. Any other output gives 0, the
// same value as the "-" code.
int function_code_of_output(int output) {
    if (output >= 1 && output <= 12) return 30 + output;
    if (output >= 13 && output <= 22) return 83 + output;
    return 0;
}

int output_of_function(int code) {
    if (code >= 31 && code <= 42) return code - 30;
    if (code >= 96 && code <= 105) return code - 83;
    return 0;
}

// The order of tests matters. Unknown codes leave before any lookup, 0 becomes "-" before the
// fixed table is searched, and the fixed table is tried before the ranges. Output sequences
// continue from 43 and 44 (1, 2) to 106..111 (3..8).
std::string funktion_2_cmb(int code, const FunctionNameSources& sources) {
    if (!is_function_code(code)) return {};
    const TextLookup& text = sources.text;
    if (code == 0) return "-";
    if (const auto id = fixed_text_of(code)) return text(*id);
    // Only 1..30 reach this test, since 0 and unknown codes returned above. For example, code 5
    // gives text 125, a space, 5, and the file of slot 108 in parentheses.
    if (code <= 30) {
        return numbered(text, text_additional_sound, code) +
               in_parentheses_if_any(sound_file_name(code, sources.sound_file));
    }
    if (output_of_function(code) != 0) return output_name(code, sources);
    if (code == 43 || code == 44) return text(text_output_sequence) + std::to_string(code - 42);
    if (code >= 106 && code <= 111) return text(text_output_sequence) + std::to_string(code - 103);
    if (code == 45 || code == 46) return text(text_light_switch) + (code == 45 ? " +" : " -");
    if (code == 69 || code == 70) return text(text_stepping) + (code == 69 ? " +" : " -");
    if ((code >= 79 && code <= 86) || (code >= 112 && code <= 119)) return servo_position_name(code, text);
    if (code == 120) return text(text_motor_left) + twb3_suffix;
    if (code == 121) return text(text_motor_right) + twb3_suffix;
    if (code >= 124 && code <= 127) return numbered(text, text_multi_function, code - 123);
    if (code >= 130 && code <= 137) return numbered(text, text_function_sequence, code - 129);
    return {};  // every code 0..138 is handled above
}

std::string function_tooltip(int code, const std::function<std::string(int)>& sound_file) {
    return sound_file_name(code, sound_file);
}

bool acts_once_per_trigger(int code) {
    return code == 45 || code == 46 || code == 69 || code == 70 || (code >= 73 && code <= 78);
}

// Any code not listed, including unknown ones above 138, gets the mark.
bool gets_drqts_memory_mark(int code) {
    switch (code) {
        case 0: case 1: case 2: case 50: case 69: case 70: case 73:
            return false;
        default:
            return true;
    }
}

std::optional<PickerGroup> picker_group(int code) {
    struct Range {
        int first;
        int last;
        PickerGroup group;
    };
    // Consecutive ranges cover 0..138 without a gap and are tried in ascending order; negative
    // codes match none. Groups do not follow the names exactly: 43..65 all share the outputs
    // frame.
    static constexpr std::array ranges{
        Range{0, 0, PickerGroup::other},        Range{1, 30, PickerGroup::sounds},
        Range{31, 65, PickerGroup::outputs},    Range{66, 73, PickerGroup::other},
        Range{74, 78, PickerGroup::wav_player}, Range{79, 88, PickerGroup::servos},
        Range{89, 95, PickerGroup::fn_op},      Range{96, 111, PickerGroup::outputs},
        Range{112, 119, PickerGroup::servos},   Range{120, 123, PickerGroup::outputs},
        Range{124, 128, PickerGroup::other},    Range{129, 129, PickerGroup::outputs},
        Range{130, 138, PickerGroup::other},
    };
    for (const auto& range : ranges)
        if (code >= range.first && code <= range.last) return range.group;
    return std::nullopt;
}

// Every known code, 0 included, selects the button with the same number.
std::optional<int> picker_button(int code) {
    if (!is_function_code(code)) return std::nullopt;
    return code;
}

std::string picker_caption(int code, const FunctionNameSources& sources) {
    if (code == 0) return sources.text(text_picker_none);
    return funktion_2_cmb(code, sources);
}

// Checks run in order and the first that applies decides. TWB-3 servo codes 112..119 reach only
// the twb3 test, while 79..86 depend on the servo output boxes. For multi-function code 125 the
// own slots are 195..197, so it is disabled there but enabled in 192..194 and 198..203. Codes 122,
// 123, 128, 129 and 138 stay enabled.
bool picker_button_enabled(int code, int slot, const PickerOptions& options) {
    if (!is_function_code(code)) return false;
    if (code == 66) return slot > 5;  // not for the six switch inputs
    if (code >= 79 && code <= 82) return options.servo1_output;
    if (code >= 83 && code <= 86) return options.servo2_output;
    if (code == 87) return options.servo1_sequence;
    if (code == 88) return options.servo2_sequence;
    if (code >= 89 && code <= 95) return options.ir_link;
    if (code >= 124 && code <= 127) {
        // A multi-function cannot contain itself: its three slots start at 192.
        const int own_first_slot = 192 + 3 * (code - 124);
        return slot < own_first_slot || slot > own_first_slot + 2;
    }
    if (code >= 130 && code <= 137) return slot != 204;  // a sequence step cannot start a sequence
    if ((code >= 96 && code <= 105) || (code >= 112 && code <= 121)) return options.twb3;
    return true;
}

}  // namespace orbelle
