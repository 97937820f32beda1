#pragma once
// A believable diagnose record for the module emulator: the throttle sweeps,
// the battery sags under load, outputs blink, and each test step (1 .. 12) is
// answered so that the test program can pass against the emulator.
#include <array>
#include <cstdint>

namespace orbelle::diagnose {

// The record at `seconds` since the emulated module started, answering the
// request's test step (0 .. 12). The live reply is 0x02 followed by the
// record's first 127 bytes.
std::array<std::uint8_t, 128> emulated_diagnose_record(double seconds, int test_step);

}  // namespace orbelle::diagnose
