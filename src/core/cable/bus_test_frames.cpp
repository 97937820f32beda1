/*
 * Builds the fixed-layout frames that the bus test windows send and the status text for a DuverIRO
 * frame. Bytes not set stay zero.
 */
#include "core/cable/bus_test_frames.h"

#include <algorithm>

namespace orbelle::cable {

std::array<std::uint8_t, 13> duveriro_frame(const DuverIroState& state) {
    std::array<std::uint8_t, 13> f{};
    f[0] = 0xAB;
    f[2] = state.speed;
    // Volume is clamped at 88 before the subtraction: volume 30 gives 58, and volume 100 gives 0.
    f[8] = static_cast<std::uint8_t>(duveriro_volume_max - std::min<int>(state.volume, duveriro_volume_max));
    f[9] = state.function;
    f[10] = state.on;
    unsigned sum = 0;
    for (int i = 0; i < 12; ++i) sum += f[static_cast<std::size_t>(i)];
    // The checksum is the sum of bytes 0 to 11, modulo 256.
    f[12] = static_cast<std::uint8_t>(sum % 256);
    return f;
}

std::string duveriro_status(const std::array<std::uint8_t, 13>& f) {
    return "Speed: " + std::to_string(f[2]) + "\r\nVolume: " + std::to_string(f[8]) + "\r\nFunktion: " +
           std::to_string(f[9]) + " " + std::to_string(f[10]) + "\r\nChksum: " + std::to_string(f[12]);
}

std::array<std::uint8_t, 25> sbus_test_frame() {
    // The other 19 bytes are value-initialised to zero.
    return {0xF0, 0xFF, 0x20, 0x07, 0xFF, 0x80};
}

}  // namespace orbelle::cable
