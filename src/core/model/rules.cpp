// Mode, drive motors, multiswitch types, gears and function slots.
#include "core/model/rules.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/model/function_slots.h"
#include "core/model/multiswitch_types.h"
#include "core/text/numbers.h"

namespace orbelle {

// Merges the window requests of chained rules by OR and leaves `applied` as it was, so a refused
// sub-rule never marks the whole operation as refused.
RuleResult& RuleResult::operator|=(const RuleResult& other) {
    renew_captions |= other.renew_captions;
    redraw_stage_curve |= other.redraw_stage_curve;
    renew_card_memory |= other.renew_card_memory;
    diagnose_notice |= other.diagnose_notice;
    return *this;
}

namespace {

RuleResult refused() { return RuleResult{.applied = false}; }

// These are the boxes the DMV mode unticks, each through its own rule so that the unticks
// following from it still run.
constexpr std::array<Flag, 6> dmv_unticked_boxes{
    Flag::emergency_brake_light, Flag::hazard_when_reversing, Flag::cornering_by_steering,
    Flag::cornering_by_indicator, Flag::cornering_when_reversing, Flag::steering_on_prop2,
};

constexpr std::array<Flag, 3> expansion_boxes{Flag::expansion_enabled, Flag::sbus_enabled, Flag::kvrt_enabled};

// The throttle neutral point as the gear rule reads it, kept within a step.
int throttle_neutral(const Project& project) {
    // An entry above 255 counts as 255 and a negative one as 0, so the gear boundaries stay within
    // 0..255.
    return static_cast<int>(std::clamp<std::int64_t>(leading_number(project.field(44)), 0, 255));
}

}  // namespace

RuleResult set_operating_mode(Project& project, OperatingMode mode, const RuleContext& context) {
    const int index = static_cast<int>(mode);
    // A value cast outside the enum's range is refused before anything changes.
    if (index < 0 || index >= operating_mode_count) return refused();
    project.operating_mode = mode;
    const ModeFlags flags = project.mode();
    RuleResult result;
    result.renew_captions = true;

    // Only the pure digital mode keeps a neutral point moved with the curve editor.
    if (mode != OperatingMode::digital) project.set_field(44, "127");
    // Analog and DMV untick controller braking and all three expansion boxes; unticking an
    // expansion box then takes Prop #5..#10 off the selectors through its own rule.
    if (flags.analog || flags.dmv) result |= set_flag_with_rules(project, Flag::controller_brakes, false, context);
    if (flags.dmv)
        for (Flag f : dmv_unticked_boxes) result |= set_flag_with_rules(project, f, false, context);
    if (flags.analog || flags.dmv)
        for (Flag f : expansion_boxes) result |= set_flag_with_rules(project, f, false, context);
    // Prop #1 carries the throttle in every mode but analog and mix.
    if (!flags.analog && !flags.mix && project.list(ListControl::prop_volume) == 1)
        result |= set_channel_selector(project, ListControl::prop_volume, 0);
    return result;
}

RuleResult set_two_drive_motors(Project& project, bool two_motors) {
    project.set_option(OptionGroup::prop2, two_motors ? 1 : 0);
    return RuleResult{.renew_captions = true};
}

RuleResult set_multiswitch_type(Project& project, int decoder, int type) {
    if (decoder < 0 || decoder >= static_cast<int>(varnik_decoders.size())) return refused();
    if (type < 0 || type >= multiswitch_type_count) return refused();
    project.set_list(varnik_decoders[static_cast<std::size_t>(decoder)].type_list, type);
    return {};
}

// Boundary i of g gears: the integer part of N + (255 - N) / g * i forward and of
// N - N / g * i backward, in whole numbers so no boundary slips a step.
RuleResult set_forward_gears(Project& project, int gears) {
    if (gears < 1 || gears > 5) return refused();
    project.set_list(ListControl::fg_vw, gears - 1);
    const int n = throttle_neutral(project);
    for (int i = 1; i <= 4; ++i) {
        // With N = 127 and 3 gears, fields 16 and 17 become 127 + 128 * 1 / 3 = 169 and 127 + 256
        // / 3 = 212, and fields 18 and 19 become 255.
        const int bound = i < gears ? n + (255 - n) * i / gears : 255;
        project.set_field(15 + i, std::to_string(bound));
    }
    return RuleResult{.redraw_stage_curve = true};
}

RuleResult set_reverse_gears(Project& project, int gears) {
    if (gears < 1 || gears > 5) return refused();
    project.set_list(ListControl::fg_rw, gears - 1);
    const int n = throttle_neutral(project);
    for (int i = 1; i <= 4; ++i) {
        // N * i / g is rounded up before it is subtracted, so the result is the integer part of N
        // - N / g * i. With N = 127 and g = 3, fields 20 and 21 become 127 - 43 = 84 and 127 - 85
        // = 42, and fields 22 and 23 become 0.
        const int bound = i < gears ? n - (n * i + gears - 1) / gears : 0;
        project.set_field(19 + i, std::to_string(bound));
    }
    return RuleResult{.redraw_stage_curve = true};
}

RuleResult set_function_code(Project& project, int slot, int code) {
    if (slot < 0 || slot >= function_slot_count || code < 0 || code > 255) return refused();
    FunctionSlot& s = project.functions[static_cast<std::size_t>(slot)];
    s.code = static_cast<std::uint8_t>(code);
    // Only slots with a Memory box lose the tick, and only when the new code is one without
    // memory; other slots keep their mark as it is.
    if (memory_box(slot) && memory_not_offered(code)) s.memory = false;
    return {};
}

RuleResult set_memory_mark(Project& project, int slot, bool on) {
    if (slot < 0 || slot >= function_slot_count || !memory_box(slot)) return refused();
    FunctionSlot& s = project.functions[static_cast<std::size_t>(slot)];
    // Unticking passes for any code; only ticking is checked against the slot's current code.
    if (on && memory_not_offered(s.code)) return refused();
    s.memory = on;
    return {};
}

}  // namespace orbelle
