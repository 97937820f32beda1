#pragma once
// The diagnose frame: the module's 128-byte reply to the diagnose request
// (byte 1 the echo, then the record), or a recorded 128-byte record placed
// behind a placeholder byte. Bytes are numbered from 1 as the module's
// documentation counts them, so the decoding below reads like its table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orbelle::diagnose {

inline constexpr int record_size = 128;
inline constexpr int frame_size = record_size + 1;  // room for a recorded record behind the placeholder
inline constexpr std::uint8_t diagnose_command = 0x02;

using Record = std::array<std::uint8_t, record_size>;

class DiagnoseFrame {
public:
    DiagnoseFrame() = default;

    // A live reply: its first byte is the echo; bytes beyond the reply read 0,
    // and a longer reply is cut at frame_size bytes.
    static DiagnoseFrame from_reply(std::string_view reply);
    // A recorded record: frame bytes 2 .. 129; byte 1 holds the echo value as placeholder.
    static DiagnoseFrame from_record(const Record& record);

    // Byte n (1-based); 0 outside 1 .. frame_size.
    std::uint8_t byte(int n) const;
    // Byte n as two's complement (-128 .. 127).
    int signed_byte(int n) const;
    bool bit(int n, int bit_number) const { return (byte(n) >> bit_number) & 1u; }
    void set_byte(int n, std::uint8_t value);

    const std::array<std::uint8_t, frame_size>& bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, frame_size> bytes_{};
};

// Frame bytes of the fields, as named in the module's record layout.
namespace field {
inline constexpr int echo = 1;
inline constexpr int firmware_first = 2;    // one character
inline constexpr int firmware_second = 3;   // three characters, 3 .. 5
inline constexpr int flags_inputs = 6;      // bit 0 receiver inputs, bit 4 see channel 1 / switch inputs
inline constexpr int flags_multiswitch1 = 7;  // bit 4
inline constexpr int analog_first = 8;      // X1/4 .. X1/7 in 8 .. 11
inline constexpr int battery = 12;
inline constexpr int trimmer = 13;
inline constexpr int current = 14;
inline constexpr int channel2_signed = 16;  // channels 2, 3, 4 in 16 .. 18
inline constexpr int channel1_pulse = 19;
inline constexpr int channel2_pulse = 20;   // bit 4 in switch-input mode: X1/6, X1/7 present
inline constexpr int speed = 21;
inline constexpr int speed_row_first = 22;
inline constexpr int stage_position = 23;
inline constexpr int sound1 = 24;
inline constexpr int hysteresis = 25;
inline constexpr int position2 = 26;        // switch positions of channels 2, 3, 4 in 26 .. 28
inline constexpr int switches_a = 32;       // bit 2 driving-sound input, bit 4 X2/1 (set = open)
inline constexpr int switches_b = 34;       // bit 3 X2/2, bit 5 X2/3, bit 4 X2/4 (set = open)
inline constexpr int volume = 35;
inline constexpr int flags_multiswitch2 = 38;  // bit 3
inline constexpr int flags_bus = 39;        // bit 2
inline constexpr int multiswitch_first = 41;   // 41 .. 60
inline constexpr int multiswitch_pairs = 61;   // 61 .. 68
inline constexpr int output_first = 69;     // outputs 1 .. 12 in 69 .. 80
inline constexpr int flags_twb3 = 83;       // bit 0
inline constexpr int channel5_signed = 84;  // channels 5 .. 10 in 84 .. 89; 89 also speed 2
inline constexpr int position5 = 90;        // switch positions of channels 5 .. 10 in 90 .. 95
inline constexpr int output13 = 96;         // outputs 13 .. 22 in 96 .. 105
inline constexpr int twb3_current = 106;
inline constexpr int sound2 = 107;          // sounds 2, 3, 4 in 107 .. 109
inline constexpr int channel1_bus2 = 110;
inline constexpr int flags_channels5 = 112;  // bit 0 or bit 1
}  // namespace field

inline constexpr double pulse_base_ms = 0.8;
inline constexpr double pulse_step_ms = 0.0054901;
inline constexpr double bus_step_percent = 1.1;
inline constexpr double battery_step_volts = 0.0636274;
inline constexpr double current_step_amps = 0.036621;
inline constexpr double volume_step_percent = 1.3888888888888888;
// An analog input at or below this value counts as a closed switch.
inline constexpr int switch_closed_limit = 55;

// Numbers of the record that the display, the plot and the CSV export share.
double pulse_ms(std::uint8_t value);
double bus_percent(std::uint8_t value);
double battery_volts(std::uint8_t value);
double current_amps(std::uint8_t value);
double volume_percent(std::uint8_t value);
// Speed 2 from byte 89: values of 128 or more read as 255 - value.
int speed2(std::uint8_t value);
// Switch position letter of a value 0 .. 4 ("N", "A", "B", "C", "D"); empty for others.
std::string_view position_letter(std::uint8_t value);

// Whether the frame's channels 1 .. 4 come from the receiver (else X2/1 .. X2/4 are switches).
inline bool receiver_inputs(const DiagnoseFrame& f) { return f.bit(field::flags_inputs, 0); }
inline bool bus_channels(const DiagnoseFrame& f) { return f.bit(field::flags_bus, 2); }
inline bool twb3_present(const DiagnoseFrame& f) { return f.bit(field::flags_twb3, 0); }
inline bool channels5_present(const DiagnoseFrame& f) {
    return twb3_present(f) || f.bit(field::flags_channels5, 0) || f.bit(field::flags_channels5, 1);
}
inline bool multiswitch_active(const DiagnoseFrame& f) {
    return f.bit(field::flags_multiswitch1, 4) || f.bit(field::flags_multiswitch2, 3);
}

// Firmware text: byte 2, ".", bytes 3 .. 5.
std::string firmware_text(const DiagnoseFrame& f);

// Frame bytes 2 .. 60 as 59 groups of three decimal digits, each followed by "|".
std::string upload_text(const DiagnoseFrame& f);
// The fixed path and query key of the maker's diagnose page.
inline constexpr std::string_view upload_path = "/modellbau/service/zor-tk-4/diagnose/diagnose.php";
// The address to open for an upload: base (scheme and host, as the user set
// it, a trailing "/" dropped), the path and "?data=" with the upload text.
// Empty when base is empty or not an http(s) address, so nothing is sent.
std::string upload_address(std::string_view base, const DiagnoseFrame& f);

}  // namespace orbelle::diagnose
