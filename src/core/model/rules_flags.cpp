// The rules of the check boxes.
#include <algorithm>

#include "core/model/fields.h"
#include "core/model/rules.h"

namespace orbelle {
namespace {

using F = Flag;

bool is_monitoring(Flag f) { return f >= F::monitored_1 && f <= F::monitored_10; }
int monitored_channel(Flag f) { return static_cast<int>(f) - static_cast<int>(F::monitored_1) + 1; }

const ServoInfo* servo_with_extended_travel(Flag f) {
    const auto* it = std::find_if(servos.begin(), servos.end(), [f](const ServoInfo& s) { return s.extended_travel == f; });
    return it == servos.end() ? nullptr : &*it;
}

// Position sliders take 1000..2000 µs without extended travel; a slider whose
// range shrinks keeps its value within the new range.
void keep_positions_in_normal_travel(Project& project, const ServoInfo& servo) {
    int* sliders = servo.sliders == SliderArray::sli_servo ? project.servo_sliders.data() : project.ir_servo_sliders.data();
    const SliderRange range = servo_position_range(false);
    for (int i = 0; i < servo.positions; ++i) {
        int& value = sliders[servo.first_position_slider + i];
        value = std::clamp(value, range.min, range.max);
    }
}

constexpr int output_sequence_block_size = 854;
constexpr int output_sequence_count = 8;
constexpr int first_expansion_output = 13;

// Outputs 13..22 take no part in the shown output sequence any more.
void untick_expansion_outputs(Project& project, const RuleContext& context) {
    const int q = context.shown_output_sequence;
    if (q < 1 || q > output_sequence_count) return;
    for (int o = first_expansion_output; o <= output_count; ++o)
        project.output_sequence_image[static_cast<std::size_t>(output_sequence_block_size * (q - 1) + 4 + o - 1)] = 0;
}

// Without TWB-3, S-BUS and KVRT the selectors lose Prop #5..#10.
RuleResult drop_expansion_channels(Project& project) {
    RuleResult result;
    if (offered_channel_count(project) == prop_channel_count) return result;
    for (const ChannelSelector& s : channel_selectors)
        if (project.list(s.list) > offered_channel_count(project)) result |= set_channel_selector(project, s.list, 0);
    return result;
}

RuleResult untick(Project& p, Flag f, const RuleContext& c) { return set_flag_with_rules(p, f, false, c); }

// TWB-3, S-BUS and KVRT exclude each other. The TWB-3 needs the digital mode;
// the buses run in digital or mix mode.
RuleResult tick_expansion(Project& p, Flag f, const RuleContext& c) {
    RuleResult result;
    for (Flag other : {F::expansion_enabled, F::sbus_enabled, F::kvrt_enabled})
        if (other != f) result |= untick(p, other, c);
    const bool keep_mode = f != F::expansion_enabled &&
                           (p.operating_mode == OperatingMode::digital || p.operating_mode == OperatingMode::mix);
    if (!keep_mode) result |= set_operating_mode(p, OperatingMode::digital, c);
    return result;
}

RuleResult untick_expansion(Project& p, Flag f, const RuleContext& c) {
    if (f == F::expansion_enabled) untick_expansion_outputs(p, c);
    return drop_expansion_channels(p);
}

// Monitoring "#k" claims channel k for a hydraulic servo (the volume channel may stay).
RuleResult tick_monitoring(Project& p, int channel, const RuleContext& c) {
    RuleResult result;
    for (const ChannelSelector& s : channel_selectors)
        if (s.use != ChannelUse::volume && p.list(s.list) == channel) result |= set_channel_selector(p, s.list, 0);
    if (channel == 3) {
        result |= untick(p, F::drqts_on_prop3, c);
        result |= untick(p, F::varnik1_on, c);
    }
    if (channel == 4) result |= untick(p, F::varnik2_on, c);
    return result;
}

RuleResult run_rule(Project& p, Flag f, bool on, const RuleContext& c) {
    if (is_monitoring(f)) return on ? tick_monitoring(p, monitored_channel(f), c) : RuleResult{};
    if (const ServoInfo* servo = servo_with_extended_travel(f); servo && !on) {
        keep_positions_in_normal_travel(p, *servo);
        return {};
    }
    RuleResult result;
    switch (f) {
        // DRQTS and Varnik 1 share Prop #3, Varnik 2 has Prop #4.
        case F::drqts_on_prop3:
        case F::varnik1_on:
            if (on) {
                result |= untick(p, f == F::drqts_on_prop3 ? F::varnik1_on : F::drqts_on_prop3, c);
                result |= untick(p, F::monitored_3, c);
            }
            break;
        case F::varnik2_on:
            if (on) result |= untick(p, F::monitored_4, c);
            break;
        case F::expansion_enabled:
        case F::sbus_enabled:
        case F::kvrt_enabled:
            result |= on ? tick_expansion(p, f, c) : untick_expansion(p, f, c);
            break;
        // The hazard brake light lights the brake light after-glow.
        case F::emergency_brake_light:
            if (on)
                result |= set_flag_with_rules(p, F::brake_light_afterglow, true, c);
            else
                result |= untick(p, F::hazard_after_emergency_brake, c);
            break;
        case F::brake_light_afterglow:
            if (!on) result |= untick(p, F::emergency_brake_light, c);
            break;
        // Driving sound 2: "switch the other off" and auto start exclude each other;
        // skipping start and stop sounds only means something when switching over.
        case F::sound2_exclusive:
            result |= untick(p, on ? F::sound2_auto_start : F::sound2_skip_start_stop, c);
            break;
        case F::sound2_auto_start:
            if (on) result |= untick(p, F::sound2_exclusive, c);
            break;
        // A servo output plays either its positions or its sequence.
        case F::servo_output_1:
        case F::servo_output_2:
        case F::servo_sequence_1_on:
        case F::servo_sequence_2_on:
            if (on) {
                static constexpr std::array<std::pair<Flag, Flag>, 4> partner{{
                    {F::servo_output_1, F::servo_sequence_1_on},
                    {F::servo_output_2, F::servo_sequence_2_on},
                    {F::servo_sequence_1_on, F::servo_output_1},
                    {F::servo_sequence_2_on, F::servo_output_2},
                }};
                for (const auto& [box, other] : partner)
                    if (box == f) result |= untick(p, other, c);
            }
            break;
        case F::record_diagnose:
            result.diagnose_notice = on;
            break;
        case F::project_copy_on_card:
            result.renew_card_memory = true;
            break;
        default:
            break;
    }
    return result;
}

}  // namespace

RuleResult set_flag_with_rules(Project& project, Flag flag, bool on, const RuleContext& context) {
    const int index = static_cast<int>(flag);
    if (index < 0 || index >= flag_count) return RuleResult{.applied = false};
    if (project.flag(flag) == on) return {};
    project.set_flag(flag, on);
    return run_rule(project, flag, on, context);
}

}  // namespace orbelle
