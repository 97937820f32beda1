#pragma once
// Helpers of the configuration image tests.
#include <gtest/gtest.h>

#include <string>

#include "core/image/configuration_image.h"
#include "core/model/project.h"

namespace orbelle::testing_support {

// Nothing ticked, every option button and list at its first entry and every
// number 0, except for the values whose conversion needs more: the channel
// thresholds (set by the curve editor, never 0) and the maximum speed of
// driving sound 2 (stored as percent - 60).
inline Project zero_project() {
    Project p;
    for (int channel = 2; channel <= prop_channel_count; ++channel) {
        const int cv = prop_threshold_cv(channel);
        p.set_field(cv, "60");
        p.set_field(cv + 1, "20");
        p.set_field(cv + 2, "20");
        p.set_field(cv + 3, "60");
    }
    p.set_field(98, "60");
    return p;
}

inline ConfigurationImage built(const Project& p) {
    const ImageBuildResult result = build_configuration_image(p);
    if (!result.ok()) {
        ADD_FAILURE() << "build failed at state " << result.error().state_code << ": " << result.error().message;
        return ConfigurationImage{};
    }
    return result.image();
}

inline int cv(const ConfigurationImage& image, int n) { return image[static_cast<std::size_t>(n)]; }

inline FunctionSlot& slot(Project& p, int k) { return p.functions[static_cast<std::size_t>(k)]; }

}  // namespace orbelle::testing_support
