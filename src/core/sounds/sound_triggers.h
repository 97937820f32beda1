#pragma once
// What starts the sound of a slot, as the information label of the sound pages
// shows it: the inputs whose function slots (and the function-sequence steps)
// hold the slot's additional-sound code, or a fixed description for the slots
// the module plays by itself (driving sound, servo, random, WAV player ...).
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/model/project.h"

namespace orbelle {

// Text ids of the trigger descriptions (the program's own texts).
namespace trigger_text_ids {
inline constexpr int switch_input = 1150;
inline constexpr int function = 1151;
inline constexpr int function_sequence = 1152;
inline constexpr int step = 1153;
inline constexpr int times = 1154;
inline constexpr int nothing = 1155;
inline constexpr int driving_sound_1 = 1156;
inline constexpr int driving_sound_2 = 1157;
inline constexpr int reversing = 1158;
inline constexpr int braking = 1159;
inline constexpr int steering = 1160;
inline constexpr int indicator = 1161;
inline constexpr int random = 1162;
inline constexpr int servo_movement = 1163;
inline constexpr int hydraulic_pump = 1164;
inline constexpr int charging = 1165;
inline constexpr int undervoltage = 1166;
inline constexpr int power_on = 1167;
}  // namespace trigger_text_ids

// The function code that plays sound slot k: 1 for slots 100..102 (start,
// loop, stop of additional sound 1), 2 for 103..105, k - 103 for 106..133;
// 0 for every slot no function code starts.
int function_code_of_sound_slot(int slot);

// Name of the input behind function slot s (0..203), e.g. "Prop #3: In
// Position B"; empty for slot 204 and numbers outside.
std::string function_slot_input_name(int slot, const TextLookup& text);

// Every place that starts the sound of `slot`, one entry each, in the order of
// the function slots, then the function-sequence steps.
std::vector<std::string> sound_triggers(const Project& project, int slot, const TextLookup& text);

// The trigger text of the information label: the entries of sound_triggers on
// lines of their own (CR LF), or the fixed description of the slot.
std::string sound_trigger_text(const Project& project, int slot, const TextLookup& text);

}  // namespace orbelle
