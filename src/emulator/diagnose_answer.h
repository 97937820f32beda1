#pragma once
// The emulator's answer to a diagnose request: the echo 0x02 and 127 bytes of
// a record that changes over time the way a running model's would (throttle
// sweeping, battery sagging, outputs blinking, test steps answered), or the
// records of a recorded file replayed one every 0.1 s.
#include <cstdint>
#include <string>

namespace orbelle::emulator {

// replay_file empty: emulated records; otherwise the file's records in a loop
// (an unreadable or empty file falls back to emulated records).
std::string diagnose_answer(double seconds_running, std::uint8_t test_step, const std::string& replay_file = {});

}  // namespace orbelle::emulator
