#include "core/diagnose/emulated_record.h"

#include <algorithm>
#include <cmath>

#include "core/diagnose/diagnose_frame.h"

namespace orbelle::diagnose {

namespace {

std::uint8_t clamp_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// A triangle wave from 0 to 1 and back over `period` seconds.
double triangle(double t, double period) {
    const double phase = std::fmod(t, period) / period;
    return phase < 0.5 ? 2 * phase : 2 - 2 * phase;
}

}  // namespace

std::array<std::uint8_t, 128> emulated_diagnose_record(double seconds, int test_step) {
    std::array<std::uint8_t, 128> rec{};
    // Frame byte n of the record lives at rec[n - 2].
    const auto set = [&rec](int n, std::uint8_t v) { rec[static_cast<std::size_t>(n - 2)] = v; };
    const double t = std::max(0.0, seconds);
    test_step = std::clamp(test_step, 0, 12);

    set(field::firmware_first, '1');
    set(field::firmware_second, '6');
    set(field::firmware_second + 1, '0');
    set(field::firmware_second + 2, 'b');
    set(field::flags_inputs, 0x01);       // receiver inputs
    set(field::flags_twb3, 0x01);         // expansion module present

    // Throttle: a slow sweep from 1.0 to 2.0 ms that rests on neutral at both ends of the loop.
    const double sweep = triangle(t, 10.0);
    double throttle_ms = 1.0 + sweep;
    if (std::fabs(throttle_ms - 1.5) < 0.08) throttle_ms = 1.5;
    set(field::channel1_pulse, clamp_byte((throttle_ms - pulse_base_ms) / pulse_step_ms));
    const double load = std::fabs(throttle_ms - 1.5) * 2;  // 0 .. 1
    const int speed = static_cast<int>(std::lround(load * 100));
    set(field::speed, static_cast<std::uint8_t>(speed));
    set(field::speed_row_first, static_cast<std::uint8_t>(speed));
    set(field::stage_position, clamp_byte(load * 255));
    set(field::hysteresis, 3);
    set(field::sound1, speed > 0 ? static_cast<std::uint8_t>(2 + speed / 20) : 1);

    // Battery: 12.6 V, sagging under load and slowly over the run.
    const double volts = 12.6 - 0.9 * load - 0.4 * triangle(t, 600.0);
    set(field::battery, clamp_byte(volts / battery_step_volts));
    set(field::current, clamp_byte((0.3 + 4.5 * load) / current_step_amps));
    set(field::twb3_current, clamp_byte((0.1 + 0.2 * triangle(t, 3.0)) / current_step_amps));
    set(field::volume, 8);  // 100 %

    // Channels 2 .. 4 and 5 .. 10 swing with their switch positions.
    for (int k = 0; k < 3; ++k) {
        const double v = 100 * std::sin(t * (0.7 + 0.3 * k));
        set(field::channel2_signed + k, static_cast<std::uint8_t>(static_cast<int>(std::lround(v)) & 0xFF));
        const int position = test_step > 0 ? (test_step + k) % 5 : (v > 60 ? 1 : v < -60 ? 2 : 0);
        set(field::position2 + k, static_cast<std::uint8_t>(position));
    }
    for (int k = 0; k < 6; ++k) {
        const double v = 90 * std::sin(t * 0.5 + k);
        set(field::channel5_signed + k, static_cast<std::uint8_t>(static_cast<int>(std::lround(v)) & 0xFF));
        set(field::position5 + k, static_cast<std::uint8_t>(v > 60 ? 1 : v < -60 ? 2 : 0));
    }

    // Analog inputs wander; in a test step one of them is pulled to ground.
    for (int k = 0; k < 4; ++k) {
        std::uint8_t v = clamp_byte(128 + 100 * std::sin(t * 0.3 + k));
        if (test_step > 0 && (test_step - 1) % 4 == k) v = 0;
        set(field::analog_first + k, v);
    }
    // The trimmer runs from one end to the other over the test steps.
    set(field::trimmer, test_step > 0 ? clamp_byte((test_step - 1) * 255.0 / 11.0) : clamp_byte(127 + 60 * std::sin(t * 0.1)));

    // Switch inputs: a set bit means open. The driving-sound input closes every
    // few seconds and on test steps 5 and 6.
    const bool driving_closed = (static_cast<long>(t) % 8 < 2) || test_step == 5 || test_step == 6;
    set(field::switches_a, static_cast<std::uint8_t>(driving_closed ? 0x10 : 0x14));
    set(field::switches_b, 0x38);

    // Outputs: indicators and beacons blink; a test step switches its own output on.
    const int blink = static_cast<int>(t * 2);
    for (int k = 0; k < 12; ++k) {
        bool on = k < 2 ? true : ((blink + k) % 4) < 2 && (k % 3 != 0);
        if (test_step > 0) on = (k + 1 == test_step);
        set(field::output_first + k, on ? 1 : 0);
    }
    for (int k = 0; k < 10; ++k) set(field::output13 + k, ((blink + k) % 6) < 2 ? 1 : 0);

    set(field::sound2, static_cast<std::uint8_t>(blink % 10 < 3 ? 40 : 0));
    set(field::sound2 + 1, 0);
    set(field::sound2 + 2, 0);
    for (int n = field::multiswitch_first; n < field::multiswitch_first + 20; ++n) set(n, 127);
    return rec;
}

}  // namespace orbelle::diagnose
