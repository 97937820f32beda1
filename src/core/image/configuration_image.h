#pragma once
// The 2560-byte configuration image ("config.cfg"): byte n is configuration
// value CV n. It is always built anew from the project and never read back.
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "core/model/project.h"

namespace orbelle {

inline constexpr int configuration_image_size = 2560;
using ConfigurationImage = std::array<std::uint8_t, configuration_image_size>;

// State codes of the build steps, shown after "State: " when a build fails.
namespace image_state {
inline constexpr int sequences = 100;
inline constexpr int header_and_values = 101;
inline constexpr int tables = 102;
inline constexpr int multiswitch = 103;
inline constexpr int stage_table = 104;
inline constexpr int sound_slots = 105;
inline constexpr int channel_use = 106;
}  // namespace image_state

// A value that cannot be stored ends the build; the caller writes nothing.
struct ImageBuildError {
    int state_code = 0;
    int cv = -1;  // the configuration value that could not be written, -1 when none
    std::string message;
    bool operator==(const ImageBuildError&) const = default;
};

class ImageBuildResult {
public:
    ImageBuildResult(const ConfigurationImage& image) : value_(image) {}
    ImageBuildResult(ImageBuildError error) : value_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<ConfigurationImage>(value_); }
    // Only when ok().
    const ConfigurationImage& image() const { return std::get<ConfigurationImage>(value_); }
    // Only when !ok().
    const ImageBuildError& error() const { return std::get<ImageBuildError>(value_); }

private:
    std::variant<ConfigurationImage, ImageBuildError> value_;
};

// Builds the image from the project in the module's fixed order (later steps
// overwrite bytes of earlier ones). Never changes the project.
ImageBuildResult build_configuration_image(const Project& project);

}  // namespace orbelle
