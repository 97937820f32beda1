/*
 * apply_script_event turns one parsed script event into the matching SoundSimulation call.
 * render_drive steps the simulation tick by tick, applies every event due by a tick before
 * rendering it, and copies each tick's block into one buffer cut at the script's end sample.
 * wav_file_bytes puts a 44-byte little-endian RIFF header in front of the samples.
 */
#include "core/simulation/offline_render.h"

#include <algorithm>
#include <array>

namespace orbelle {

void apply_script_event(SoundSimulation& sim, const ScriptEvent& event) {
    const SimulationView& v = sim.view();
    switch (event.action) {
        case ScriptAction::drive_on:
        case ScriptAction::drive_off: {
            // The script says on or off, but the simulation only toggles, so the toggle happens
            // only when the state differs: "on 1" with drive 1 already on does nothing.
            const bool on = event.target == 1 ? v.drive1_on : v.drive2_on;
            if (on != (event.action == ScriptAction::drive_on)) sim.toggle_drive(event.target);
            break;
        }
        case ScriptAction::slider: {
            // A value of -1 stands for the neutral position of that slider.
            const int neutral = event.target == 1 ? sim.settings().neutral : sim.settings().drive2_neutral;
            sim.move_slider(event.target, event.value < 0 ? neutral : event.value);
            break;
        }
        case ScriptAction::press: sim.press_button(event.target); break;
        case ScriptAction::release: sim.release_button(event.target); break;
        case ScriptAction::key_down: sim.key_down(event.key); break;
        case ScriptAction::key_up: sim.key_up(event.key); break;
    }
}

RenderedDrive render_drive(SoundSimulation& sim, const DriveScript& script, const std::function<bool(double)>& progress) {
    RenderedDrive out;
    const std::int64_t total = std::max<std::int64_t>(0, script.end_sample);
    out.samples.resize(static_cast<std::size_t>(total));
    std::array<std::int16_t, samples_per_tick> block{};
    std::size_t next_event = 0;
    constexpr std::int64_t ticks_per_second = 1000 / simulation_tick_ms;
    for (std::int64_t tick = 0, written = 0; written < total; ++tick) {
        // Events are in time order, so one running index suffices; every event with tick at or
        // before this one takes effect before the tick renders.
        while (next_event < script.events.size() && script.events[next_event].tick <= tick)
            apply_script_event(sim, script.events[next_event++]);
        sim.tick_and_render(block);
        // The last tick may copy only the remainder when the end sample is not a whole number of
        // ticks.
        const std::int64_t n = std::min<std::int64_t>(samples_per_tick, total - written);
        std::copy_n(block.begin(), n, out.samples.begin() + written);
        written += n;
        for (SimulationMessage& m : sim.take_messages()) out.messages.push_back(std::move(m));
        // Checked on tick 0 and then once per simulated second. total is above 0 here because the
        // loop only runs while written < total. A cancel keeps just the samples written so far.
        if (progress && tick % ticks_per_second == 0 && !progress(static_cast<double>(written) / total)) {
            out.cancelled = true;
            out.samples.resize(static_cast<std::size_t>(written));
            return out;
        }
    }
    return out;
}

std::string wav_file_bytes(std::span<const std::int16_t> samples, int sample_rate) {
    std::string bytes;
    const auto u32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const auto u16 = [&bytes](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xff);
        bytes += static_cast<char>(v >> 8);
    };
    // Two bytes a sample; the RIFF size 36 + data counts everything after the first 8 bytes.
    const std::uint32_t data_size = static_cast<std::uint32_t>(samples.size() * 2);
    bytes.reserve(44 + data_size);
    bytes += "RIFF";
    u32(36 + data_size);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sample_rate));
    // Byte rate is rate * 2, followed by a block align of 2 and 16 bits a sample.
    u32(static_cast<std::uint32_t>(sample_rate) * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(data_size);
    // The cast keeps the two's-complement bits of negative samples.
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    return bytes;
}

}  // namespace orbelle
