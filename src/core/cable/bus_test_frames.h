#pragma once
// Frames of the two bus test windows: the 13-byte DuverIRO controller frame
// and the one 25-byte S.BUS frame.
#include <array>
#include <cstdint>
#include <string>

namespace orbelle::cable {

struct DuverIroState {
    std::uint8_t speed = 0;   // speed slider
    std::uint8_t volume = 0;  // volume slider; the frame carries 88 - volume
    std::uint8_t function = 0;  // pending function event, 0 for none
    std::uint8_t on = 0;        // 1 = on, 0 = off for the pending event
};

inline constexpr int duveriro_volume_max = 88;  // keeps 88 - volume within a byte

std::array<std::uint8_t, 13> duveriro_frame(const DuverIroState& state);
// The four status lines the window shows after a send.
std::string duveriro_status(const std::array<std::uint8_t, 13>& frame);

std::array<std::uint8_t, 25> sbus_test_frame();

}  // namespace orbelle::cable
