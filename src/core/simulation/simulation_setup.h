#pragma once
// What the sound simulation takes from a project: per sound slot whether it has
// a file and its play mode, the driving-sound stage table and the few values of
// the configuration that steer the two driving sounds; and the samples of every
// slot, fetched through a provider so that tests can hand in synthetic sounds.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/model/project.h"
#include "core/simulation/mixer.h"

namespace orbelle {

inline constexpr int simulation_slot_count = 163;
// Files of this size or larger get no buffer (the simulation keeps every sound in memory).
inline constexpr std::uintmax_t simulation_file_size_limit = 160'000'001;
// The module plays its raw sounds at this rate.
inline constexpr int simulation_sample_rate = 44100;

struct SimulationSlot {
    bool has_file = false;   // a file is assigned to the slot
    bool too_large = false;  // 160 000 001 bytes or more: no buffer
    std::string path;
    std::string name;        // the file's name, as the labels show it
    int mode = 0;            // play mode 0..3
};

struct SimulationSettings {
    std::array<SimulationSlot, simulation_slot_count + 1> slots{};  // index 1..163
    std::array<std::uint8_t, 256> stage_slots{};     // CV1024 + s
    std::array<std::uint8_t, 256> stage_divisors{};  // CV1280 + s, 112 = unchanged pitch
    int neutral = 127;                // CV44, centre of slider 1
    int dead_band = 5;                // CV10, neutral window of slider 1
    double decelerate_threshold = 0;  // field 12
    double accelerate_threshold = 0;  // field 13
    double brake_threshold = 0;       // field 204
    int drive2_neutral = 128;         // from the neutral pulse of field 96
    double drive2_dead_band = 0;      // field 97
    double drive2_max_speed = 100;    // field 98, percent
    bool drive2_follows_drive1 = false;  // driving sound 2 on the channel of driving sound 1

    bool has_file(int slot) const { return slot >= 1 && slot <= simulation_slot_count && slots[slot].has_file; }
};

struct SimulationSetup {
    SimulationSettings settings;
    // Set when the stage table could not be computed completely.
    std::optional<std::string> stage_table_failure;
};

// Reads the project as the simulation window does when it opens. The stage
// table is computed anew from the stage fields.
SimulationSetup simulation_setup(const Project& project);

// Neutral position of slider 2 for a neutral pulse in milliseconds (1,50 gives 128),
// kept within the slider's range 0..255.
int drive2_neutral_for_pulse(double milliseconds);

// The samples of one slot. Returns null and sets *error when the file cannot be read.
using SampleProvider = std::function<std::shared_ptr<const SampleBuffer>(int slot, std::string* error)>;

struct SimulationSounds {
    std::array<std::shared_ptr<const SampleBuffer>, simulation_slot_count + 1> buffers{};
};

struct SoundLoadFailure {
    int slot = 0;
    std::string path;
    std::string error;
};

// Fetches the samples of every slot with a file that is not too large. Stops at
// the first failure. progress(done, total) is called after each slot; when it
// returns false the loading stops and the result has no failure but is incomplete.
struct SoundLoadResult {
    SimulationSounds sounds;
    std::optional<SoundLoadFailure> failure;
    bool cancelled = false;
};
SoundLoadResult load_simulation_sounds(const SimulationSettings& settings, const SampleProvider& provider,
                                       const std::function<bool(int, int)>& progress = {});

}  // namespace orbelle
