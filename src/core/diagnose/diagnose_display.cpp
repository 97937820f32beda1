/*
 * Turns one diagnose frame into the display state. show_frame first fills channels 1 to 4 and the
 * input lamps, according to whether the frame reports receiver inputs or switch inputs. It then
 * fills channels 5 to 10 and outputs 13 to 22 from the expansion flags, the other lamps and
 * readouts, and the multiswitch text. place_markers runs last because it parses the texts just
 * written, so each bar marker follows what its box shows. Anything a frame does not write keeps
 * its value in the state passed in.
 */
#include "core/diagnose/diagnose_display.h"

#include <cstdio>

#include "core/text/numbers.h"

namespace orbelle::diagnose {

namespace {

// A box's number as the window reads it back; empty boxes give `empty`.
double box_value(const std::string& text, double empty) {
    // Analog boxes emptied in switch-input mode read as 127, which puts their markers at the bar's
    // centre (1080).
    return text.empty() ? empty : decimal_value(text);
}

std::string three_digits(std::uint8_t v) {
    char buffer[8];
    // Zero-pads to three digits and adds a separating space: 7 gives "007 ", which fits the buffer
    // with its terminator.
    std::snprintf(buffer, sizeof buffer, "%03u ", static_cast<unsigned>(v));
    return buffer;
}

void set_letter(ChannelBox& box, std::uint8_t position) {
    const std::string_view letter = position_letter(position);
    // An empty letter, meaning an unknown position, leaves the unit as it was, so the box keeps
    // the letter of an earlier frame.
    if (!letter.empty()) box.unit = std::string(letter);
}

void show_signed(ChannelBox& box, const DiagnoseFrame& f, int value_byte, int position_byte) {
    box.value = std::to_string(f.signed_byte(value_byte));
    set_letter(box, f.byte(position_byte));
}

void empty_box(ChannelBox& box) {
    box.value.clear();
    box.unit.clear();
}

void show_channels5(DisplayState& s, const DiagnoseFrame& f) {
    const bool present = channels5_present(f);
    // Boxes 4 to 9 are channels 5 to 10. Without the expansion they are emptied and their labels
    // greyed, so no stale values remain.
    for (int k = 0; k < 6; ++k) {
        ChannelBox& box = s.channels[static_cast<std::size_t>(4 + k)];
        box.label_enabled = present;
        if (present) show_signed(box, f, field::channel5_signed + k, field::position5 + k);
        else empty_box(box);
    }
    const bool twb3 = twb3_present(f);
    for (int k = 12; k < output_lamps; ++k) {
        Lamp& lamp = s.outputs[static_cast<std::size_t>(k)];
        lamp.present = twb3;
        lamp.label_enabled = twb3;
        // A lamp is lit only when the expansion is present and its output byte is non-zero.
        lamp.lit = twb3 && f.byte(field::output13 + k - 12) != 0;
    }
}

void show_receiver_channels(DisplayState& s, const DiagnoseFrame& f, const DisplayOptions& o) {
    ChannelBox& ch1 = s.channels[0];
    ChannelBox& second = s.channels[channel1_second_box];
    // Bus receivers report percentages, so the unit is dropped. The second bus value appears only
    // when bit 4 of the input flags is set.
    if (bus_channels(f)) {
        ch1.value = format_number(bus_percent(f.byte(field::channel1_pulse)), "0", o.decimal_separator);
        ch1.unit.clear();
        second.value = format_number(bus_percent(f.byte(field::channel1_bus2)), "0", o.decimal_separator);
        second.visible = f.bit(field::flags_inputs, 4);
    } else {
        ch1.value = format_number(pulse_ms(f.byte(field::channel1_pulse)), "0.00", o.decimal_separator);
        ch1.unit = "ms";
        second.visible = false;
    }

    ChannelBox& ch2 = s.channels[1];
    if (o.channel2_as_pulse) {
        ch2.value = format_number(pulse_ms(f.byte(field::channel2_pulse)), "0.00", o.decimal_separator);
        ch2.unit = "ms";
    } else {
        // Otherwise channel 2 shows a signed value with its position letter, like channels 3 and
        // 4.
        show_signed(ch2, f, field::channel2_signed, field::position2);
    }
    show_signed(s.channels[2], f, field::channel2_signed + 1, field::position2 + 1);
    show_signed(s.channels[3], f, field::channel2_signed + 2, field::position2 + 2);

    static constexpr const char* connectors[] = {"X1/4:", "X1/5:", "X1/6:", "X1/7:"};
    for (int k = 0; k < 4; ++k) {
        Lamp& lamp = s.inputs[static_cast<std::size_t>(1 + k)];
        lamp.label = connectors[k];
        lamp.visible = true;
        // An analog input at or below switch_closed_limit counts as a closed switch, so the same
        // byte drives both the lamp and the number.
        lamp.lit = f.byte(field::analog_first + k) <= switch_closed_limit;
        s.analog[static_cast<std::size_t>(k)] = std::to_string(f.byte(field::analog_first + k));
    }
    // Receiver mode has only four switch lamps; the two analog switch lamps are hidden.
    s.inputs[5].visible = false;
    s.inputs[6].visible = false;
}

void show_switch_inputs(DisplayState& s, const DiagnoseFrame& f) {
    // Switch-input mode has no receiver channels, so boxes 1 to 4 are blanked and their markers
    // fall back to the centre.
    for (int k = 0; k < 4; ++k) empty_box(s.channels[static_cast<std::size_t>(k)]);
    s.channels[channel1_second_box].visible = false;

    struct Switch {
        const char* label;
        int byte;
        int bit;
    };
    static constexpr Switch switches[] = {
        {"X2/1:", field::switches_a, 4}, {"X2/2:", field::switches_b, 3},
        {"X2/3:", field::switches_b, 5}, {"X2/4:", field::switches_b, 4}};
    for (int k = 0; k < 4; ++k) {
        Lamp& lamp = s.inputs[static_cast<std::size_t>(1 + k)];
        lamp.label = switches[k].label;
        lamp.visible = true;
        lamp.lit = !f.bit(switches[k].byte, switches[k].bit);  // a set bit means open
    }
    // The same flag bit that shows the second bus value in receiver mode hides these two lamps
    // here.
    const bool hide_analog_switches = f.bit(field::flags_inputs, 4);
    static constexpr const char* analog_switches[] = {"X1/6:", "X1/7:"};
    for (int k = 0; k < 2; ++k) {
        Lamp& lamp = s.inputs[static_cast<std::size_t>(5 + k)];
        lamp.visible = !hide_analog_switches;
        if (!hide_analog_switches) {
            lamp.label = analog_switches[k];
            lamp.lit = f.byte(field::analog_first + 2 + k) <= switch_closed_limit;
        }
    }
    s.analog[0] = std::to_string(f.byte(field::analog_first));
    s.analog[1] = std::to_string(f.byte(field::analog_first + 1));
    // Analog inputs 3 and 4 are shown only when bit 4 of the channel 2 pulse byte is set;
    // otherwise they stay empty and their markers centre.
    const bool upper_analog = f.bit(field::channel2_pulse, 4);
    s.analog[2] = upper_analog ? std::to_string(f.byte(field::analog_first + 2)) : std::string();
    s.analog[3] = upper_analog ? std::to_string(f.byte(field::analog_first + 3)) : std::string();
}

void show_misc(DisplayState& s, const DiagnoseFrame& f, const DisplayOptions& o) {
    const char sep = o.decimal_separator;
    s.firmware = firmware_text(f);
    s.battery = format_number(battery_volts(f.byte(field::battery)), "0.0", sep);
    s.trimmer = std::to_string(f.byte(field::trimmer));
    s.current = format_number(current_amps(f.byte(field::current)), "0.00", sep);
    s.twb3_current = format_number(current_amps(f.byte(field::twb3_current)), "0.00", sep);
    s.speed = std::to_string(f.byte(field::speed));
    s.speed2 = std::to_string(speed2(f.byte(field::channel5_signed + 5)));
    s.volume = format_number(volume_percent(f.byte(field::volume)), "0", sep) + "%";
    s.speed_row1 = std::to_string(f.byte(field::speed_row_first));
    s.speed_row2 = std::to_string(f.byte(field::position5));
    s.stage_position_value = f.byte(field::stage_position);
    s.stage_position = std::to_string(s.stage_position_value);
    s.sounds[0] = std::to_string(f.byte(field::sound1));
    for (int k = 0; k < 3; ++k) s.sounds[static_cast<std::size_t>(1 + k)] = std::to_string(f.byte(field::sound2 + k));
    s.hysteresis = std::to_string(f.byte(field::hysteresis));
}

void show_multiswitch(DisplayState& s, const DiagnoseFrame& f, bool& read_request) {
    const bool first = f.bit(field::flags_multiswitch1, 4);
    const bool second = f.bit(field::flags_multiswitch2, 3);
    // A multiswitch takes over channel 3 or 4, so that box is blanked rather than showing a raw
    // value.
    if (first) empty_box(s.channels[2]);
    if (second) empty_box(s.channels[3]);
    s.multiswitch_enabled = first || second;
    // The text is rebuilt only on a read request and the flag is then cleared, so later frames
    // leave the shown text unchanged until the next read.
    if (!s.multiswitch_enabled || !read_request) return;
    std::string text;
    // Twenty bytes of three digits each, then a blank line and four labelled lines of two bytes
    // each.
    for (int n = field::multiswitch_first; n < field::multiswitch_first + 20; ++n) text += three_digits(f.byte(n));
    text += "\r\n\r\n";
    static constexpr const char* pairs[] = {"S: ", "O: ", "U: ", "B: "};
    for (int k = 0; k < 4; ++k) {
        if (k > 0) text += "\r\n";
        text += pairs[k];
        text += three_digits(f.byte(field::multiswitch_pairs + 2 * k));
        text += three_digits(f.byte(field::multiswitch_pairs + 2 * k + 1));
    }
    s.multiswitch_text = text;
    read_request = false;
}

void place_markers(DisplayState& s, const DiagnoseFrame& f) {
    const bool bus = bus_channels(f);
    const bool bit4 = f.bit(field::flags_inputs, 4);
    ChannelBox& ch1 = s.channels[0];
    double v = box_value(ch1.value, 0);
    // Bus percentages from -100 to 100 map onto the pulse scale of 1 to 2 ms. For example, 0 %
    // becomes 1.5, which places the marker at 1200, the same spot as a 1.5 ms pulse.
    if (bus) v = (v + 100) / 200 + 1;
    ch1.marker_x = pulse_marker_x(v);

    ChannelBox& second = s.channels[channel1_second_box];
    // The marker for the second bus value is 1150 + 400 × (mapped value), so 0 % gives 1750.
    if (bus && bit4) second.marker_x = 1150 + 400 * ((box_value(second.value, 0) + 100) / 200 + 1);

    ChannelBox& ch2 = s.channels[1];
    // Channel 2's marker is on the pulse scale only for a non-bus frame with bit 4 set. In every
    // other case it is centred at 1200 and moves 2 twips per unit of the signed value.
    if (bit4 && !bus) ch2.marker_x = pulse_marker_x(box_value(ch2.value, 0));
    else ch2.marker_x = centred_marker_x(1200, box_value(ch2.value, 0));
    for (int k = 2; k < 5; ++k)
        s.channels[static_cast<std::size_t>(k)].marker_x = centred_marker_x(1200, box_value(s.channels[static_cast<std::size_t>(k)].value, 0));
    for (int k = 5; k < 10; ++k)
        s.channels[static_cast<std::size_t>(k)].marker_x = centred_marker_x(3120, box_value(s.channels[static_cast<std::size_t>(k)].value, 0));

    for (std::size_t k = 0; k < 4; ++k) s.analog_marker[k] = analog_marker_x(box_value(s.analog[k], 127));
    s.trimmer_marker = trimmer_marker_x(f.byte(field::trimmer));
    s.speed_marker = speed_marker_x(f.byte(field::speed));
}

}  // namespace

DisplayState::DisplayState() {
    channels[0].unit = "ms";
    channels[channel1_second_box].visible = false;
    for (std::size_t k = 0; k < 4; ++k) analog_marker[k] = analog_marker_x(127);
    // Defaults match the bases place_markers uses: boxes 0 to 4 sit at 1200, the rest at 3120.
    for (std::size_t k = 0; k < channels.size(); ++k) channels[k].marker_x = k < 5 ? 1200 : 3120;
    channels[0].marker_x = pulse_marker_x(0);
    trimmer_marker = trimmer_marker_x(127);
    speed_marker = speed_marker_x(0);
}

// Zero stands for an empty or missing pulse and is drawn as 1.5, the centre. For example, 1.0 ms
// gives 1000 and 2.0 ms gives 1400.
double pulse_marker_x(double v) { return 600 + 400 * (v == 0 ? 1.5 : v); }
double centred_marker_x(int base, double value) { return base + 2 * value; }
// The scale is 1.7 twips per step around 127, so 0 gives about 864 and 255 about 1298. The trimmer
// and speed markers use the same slope around their own centres.
double analog_marker_x(double value) { return 1080 + 1.7 * (value - 127); }
double trimmer_marker_x(double value) { return 2520 + 1.7 * (value - 127); }
double speed_marker_x(double value) { return 5040 + 1.7 * (value - 50); }

void show_frame(DisplayState& s, const DiagnoseFrame& f, const DisplayOptions& o, bool& read_request) {
    if (receiver_inputs(f)) show_receiver_channels(s, f, o);
    else show_switch_inputs(s, f);
    // Channels 5 .. 10 and outputs 13 .. 22 depend on the expansion flags only,
    // so they never keep values of an earlier frame in switch-input mode.
    show_channels5(s, f);
    // The driving-sound input lamp is lit when bit 2 of the first switch byte is clear.
    s.inputs[0].lit = !f.bit(field::switches_a, 2);
    for (int k = 0; k < 12; ++k) s.outputs[static_cast<std::size_t>(k)].lit = f.byte(field::output_first + k) != 0;
    show_misc(s, f, o);
    show_multiswitch(s, f, read_request);
    place_markers(s, f);
}

}  // namespace orbelle::diagnose
