/*
 * Builds a SampleProvider that captures each slot's native path and volume up front, so later
 * calls no longer need the project. Each call converts one slot's file through load_module_samples
 * and wraps the result in a shared buffer. A slot out of range or a failed load gives null.
 */
#include "core/simulation/module_samples.h"

#include <array>

#include "core/sounds/raw_conversion.h"
#include "core/text/paths.h"

namespace orbelle {

SampleProvider module_sample_provider(const Project& project, const TextLookup& text) {
    struct Source {
        std::string path;
        int volume = 100;
    };
    // Index 0 stays unused so slot numbers index the array directly.
    std::array<Source, simulation_slot_count + 1> sources{};
    for (int k = 1; k <= simulation_slot_count; ++k)
        sources[static_cast<std::size_t>(k)] = {native_path(project.sound(k).file), project.sound(k).volume};
    return [sources, text](int slot, std::string* error) -> std::shared_ptr<const SampleBuffer> {
        if (slot < 1 || slot > simulation_slot_count) return nullptr;
        const Source& s = sources[static_cast<std::size_t>(slot)];
        std::optional<std::vector<std::int16_t>> samples = load_module_samples(s.path, s.volume, error, text);
        if (!samples) return nullptr;
        return std::make_shared<const SampleBuffer>(std::move(*samples));
    };
}

}  // namespace orbelle
