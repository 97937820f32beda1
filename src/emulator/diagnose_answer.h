#pragma once
// The emulator's answer to a diagnose request: 128 bytes that change over
// time the way a running model's would (throttle sweeping, outputs blinking).
#include <cstdint>
#include <string>

namespace orbelle::emulator {

std::string diagnose_answer(double seconds_running, std::uint8_t test_step);

}  // namespace orbelle::emulator
