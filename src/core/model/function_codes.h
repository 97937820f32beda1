#pragma once
// Function codes: the one-byte numbers 0..138 that name what the module does when
// an input fires (additional sounds, outputs, servo positions, sequences ...),
// their names, tooltips and the buttons of the function picker.
#include <functional>
#include <optional>
#include <string>

#include "core/lang/text_lookup.h"

namespace orbelle {

inline constexpr int max_function_code = 138;

// Codes 0..138 are known; anything else (a damaged or newer project) has no name
// and no picker button but is kept as it is.
bool is_function_code(int code);

// Sound slot of an additional-sound code: 1 -> 101, 2 -> 104, 3..30 -> 103 + code;
// 0 for every other code.
int sound_slot_of_function(int code);

// Output n (1..22) is code 30 + n up to 12 and 83 + n from 13 on; 0 for other n.
int function_code_of_output(int output);
// The output a code switches (1..22), 0 when the code is no output.
int output_of_function(int code);

// Where names take the project's own names from.
struct FunctionNameSources {
    TextLookup text;
    // Stored path of a sound slot's file (either separator); empty when the slot has none.
    std::function<std::string(int slot)> sound_file;
    // Name of output 1..22; empty when it has none.
    std::function<std::string(int output)> output_name;
};

// Name of a code as every function slot shows it; "-" for 0, empty above 138.
std::string funktion_2_cmb(int code, const FunctionNameSources& sources);

// Tooltip of a function slot: the sound's file name (without folder) for codes
// 1..30, empty for every other code and for a slot without file.
std::string function_tooltip(int code, const std::function<std::string(int slot)>& sound_file);

// Codes that act once per trigger (45, 46, 69, 70, 73..78): their slots offer no "Memory".
bool acts_once_per_trigger(int code);
// With DRQTS on, every DRQTS slot gets the memory mark unless it holds one of these
// codes: 0, 1, 2, 50, 69, 70, 73.
bool gets_drqts_memory_mark(int code);

// ---- the function picker -------------------------------------------------------------

enum class PickerGroup { sounds, outputs, other, wav_player, servos, fn_op };

// Frame of a code's button; nullopt for codes without a button (above 138).
std::optional<PickerGroup> picker_group(int code);

// The button a slot's code selects when the picker opens; nullopt selects none.
std::optional<int> picker_button(int code);

// Caption of a picker button before shortening to its width: text 136 for code 0,
// otherwise the code's name. The full name is the button's tooltip.
std::string picker_caption(int code, const FunctionNameSources& sources);

// Configuration that decides which buttons may be chosen.
struct PickerOptions {
    bool servo1_output = false;    // "Servoausgang 1 ein"
    bool servo2_output = false;    // "Servoausgang 2 ein"
    bool servo1_sequence = false;  // "Servo 1 Sequenz ein"
    bool servo2_sequence = false;  // "Servo 2 Sequenz ein"
    bool ir_link = false;          // "Infrarot-Übertragung zu FN-OP-48-6 aktivieren"
    bool twb3 = false;             // TWB-3 switched on
};

// Whether the button of `code` is enabled when the picker opens for function slot `slot`
// (0..5 switch inputs, 192..203 multi-functions, 204 a function-sequence step ...).
bool picker_button_enabled(int code, int slot, const PickerOptions& options);

}  // namespace orbelle
