/*
 * simulation_setup copies each slot's file state from the project and derives the stage table and
 * the driving-sound values from numbered configuration fields. load_simulation_sounds then fetches
 * buffers through a provider, but only for the slots these settings mark as having a file that is
 * not too large. So the settings come first and the loading after them.
 */
#include "core/simulation/simulation_setup.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/curves/project_stage_input.h"
#include "core/curves/stage_table.h"
#include "core/model/list_controls.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"

namespace orbelle {

namespace {

// A size that cannot be read, such as a missing file, counts as not too large.
bool file_too_large(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), ec);
    return !ec && size >= simulation_file_size_limit;
}

// Rounds half to even and clamps to a byte: 4.5 gives 4, 5.5 gives 6, 300 gives 255.
int byte_value(const std::string& text) {
    return static_cast<int>(std::clamp<std::int64_t>(round_half_even(decimal_value(text)), 0, 255));
}

}  // namespace

int drive2_neutral_for_pulse(double milliseconds) {
    // 1 ms maps to 1 and each further ms adds 255: 1.5 gives 128.5, rounded to even 128. 2 ms
    // gives 256, clamped to 255; 0.5 ms goes negative and becomes 0.
    const std::int64_t value = round_half_even((milliseconds - 1.0) * 255.0 + 1.0);
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255));
}

SimulationSetup simulation_setup(const Project& project) {
    SimulationSetup setup;
    SimulationSettings& s = setup.settings;
    for (int k = 1; k <= simulation_slot_count; ++k) {
        const SoundSlot& slot = project.sound(k);
        SimulationSlot& out = s.slots[static_cast<std::size_t>(k)];
        out.has_file = slot.has_file();
        out.path = slot.file;
        out.name = file_part(slot.file);
        out.mode = std::clamp(slot.mode, 0, 3);
        // Size is checked only for slots with a file, at the native form of the path.
        out.too_large = out.has_file && file_too_large(native_path(slot.file));
    }
    const StageTableResult table = fahrsoundtabelle(stage_table_input(project));
    // A failure is only noted; the partly filled table is still used.
    if (table.failure) setup.stage_table_failure = table.failure->description;
    s.stage_slots = table.table.slots;
    s.stage_divisors = table.table.divisors;
    s.neutral = table.table.neutral;
    s.dead_band = byte_value(project.field(10));
    s.decelerate_threshold = decimal_value(project.field(12));
    s.accelerate_threshold = decimal_value(project.field(13));
    s.brake_threshold = decimal_value(project.field(204));
    s.drive2_neutral = drive2_neutral_for_pulse(decimal_value(project.field(96)));
    s.drive2_dead_band = decimal_value(project.field(97));
    s.drive2_max_speed = decimal_value(project.field(98));
    s.drive2_follows_drive1 = project.list(ListControl::fahrsound_2) == 1;
    return setup;
}

SoundLoadResult load_simulation_sounds(const SimulationSettings& settings, const SampleProvider& provider,
                                       const std::function<bool(int, int)>& progress) {
    SoundLoadResult result;
    int total = 0;
    // total counts exactly the slots the second loop loads, so a complete load ends with done ==
    // total.
    for (int k = 1; k <= simulation_slot_count; ++k)
        if (settings.slots[k].has_file && !settings.slots[k].too_large) ++total;
    int done = 0;
    for (int k = 1; k <= simulation_slot_count; ++k) {
        const SimulationSlot& slot = settings.slots[static_cast<std::size_t>(k)];
        if (!slot.has_file || slot.too_large) continue;
        std::string error;
        // With no provider, the first loadable slot fails with an empty error.
        std::shared_ptr<const SampleBuffer> samples = provider ? provider(k, &error) : nullptr;
        if (!samples) {
            // Buffers fetched before the failure stay in result.sounds.
            result.failure = SoundLoadFailure{k, slot.path, error};
            return result;
        }
        result.sounds.buffers[static_cast<std::size_t>(k)] = std::move(samples);
        ++done;
        if (progress && !progress(done, total)) {
            result.cancelled = true;
            return result;
        }
    }
    return result;
}

}  // namespace orbelle
