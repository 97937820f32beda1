/*
 * Computes a DerivedState from a Project through rule groups that derive_state runs in a fixed
 * order. Each group writes its own parts of the state, but some read what earlier ones wrote:
 * mode_rules uses mode and two_motors, channel_page_rules needs offered_channels from
 * expansion_rules, and function_slot_rules needs switch_inputs from mode_rules. Reordering the
 * calls would therefore read default values. The small helpers index the state's arrays by Flag,
 * field number or slot. Two text helpers turn a ChannelNote or a switch-input row into display
 * text through a TextLookup.
 */
#include "core/model/derived_state.h"

#include <algorithm>

#include "core/model/fields.h"
#include "core/model/multiswitch_types.h"
#include "core/model/rules.h"

namespace orbelle {
namespace {

using F = Flag;

// These index std::array without checks; callers must pass values inside the arrays' bounds.
void enable(DerivedState& s, Flag f, bool on) { s.boxes[static_cast<std::size_t>(f)].enabled = on; }
void enable_field(DerivedState& s, int field, bool on) { s.fields[static_cast<std::size_t>(field)].enabled = on; }
void show_field(DerivedState& s, int field, bool on) { s.fields[static_cast<std::size_t>(field)].visible = on; }
ControlState& slot(DerivedState& s, int k) { return s.slots[static_cast<std::size_t>(k)]; }
ControlState& memory(DerivedState& s, int k) { return s.memory_boxes[static_cast<std::size_t>(k)]; }

bool twb3_on(const Project& p) { return p.flag(F::expansion_enabled); }
// The bus frame is on when either bus flag is set.
bool bus_on(const Project& p) { return p.flag(F::sbus_enabled) || p.flag(F::kvrt_enabled); }

void mode_rules(const Project& p, DerivedState& s) {
    // Copied from s.mode, which derive_state sets before calling this.
    const ModeFlags m = s.mode;
    // Boxes the DMV controllers decide themselves.
    for (Flag f : {F::brake_light_at_standstill, F::brake_light_afterglow, F::emergency_brake_light,
                   F::hazard_when_reversing, F::cornering_by_steering, F::cornering_by_indicator,
                   F::cornering_when_reversing})
        enable(s, f, !m.dmv);
    for (int field : {201, 205, 218}) enable_field(s, field, !m.dmv);
    // The decoders and channel thresholds need the receiver's channels.
    for (Flag f : {F::drqts_on_prop3, F::varnik1_on, F::varnik2_on}) enable(s, f, !m.analog);
    // Analog mode disables 130..141; with two motors the loop below disables 130..133 in any mode.
    for (int field = 130; field <= 141; ++field) enable_field(s, field, !m.analog);
    show_field(s, 48, m.analog || m.mix);
    // Mixed mode counts here: anything neither analog nor DMV enables the controller brakes and
    // the expansion and bus boxes.
    const bool digital_or_mix = !m.analog && !m.dmv;
    enable(s, F::controller_brakes, digital_or_mix);
    for (Flag f : {F::expansion_enabled, F::sbus_enabled, F::kvrt_enabled}) enable(s, f, digital_or_mix);

    // With two motors Prop #2 drives the second one.
    enable(s, F::steering_on_prop2, s.two_motors && !m.dmv);
    enable(s, F::average_both_motors, s.two_motors);
    enable_field(s, 208, s.two_motors);
    if (s.two_motors)
        for (int field = 130; field <= 133; ++field) enable_field(s, field, false);
    // Read later by function_slot_rules to show or hide the switch-input slots.
    s.switch_inputs = switch_input_rows(p.operating_mode, s.two_motors);
}

void light_and_sound_rules(const Project& p, DerivedState& s) {
    enable(s, F::hazard_after_emergency_brake, p.flag(F::emergency_brake_light));
    enable(s, F::sound2_skip_start_stop, p.flag(F::sound2_exclusive));
    // Each box reads stored flags, not enable states computed here, so auto start and exclusive
    // block each other: with one set the other is disabled, and with neither set both are enabled.
    enable(s, F::sound2_auto_start, !p.flag(F::sound2_exclusive));
    enable(s, F::sound2_exclusive, !p.flag(F::sound2_auto_start));
}

void expansion_rules(const Project& p, DerivedState& s) {
    s.offered_channels = offered_channel_count(p);
    // Only the full count of prop_channel_count counts as expansion; any lower offer keeps three
    // pages and hides the invert boxes of channels 5 and up.
    const bool expansion = s.offered_channels == prop_channel_count;
    s.channel_page_count = expansion ? 9 : 3;
    for (int channel = 5; channel <= prop_channel_count; ++channel)
        s.boxes[static_cast<std::size_t>(inverted_flag(channel))].visible = expansion;
    s.bus_frame_enabled = bus_on(p);
    for (int channel = 1; channel <= prop_channel_count; ++channel)
        s.lists[static_cast<std::size_t>(sbus_list(channel))].enabled = s.bus_frame_enabled;
    s.twb3_controls_enabled = twb3_on(p);
    s.twb3_label_visible = twb3_on(p);
}

// True when any selector used as a direct servo has picked this channel.
bool any_direct_servo_on(const Project& p, int channel) {
    return std::any_of(channel_selectors.begin(), channel_selectors.end(), [&](const ChannelSelector& c) {
        return c.use == ChannelUse::direct_servo && p.list(c.list) == channel;
    });
}

// Tested in this order; a later reason replaces an earlier one.
std::optional<ChannelNote> channel_note(const Project& p, int n) {
    // Example for channel 3 in digital mode with varnik1_on set and prop_volume on 3: the first
    // block gives 498, then the volume test replaces it with 524, which names the channel.
    const bool analog = p.mode().analog;
    std::optional<ChannelNote> note;
    auto named = [](int id) { return ChannelNote{id, true}; };
    if (n == 2) {
        if (analog) note = ChannelNote{501, false};
        // With two motors in digital mode, or Fahrsound 2 on channel 2, the analog note 501 is
        // replaced by 497 naming the channel.
        if ((p.operating_mode == OperatingMode::digital && p.two_drive_motors()) ||
            p.list(ListControl::fahrsound_2) == 2)
            note = named(497);
    }
    if (n == 3) {
        if (analog)
            note = ChannelNote{502, false};
        else if (p.flag(F::varnik1_on))
            note = ChannelNote{498, false};
        else if (p.flag(F::drqts_on_prop3))
            note = ChannelNote{499, false};
    }
    if (n == 4) {
        if (analog)
            note = ChannelNote{503, false};
        else if (p.flag(F::varnik2_on))
            note = ChannelNote{500, false};
    }
    if (p.list(ListControl::prop_volume) == n) note = named(524);
    // Channel 2 is left out of the direct-servo test, so a direct servo there leaves any earlier
    // note in place.
    if (n != 2 && any_direct_servo_on(p, n)) note = named(528);
    if (p.list(ListControl::fahrsound_2) == n) note = named(497);
    // Tested last, so the TWB motor or pump channel wins over every other reason.
    if (p.list(ListControl::twb_motor_channel) == n || p.list(ListControl::twb_pump_channel) == n) note = named(525);
    return note;
}

void channel_page_rules(const Project& p, DerivedState& s) {
    for (int n = 2; n <= prop_channel_count; ++n) {
        ChannelPage& page = s.channel_pages[static_cast<std::size_t>(n)];
        // Channels 2..4 are always shown, and 5 and up only with full expansion; entries 0 and 1
        // of channel_pages keep their defaults.
        page.shown = n <= 4 || s.offered_channels == prop_channel_count;
        page.note = channel_note(p, n);
        for (int k = 0; k < prop_slots_per_channel; ++k) {
            ControlState& c = slot(s, prop_first_slot(n) + k);
            c.visible = page.shown;
            // Any note, even on a hidden page, disables all of that channel's slots.
            c.enabled = !page.note;
        }
    }
}

void function_slot_rules(const Project& p, DerivedState& s) {
    for (int i = 0; i < switch_input_count; ++i) {
        const bool shown = s.switch_inputs[static_cast<std::size_t>(i)].visible;
        slot(s, switch_input_first_slot + i).visible = shown;
        // The memory box is enabled when the function code offers memory, and shown with its row.
        memory(s, switch_input_first_slot + i) = {!memory_not_offered(p.functions[static_cast<std::size_t>(i)].code), shown};
    }
    for (std::size_t d = 0; d < varnik_decoders.size(); ++d) {
        const VarnikDecoder& decoder = varnik_decoders[d];
        const int type = p.list(decoder.type_list);
        // A negative or too-large type number shows all varnik_slot_count rows.
        const bool known = type >= 0 && type < multiswitch_type_count;
        s.multiswitch_rows[d] = known ? multiswitch_types[static_cast<std::size_t>(type)].rows : varnik_slot_count;
        s.manual_frame_visible[d] = type == manual_multiswitch_type;
        const bool on = p.flag(decoder.on);
        for (int row = 0; row < varnik_slot_count; ++row) {
            const int k = decoder.first_slot + row;
            const bool shown = row < s.multiswitch_rows[d];
            // Example: a type with 4 rows and the decoder off makes rows 0..3 visible but
            // disabled, and hides the rest.
            slot(s, k) = {on && shown, shown};
            const bool offered = !memory_not_offered(p.functions[static_cast<std::size_t>(k)].code);
            memory(s, k) = {on && shown && offered, shown};
        }
    }
    for (int k = drqts_a_first_slot; k < drqts_d_first_slot + drqts_count; ++k)
        slot(s, k).enabled = p.flag(F::drqts_on_prop3);
    // Slots without a "Memory" box.
    for (int k = varnik2_first_slot + varnik_slot_count; k < function_slot_count; ++k) memory(s, k) = {false, false};
}

void servo_rules(const Project& p, DerivedState& s) {
    for (std::size_t i = 0; i < servos.size(); ++i) {
        const ServoInfo& servo = servos[i];
        ServoState& st = s.servo_states[i];
        // page_enabled keeps its default true except for the IR page and servos without a direct
        // list; if a servo is both, the TWB-3 test below wins.
        if (servo.sliders == SliderArray::sli_ir_servo) st.page_enabled = p.flag(F::ir_link_enabled);
        if (!servo.direct_list) st.page_enabled = twb3_on(p);
        // A value above 0 means a channel is chosen, which disables the servo's own settings and
        // both boxes below.
        st.direct_controlled = servo.direct_list && p.list(*servo.direct_list) > 0;
        st.settings_enabled = !st.direct_controlled;
        const SliderRange range = servo_position_range(p.flag(servo.extended_travel));
        st.position_min = range.min;
        st.position_max = range.max;
        const bool boxes_enabled = st.page_enabled && st.settings_enabled;
        enable(s, servo.extended_travel, boxes_enabled);
        enable(s, servo.auto_home, boxes_enabled);
    }
    // Field 698 is shown only while no pump channel is chosen.
    show_field(s, 698, p.list(ListControl::twb_pump_channel) == 0);
}

void output_rules(const Project& p, DerivedState& s) {
    static const std::string none;
    // Only the shown flags of the options are used, so a lookup that returns an empty text for
    // every id is passed instead of the real table.
    const TextLookup no_text = [](int) -> const std::string& { return none; };
    for (int n = 1; n <= output_count; ++n) {
        OutputState& o = s.outputs[static_cast<std::size_t>(n - 1)];
        const OutputFunctionOptions options =
            output_function_options(p.output(n).function, p.flag(F::american_indicators), no_text);
        // Outputs 1..12 are always enabled; 13 and up need TWB-3.
        o.enabled = n < 13 || twb3_on(p);
        o.option1_shown = options.option1.shown;
        o.option2_shown = options.option2.shown;
        o.name_shown = options.name_shown;
    }
    s.output_list = {s.mode.digital, p.flag(F::drqts_on_prop3), p.flag(F::varnik1_on) || p.flag(F::varnik2_on)};
    s.picker = {p.flag(F::servo_output_1), p.flag(F::servo_output_2), p.flag(F::servo_sequence_1_on),
                p.flag(F::servo_sequence_2_on), p.flag(F::ir_link_enabled), twb3_on(p)};
}

}  // namespace

// Each step relies on state set by the ones before it; see the order noted at the top.
DerivedState derive_state(const Project& project) {
    DerivedState s;
    s.mode = project.mode();
    s.two_motors = project.two_drive_motors();
    mode_rules(project, s);
    light_and_sound_rules(project, s);
    expansion_rules(project, s);
    channel_page_rules(project, s);
    function_slot_rules(project, s);
    servo_rules(project, s);
    output_rules(project, s);
    return s;
}

std::string channel_note_text(const ChannelNote& note, int channel, const TextLookup& text) {
    std::string out = text(note.text_id);
    // Example: note {524, true} on channel 3 gives text 524 followed by " Prop #3".
    if (note.names_channel) out += " Prop #" + std::to_string(channel);
    return out;
}

std::string switch_input_label(const SwitchInputRow& row, const TextLookup& text) { return text(353) + row.connector; }

}  // namespace orbelle
