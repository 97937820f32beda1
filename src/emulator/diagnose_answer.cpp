#include "emulator/diagnose_answer.h"

#include <cmath>

namespace orbelle::emulator {

std::string diagnose_answer(double seconds_running, std::uint8_t test_step) {
    std::string record(128, '\0');
    record[0] = 0x02;
    record[1] = static_cast<char>(test_step);
    // Throttle sweeps over 10 s, a blinker toggles every half second, the
    // seconds counter runs on: enough life for the display to show change.
    const double phase = std::fmod(seconds_running, 10.0) / 10.0;
    const int throttle = static_cast<int>(std::lround(127.5 + 127.5 * std::sin(phase * 2 * 3.14159265358979)));
    record[2] = static_cast<char>(throttle);
    record[3] = static_cast<char>(static_cast<int>(seconds_running * 2) % 2 ? 0xFF : 0x00);
    const auto counter = static_cast<std::uint32_t>(seconds_running * 10);
    for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<char>((counter >> (24 - 8 * i)) & 0xFF);
    for (int i = 8; i < 128; ++i) record[static_cast<std::size_t>(i)] = static_cast<char>((i * 7 + counter) & 0xFF);
    return record;
}

}  // namespace orbelle::emulator
