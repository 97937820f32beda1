/*
 * Resets a Project to the values of a new project. Plain values are written as field texts by CV
 * number, while mode, flags, gears and multiswitch types go through the rule functions so that
 * dependent values follow. Each rule's RuleResult is OR-combined into the returned result. Sound
 * slot names come from number ranges in new_project_sound_name, and slots outside those ranges get
 * empty names.
 */
#include "core/model/new_project.h"

#include "core/text/numbers.h"

#include <array>
#include <utility>

#include "core/model/function_slots.h"
#include "core/model/multiswitch_types.h"

namespace orbelle {
namespace {

using F = Flag;

// Writes the texts to consecutive CVs. Example: first 10 with {"5", "5"} writes CVs 10 and 11.
void set_fields(Project& p, int first, std::initializer_list<const char*> texts) {
    int cv = first;
    for (const char* text : texts) p.set_field(cv++, text);
}

// For slots 20..34. Example: slot 25 gives i = 5, so gear 5 / 3 + 1 = 2 and kind 5 % 3 = 2, giving
// "FG2 beschleunigen".
std::string stage_name(int slot) {
    static constexpr std::array<const char*, 3> kinds{" verzögern", " normal", " beschleunigen"};
    const int i = slot - 20;
    return "FG" + std::to_string(i / 3 + 1) + kinds[static_cast<std::size_t>(i % 3)];
}

// For slots 37..44: even offsets shift up and odd offsets shift down. Example: slot 40 gives
// offset 3, gear 2, " <- ", so "Schaltsound FG2 <- FG3".
std::string shift_name(int slot) {
    const int gear = (slot - 37) / 2 + 1;
    const char* arrow = (slot - 37) % 2 == 0 ? " -> " : " <- ";
    return "Schaltsound FG" + std::to_string(gear) + arrow + "FG" + std::to_string(gear + 1);
}

// Replaces every slot 1..sound_slot_count with a new SoundSlot, dropping whatever it held before.
void reset_sound_slots(Project& p) {
    for (int k = 1; k <= sound_slot_count; ++k) {
        SoundSlot slot;
        slot.name = new_project_sound_name(k);
        slot.length_text = "0,000 s";
        p.sound(k) = std::move(slot);
    }
}

// Values for thresholds t1..t4, written alike for channels 2..10.
constexpr std::array<int, 4> default_thresholds{60, 20, 20, 60};
constexpr int full_brightness = 50;  // list position of 100 %
constexpr int neutral_pulse_1_5ms = 3;
constexpr int volume_boost_10_percent = 2;
// Copied whole into light_switch_rows at the end of new_project.
constexpr std::array<std::uint16_t, light_switch_row_count> light_switch_default_rows{
    502, 470, 462, 454, 450, 449, 448, 0, 5120, 512, 7680};

// Boxes of the "ticks" group that a new project unticks.
constexpr std::array<Flag, 11> unticked_boxes{
    F::brake_light_at_standstill, F::hazard_when_reversing, F::average_both_motors, F::steering_on_prop2,
    F::auto_start, F::drqts_on_prop3, F::ir_link_enabled, F::varnik1_on, F::varnik1_error_correction,
    F::varnik2_on, F::expansion_enabled,
};

// Clears code and memory mark of slots first .. first + count - 1.
void clear_function_slots(Project& p, int first, int count) {
    for (int k = first; k < first + count; ++k) {
        set_function_code(p, k, 0);
        set_memory_mark(p, k, false);
    }
}

}  // namespace

// Example: slot 104 gives offset 4, number 4 / 3 + 1 = 2 and extra " (Schleife)". Slot 106 gives
// "Zusatzsound 3", continuing after the two three-part sounds.
std::string new_project_sound_name(int slot) {
    static constexpr std::array<const char*, 8> first{
        "Anlassgeräusch Kaltstart", "Anlassgeräusch Warmstart", "Standgeräusch", "Abstellgeräusch",
        "Rückfahrgeräusch", "Bremsgeräusch", "Kurvenquitschgeräusch", "Blinkergeräusch"};
    static constexpr std::array<const char*, 3> extra{" (Start)", " (Schleife)", " (Stop)"};
    if (slot >= 1 && slot <= 8) return first[static_cast<std::size_t>(slot - 1)];
    if (slot >= 20 && slot <= 34) return stage_name(slot);
    if (slot == 35) return "Anfahrgeräusch Stand -> FG1";
    if (slot == 36) return "Anhaltgeräusch Stand <- FG1";
    if (slot >= 37 && slot <= 44) return shift_name(slot);
    if (slot >= 90 && slot <= 97) return "Zufallssound " + std::to_string(slot - 89);
    if (slot >= 100 && slot <= 105)
        return "Zusatzsound " + std::to_string((slot - 100) / 3 + 1) + extra[static_cast<std::size_t>((slot - 100) % 3)];
    if (slot >= 106 && slot <= 123) return "Zusatzsound " + std::to_string(slot - 103);
    return {};
}

// The order is the window's: each rule sees the values set before it.
RuleResult new_project(Project& p, char decimal_separator) {
    // No output sequence is shown while the project is reset, so the sequence
    // images stay as they are.
    const RuleContext context{.shown_output_sequence = 0};
    RuleResult result;
    reset_sound_slots(p);

    set_fields(p, 10, {"5", "5"});
    // prop_threshold_cv(2) is 130, so CVs 130..133 get 60, 20, 20, 60. Channel 5 starts at CV 590.
    for (int channel = 2; channel <= prop_channel_count; ++channel)
        for (int i = 0; i < 4; ++i)
            p.set_field(prop_threshold_cv(channel) + i, std::to_string(default_thresholds[static_cast<std::size_t>(i)]));
    for (int k = 1; k <= random_sound_count; ++k) {
        p.set_field(random_pause_min_cv(k), "1");
        p.set_field(random_pause_max_cv(k), "250");
    }
    set_fields(p, 204, {"15", "5", "50", "50", "70"});
    p.set_field(698, "100");
    // Every output gets list position 50, the 100 % brightness entry, before the option fields are
    // zeroed.
    for (int n = 1; n <= output_count; ++n) p.output(n) = Output{0, full_brightness, ""};
    for (int n = 1; n <= output_count; ++n) {
        p.set_field(output_option_cv(n, 1), "0");
        p.set_field(output_option_cv(n, 2), "0");
    }
    set_fields(p, 12, {"4", "4"});

    // The mode is set before the flags, so their rules see digital mode.
    result |= set_operating_mode(p, OperatingMode::digital, context);
    result |= set_two_drive_motors(p, false);
    result |= set_flag_with_rules(p, F::fast_switching, true, context);
    // auto_start, average_both_motors and expansion_enabled are cleared here and cleared again
    // through the rules further down.
    for (Flag f : unticked_boxes) result |= set_flag_with_rules(p, f, false, context);
    // Clears the inverted flag of channels 1..10 through the rules.
    for (int channel = 1; channel <= prop_channel_count; ++channel)
        result |= set_flag_with_rules(p, inverted_flag(channel), false, context);
    p.random_conditions = {};

    result |= set_flag_with_rules(p, F::indicator_auto_off, false, context);
    p.set_field(200, "5");
    result |= set_flag_with_rules(p, F::brake_light_afterglow, false, context);
    p.set_field(201, "5");
    p.set_field(210, "100");
    // The battery fields show their volts with the user's decimal separator.
    p.set_field(212, format_number(5.0, "00.0", decimal_separator));
    p.set_field(213, format_number(5.5, "00.0", decimal_separator));

    clear_function_slots(p, switch_input_first_slot, switch_input_count);
    // Varnik 1 and Varnik 2 slots are contiguous (6..53), so one call clears both. The same holds
    // for DRQTS A and D (54..83) on the next line.
    clear_function_slots(p, varnik1_first_slot, 2 * varnik_slot_count);
    clear_function_slots(p, drqts_a_first_slot, 2 * drqts_count);
    // Covers slots 84..119, the three channels Prop #2..#4.
    clear_function_slots(p, prop_first_slot(2), 3 * prop_slots_per_channel);
    clear_function_slots(p, multi_function_first_slot, 12);

    // Both decoders get the same eight timing bytes before their types are set below.
    for (const VarnikDecoder& decoder : varnik_decoders)
        set_fields(p, decoder.timing_cv, {"147", "193", "128", "147", "39", "104", "2", "8"});
    result |= set_multiswitch_type(p, 0, 0);
    result |= set_multiswitch_type(p, 1, 0);
    p.set_option(OptionGroup::neutralstellung, neutral_pulse_1_5ms);
    result |= set_flag_with_rules(p, F::auto_start, false, context);
    p.set_field(202, "10");
    result |= set_flag_with_rules(p, F::average_both_motors, false, context);
    // Position 2 maps to image byte 35 in full_throttle_boost_codes.
    p.set_list(ListControl::lautstaerkereduzierung, volume_boost_10_percent);
    // Position 0, "aus", maps to image byte 255 in start_flicker_codes.
    p.set_list(ListControl::lichtflackern, 0);

    // One forward gear and one reverse gear, set through the rules.
    result |= set_forward_gears(p, 1);
    result |= set_reverse_gears(p, 1);
    set_fields(p, 16, {"255", "190", "210", "230", "0", "70", "50", "30"});
    // CVs 24..43 alternate by parity: 24 gets "100", 25 gets "200", and so on up to 43 with "200".
    for (int cv = 24; cv <= 43; ++cv) p.set_field(cv, cv % 2 == 0 ? "100" : "200");
    p.set_field(44, "127");
    set_fields(p, 350, {"10", "1", "10"});
    // Fills every position and time of each servo sequence with the same neutral texts.
    for (ServoSequence& sequence : p.servo_sequences) {
        sequence.positions.fill("1,500 ms");
        sequence.times.fill("0,1 s");
    }
    // Both servo sequences start with all ten steps.
    for (const ServoSequenceInfo& sequence : servo_sequences) p.set_field(sequence.steps_cv, "10");
    // Writes CVs 480..487, the eight trigger delay fields, in their field order.
    set_fields(p, trigger_delay_first_cv, {"50", "50", "2000", "50", "500", "2000", "1000", "500"});
    result |= set_flag_with_rules(p, F::expansion_enabled, false, context);

    p.set_list(ListControl::lichtschalter_up, 0);    // "6"
    p.set_list(ListControl::lichtschalter_down, 0);  // "0"
    // All eleven rows are replaced together by the default array.
    p.light_switch_rows = light_switch_default_rows;
    return result;
}

}  // namespace orbelle
