#pragma once
// Renders a scripted drive without a sound card, tick by tick, into 16-bit
// samples, and writes them as a WAV file.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/simulation/drive_script.h"
#include "core/simulation/sound_simulation.h"

namespace orbelle {

struct RenderedDrive {
    std::vector<std::int16_t> samples;        // 44100 a second, mono
    std::vector<SimulationMessage> messages;  // what the window would have shown meanwhile
    bool cancelled = false;
};

// Plays the script on sim from its current state. progress(fraction) is called
// about every simulated second; returning false stops the render.
RenderedDrive render_drive(SoundSimulation& sim, const DriveScript& script,
                           const std::function<bool(double)>& progress = {});

// Applies one scripted event to the simulation.
void apply_script_event(SoundSimulation& sim, const ScriptEvent& event);

// A RIFF WAV file of 16-bit mono samples.
std::string wav_file_bytes(std::span<const std::int16_t> samples, int sample_rate = simulation_sample_rate);

}  // namespace orbelle
