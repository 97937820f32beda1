#pragma once
// What the configuration pages show as enabled, visible or offered, computed from
// the project alone. The window applies it after every change; since it is a pure
// function of the project it cannot go stale, and loading a project gives the same
// state as clicking the controls.
#include <array>
#include <optional>
#include <string>

#include "core/lang/text_lookup.h"
#include "core/lang/text_table.h"
#include "core/model/function_codes.h"
#include "core/model/function_codes_outputs.h"
#include "core/model/project.h"

namespace orbelle {

struct ControlState {
    bool enabled = true;
    bool visible = true;
    bool operator==(const ControlState&) const = default;
};

// Why a proportional channel's page is not available: a text of the text table,
// followed by " Prop #" and the channel when `names_channel` is set.
struct ChannelNote {
    int text_id = 0;
    bool names_channel = false;
    bool operator==(const ChannelNote&) const = default;
};

struct ChannelPage {
    bool shown = false;                // a tab of the channel strip
    std::optional<ChannelNote> note;   // while a note is shown the 12 slots are disabled
};

struct ServoState {
    bool page_enabled = true;       // the FN-OP-48-6 and TWB-3 pages need their module
    bool direct_controlled = false; // a direct channel is chosen
    // Position and speed sliders with their labels, "Sound wenn nicht in
    // Grundstellung", extended travel and auto home.
    bool settings_enabled = true;
    int position_min = 1000;  // µs; 700..2300 with extended travel
    int position_max = 2000;
};

struct OutputState {
    bool enabled = true;         // label, function list, brightness list
    bool option1_shown = false;
    bool option2_shown = false;
    bool name_shown = false;     // "Bemerkung"
};

struct DerivedState {
    ModeFlags mode;
    bool two_motors = false;  // `mode_2motor`

    std::array<ControlState, flag_count> boxes{};              // by Flag
    std::array<ControlState, field_cv_limit> fields{};         // by field number
    std::array<ControlState, list_control_count> lists{};      // by ListControl
    std::array<ControlState, function_slot_count> slots{};     // function slots 0..204
    std::array<ControlState, function_slot_count> memory_boxes{};  // slots 0..53 have one

    std::array<SwitchInputRow, switch_input_count> switch_inputs{};

    int offered_channels = 4;    // channel selectors offer "-" and Prop #1..#offered
    int channel_page_count = 3;  // "Prop #2".."Prop #4", or .."Prop #10"
    std::array<ChannelPage, prop_channel_count + 1> channel_pages{};  // index = channel 2..10

    std::array<int, 2> multiswitch_rows{};              // position rows shown per decoder
    std::array<bool, 2> manual_frame_visible{};         // "Manuelle Einstellung 1" / "2"

    std::array<ServoState, orbelle::servos.size()> servo_states{};  // in the order of `servos`
    std::array<OutputState, output_count> outputs{};

    bool twb3_controls_enabled = false;  // TWB-3 servo page, outputs 13..22, their sequence boxes
    bool twb3_label_visible = false;     // "TWB-3:" above the outputs
    bool bus_frame_enabled = false;      // bus lists, their labels and the reset button

    OutputListInputs output_list;  // suffix of the first three output functions
    PickerOptions picker;          // which function-picker buttons may be chosen
};

DerivedState derive_state(const Project& project);

// The note of channel page `channel` as the page shows it.
std::string channel_note_text(const ChannelNote& note, int channel, const TextLookup& text);

// "Eingang" (text 353) followed by the row's connector.
std::string switch_input_label(const SwitchInputRow& row, const TextLookup& text);

}  // namespace orbelle
