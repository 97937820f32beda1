#pragma once

namespace orbelle {

// The module's operating mode as the mode options of the configuration pages
// choose it, in the order of the option group ("Analogbetrieb" = 0 ..).
// `dmv` is the digital mode with a DMV speed controller; `ruroriruvire` sets the
// same mode flags as `dmv` and differs only in the image.
enum class OperatingMode { analog = 0, digital = 1, mix = 2, dmv = 3, ruroriruvire = 4 };

inline constexpr int operating_mode_count = 5;

// The mode flags other windows test (`mode_analog` .. `mode_dmv`).
struct ModeFlags {
    bool analog = false;
    bool digital = false;
    bool mix = false;
    bool dmv = false;
};

constexpr ModeFlags mode_flags(OperatingMode mode) {
    switch (mode) {
        case OperatingMode::analog: return {true, false, false, false};
        case OperatingMode::digital: return {false, true, false, false};
        case OperatingMode::mix: return {false, true, true, false};
        case OperatingMode::dmv:
        case OperatingMode::ruroriruvire: return {false, true, false, true};
    }
    return {};
}

// How CV4 and CV472 encode the mode in the image. The project file writes
// these bits differently (CV4 value 1 only for digital and mix).
struct ModeBits {
    bool cv4_not_analog = false;  // CV4 value 1
    bool cv4_mix = false;         // CV4 value 2
    bool cv472_dmv = false;       // CV472 value 4: DMV or rurorIRUVIRE
    bool cv472_ruror = false;     // CV472 value 64
};

constexpr ModeBits mode_bits(OperatingMode mode) {
    return {mode != OperatingMode::analog, mode == OperatingMode::mix,
            mode == OperatingMode::dmv || mode == OperatingMode::ruroriruvire, mode == OperatingMode::ruroriruvire};
}

}  // namespace orbelle
