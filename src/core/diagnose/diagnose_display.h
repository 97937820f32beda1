#pragma once
// What the diagnose window shows for a frame: every box, letter, lamp and bar
// marker, computed here so the window only paints it. The state persists from
// frame to frame because some fields keep their last value (a position letter
// for an unknown position, the multiswitch text until the next read).
#include <array>
#include <string>

#include "core/diagnose/diagnose_frame.h"

namespace orbelle::diagnose {

inline constexpr int channel_boxes = 11;  // channels 1 .. 10 and channel 1's second bus value
inline constexpr int channel1_second_box = 10;
inline constexpr int input_lamps = 7;      // 0 driving-sound input, 1 .. 6 switch inputs
inline constexpr int output_lamps = 22;

struct ChannelBox {
    std::string value;
    std::string unit;          // "ms", a position letter, or empty
    bool visible = true;
    bool label_enabled = true;
    double marker_x = 0;       // twips inside the channels group
};

struct Lamp {
    std::string label;         // connector label ("X1/4:"); empty keeps the caption
    bool visible = true;
    bool present = true;       // false: drawn as not present
    bool lit = false;
    bool label_enabled = true;
};

struct DisplayState {
    DisplayState();

    std::array<ChannelBox, channel_boxes> channels;
    std::array<std::string, 4> analog;
    std::array<double, 4> analog_marker{};
    std::array<Lamp, input_lamps> inputs;
    std::array<Lamp, output_lamps> outputs;

    std::string firmware, battery, trimmer, current, twb3_current, volume;
    std::string speed, speed2, stage_position, speed_row1, speed_row2, hysteresis;
    std::array<std::string, 4> sounds;
    double trimmer_marker = 0;
    double speed_marker = 0;
    int stage_position_value = -1;  // -1 before the first frame

    bool multiswitch_enabled = false;
    std::string multiswitch_text;
};

struct DisplayOptions {
    char decimal_separator = ',';
    // The project drives two motors in digital mode, not mixed and not DMV:
    // channel 2 then shows its pulse width.
    bool channel2_as_pulse = false;
};

// Shows frame f in state. read_request (the "read" button, or a recorded
// record being shown) fills the multiswitch text and is cleared by it.
void show_frame(DisplayState& state, const DiagnoseFrame& f, const DisplayOptions& options, bool& read_request);

// Bar-marker positions (twips inside their group).
double pulse_marker_x(double pulse_value);          // channels 1 and 2 as a pulse
double centred_marker_x(int base, double value);    // channels 2 .. 10 as signed values
double analog_marker_x(double value);
double trimmer_marker_x(double value);
double speed_marker_x(double value);

}  // namespace orbelle::diagnose
