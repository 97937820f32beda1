/*
 * Builds the trigger text that the sound pages show for a sound slot. A slot is either played by
 * the module on its own, and then found in a fixed range table, or started by a function code. For
 * a function-code slot, sound_trigger_text calls sound_triggers. That function scans every
 * function slot below function_sequence_editor_slot and every shown step of each function sequence
 * for the code, and names each hit. Hits are joined with CR LF, and all texts are resolved through
 * the passed TextLookup.
 */
#include "core/sounds/sound_triggers.h"

#include "core/model/function_slots.h"
#include "core/sequences/function_sequence.h"

namespace orbelle {

namespace {

namespace ids = trigger_text_ids;

constexpr int text_varnik = 38;
constexpr int text_prop = 214;             // "Prop "
constexpr int text_in_position = 343;      // then "Kurz in Position", "Lang in Position"
constexpr int text_position = 383;
constexpr int text_drqts = 358;
constexpr int text_multi_function = 606;
constexpr int text_twb3_motor_output = 597;
constexpr int text_wav_player = 489;

std::string number(int n) { return std::to_string(n); }

// The description of a slot that no function code starts; 0 when there is none.
int fixed_trigger_text(int slot) {
    struct Range {
        int first, last, text;
    };
    // Ranges are tested in order and the first match wins. Slot 80 falls in 76..87 and yields
    // servo_movement, while slots 9 and 100 match no range and give 0.
    static constexpr Range ranges[] = {
        {1, 4, ids::driving_sound_1},   {5, 5, ids::reversing},         {6, 6, ids::braking},
        {7, 7, ids::steering},          {8, 8, ids::indicator},         {10, 15, ids::driving_sound_2},
        {20, 46, ids::driving_sound_1}, {50, 74, ids::driving_sound_1}, {75, 75, ids::hydraulic_pump},
        {76, 87, ids::servo_movement},  {88, 88, ids::charging},        {89, 89, ids::undervoltage},
        {90, 97, ids::random},          {98, 98, ids::power_on},        {99, 99, text_twb3_motor_output},
        {134, 163, text_wav_player},
    };
    for (const Range& range : ranges)
        if (slot >= range.first && slot <= range.last) return range.text;
    return 0;
}

}  // namespace

int function_code_of_sound_slot(int slot) {
    // Each of the first two additional sounds has three consecutive slots sharing one code. From
    // 106 on, every slot has its own code, so slot 106 gives 3 and slot 133 gives 30.
    if (slot >= 100 && slot <= 102) return 1;
    if (slot >= 103 && slot <= 105) return 2;
    if (slot >= 106 && slot <= 133) return slot - 103;
    return 0;
}

std::string function_slot_input_name(int slot, const TextLookup& text) {
    if (slot < 0) return {};
    // The branches test the slot against ascending group ends, each assuming the earlier groups
    // did not match. Numbers shown to the user count from 1 within their group.
    if (slot < switch_input_first_slot + switch_input_count)
        return text(ids::switch_input) + " " + number(slot - switch_input_first_slot + 1);
    if (slot < varnik2_first_slot + varnik_slot_count) {
        // One branch covers both varnik groups: slots from varnik2_first_slot on belong to the
        // second group, lower ones to the first.
        const bool second = slot >= varnik2_first_slot;
        const int position = slot - (second ? varnik2_first_slot : varnik1_first_slot) + 1;
        return text(text_varnik) + (second ? " 2: " : " 1: ") + text(text_position) + " " + number(position);
    }
    if (slot < drqts_d_first_slot + drqts_count) {
        // Slots from drqts_d_first_slot on are the D group, lower ones the A group, and the count
        // starts at 1.
        const bool d = slot >= drqts_d_first_slot;
        const int count = slot - (d ? drqts_d_first_slot : drqts_a_first_slot) + 1;
        return text(text_drqts) + (d ? " D: " : " A: ") + number(count) + text(ids::times);
    }
    if (slot < multi_function_first_slot) {
        // Channels 2 to 10 are searched, and a slot lying between two channels' ranges gives an
        // empty name. Within a channel, index % 4 picks the letter and index / 4 offsets the text
        // id. Index 5 therefore gives text_in_position + 1 with letter B.
        for (int channel = 2; channel <= 10; ++channel) {
            const int first = prop_first_slot(channel);
            if (slot < first || slot >= first + prop_slots_per_channel) continue;
            const int index = slot - first;
            const char position = static_cast<char>('A' + index % 4);
            return text(text_prop) + "#" + number(channel) + ": " + text(text_in_position + index / 4) + " " +
                   std::string(1, position);
        }
        return {};
    }
    if (slot < function_sequence_editor_slot) {
        // There are three function slots per multi-function, so index 7 gives multi-function 3,
        // function 2.
        const int index = slot - multi_function_first_slot;
        return text(text_multi_function) + " " + number(index / 3 + 1) + ", " + text(ids::function) + " " +
               number(index % 3 + 1);
    }
    return {};
}

std::vector<std::string> sound_triggers(const Project& project, int slot, const TextLookup& text) {
    std::vector<std::string> found;
    // A slot with no function code has no triggers, so both scans are skipped.
    const int code = function_code_of_sound_slot(slot);
    if (code == 0) return found;
    // Function slots are scanned before sequences, which fixes the order of the entries.
    for (int s = 0; s < function_sequence_editor_slot; ++s)
        if (project.functions[static_cast<std::size_t>(s)].code == code)
            found.push_back(function_slot_input_name(s, text));
    for (int q = 1; q <= sequence_count; ++q) {
        const FunctionSequenceView sequence = function_sequence(project, q);
        // Only the steps the sequence shows are compared.
        for (int step = 1; step <= sequence.shown_steps(); ++step)
            if (sequence.function_code(step) == code)
                found.push_back(text(ids::function_sequence) + " " + number(q) + ", " + text(ids::step) + " " +
                                number(step));
    }
    return found;
}

std::string sound_trigger_text(const Project& project, int slot, const TextLookup& text) {
    // A fixed description takes precedence over any search by function code.
    if (const int fixed = fixed_trigger_text(slot); fixed != 0) return text(fixed);
    const std::vector<std::string> found = sound_triggers(project, slot, text);
    // A function-code slot that nothing starts gets the nothing text. A slot with neither a fixed
    // text nor a code, such as slot 9, gets an empty string.
    if (found.empty()) return function_code_of_sound_slot(slot) != 0 ? text(ids::nothing) : std::string();
    std::string joined;
    for (const std::string& entry : found) {
        // The separator goes only between entries, never after the last one.
        if (!joined.empty()) joined += "\r\n";
        joined += entry;
    }
    return joined;
}

}  // namespace orbelle
