/*
 * Holds a live reply or a recorded record in a zeroed 129-byte frame numbered from byte 1, and
 * turns its bytes into readings, text and an upload address. The two factory functions fill the
 * frame, byte, signed_byte and bit read it with a range check, and the free functions either scale
 * one byte or gather runs of bytes into strings.
 */
#include "core/diagnose/diagnose_frame.h"

#include <algorithm>
#include <cstdio>

namespace orbelle::diagnose {

DiagnoseFrame DiagnoseFrame::from_reply(std::string_view reply) {
    DiagnoseFrame f;
    const std::size_t n = std::min<std::size_t>(reply.size(), frame_size);
    for (std::size_t i = 0; i < n; ++i) f.bytes_[i] = static_cast<std::uint8_t>(reply[i]);
    return f;
}

DiagnoseFrame DiagnoseFrame::from_record(const Record& record) {
    DiagnoseFrame f;
    f.bytes_[0] = diagnose_command;
    // The 128 record bytes land in bytes_[1 .. 128], which are frame bytes 2 .. 129, so the same
    // field numbers serve live and recorded frames.
    std::copy(record.begin(), record.end(), f.bytes_.begin() + 1);
    return f;
}

std::uint8_t DiagnoseFrame::byte(int n) const {
    if (n < 1 || n > frame_size) return 0;
    return bytes_[static_cast<std::size_t>(n - 1)];
}

int DiagnoseFrame::signed_byte(int n) const {
    const int v = byte(n);
    // For example, 200 reads as -56 and 127 stays 127.
    return v > 127 ? v - 256 : v;
}

void DiagnoseFrame::set_byte(int n, std::uint8_t value) {
    if (n >= 1 && n <= frame_size) bytes_[static_cast<std::size_t>(n - 1)] = value;
}

// Example: pulse_ms(128) = 0.8 + 128 * 0.0054901 ≈ 1.503 ms, bus_percent(127) = 0, and
// volume_percent(8) = 72 * 1.3889 ≈ 100.
double pulse_ms(std::uint8_t value) { return pulse_base_ms + value * pulse_step_ms; }
double bus_percent(std::uint8_t value) { return (value - 127) * bus_step_percent; }
double battery_volts(std::uint8_t value) { return value * battery_step_volts; }
double current_amps(std::uint8_t value) { return value * current_step_amps; }
double volume_percent(std::uint8_t value) { return (80 - value) * volume_step_percent; }
int speed2(std::uint8_t value) { return value >= 128 ? 255 - value : value; }

std::string_view position_letter(std::uint8_t value) {
    static constexpr std::string_view letters[] = {"N", "A", "B", "C", "D"};
    return value < 5 ? letters[value] : std::string_view{};
}

std::string firmware_text(const DiagnoseFrame& f) {
    std::string text;
    text += static_cast<char>(f.byte(field::firmware_first));
    text += '.';
    for (int n = field::firmware_second; n < field::firmware_second + 3; ++n) text += static_cast<char>(f.byte(n));
    return text;
}

std::string upload_text(const DiagnoseFrame& f) {
    std::string text;
    text.reserve(59 * 4);
    char group[8];
    for (int n = 2; n <= 60; ++n) {
        // Each byte becomes three zero-padded digits plus "|", so 7 gives "007|". That is four
        // characters per byte, which is what the reserve of 59 * 4 counts.
        std::snprintf(group, sizeof group, "%03u|", static_cast<unsigned>(f.byte(n)));
        text += group;
    }
    return text;
}

std::string upload_address(std::string_view base, const DiagnoseFrame& f) {
    while (!base.empty() && (base.back() == '/' || base.back() == ' ')) base.remove_suffix(1);
    while (!base.empty() && base.front() == ' ') base.remove_prefix(1);
    // rfind at position 0 only matches at the start, so this tests whether base begins with the
    // scheme. A base that also holds a "?" or "#" is refused.
    const bool web = base.rfind("https://", 0) == 0 || base.rfind("http://", 0) == 0;
    if (!web || base.find_first_of("?#") != std::string_view::npos) return {};
    std::string address(base);
    address += upload_path;
    address += "?data=";
    address += upload_text(f);
    return address;
}

}  // namespace orbelle::diagnose
