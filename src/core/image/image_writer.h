#pragma once
// Checked writes into the configuration image while it is built. A value that
// does not fit ends the build by throwing ImageBuildFailure, which
// build_configuration_image turns into its error result.
#include <cstdint>
#include <string>

#include "core/image/configuration_image.h"

namespace orbelle::image_detail {

struct ImageBuildFailure {
    ImageBuildError error;
};

class ImageWriter {
public:
    explicit ImageWriter(ConfigurationImage& image) : image_(image) {}

    void set_state(int code) { state_ = code; }
    int state() const { return state_; }

    // One unsigned byte, 0..255.
    void put_byte(int cv, std::int64_t value);
    // Rounded to the nearest integer (halves to even), then one unsigned byte.
    void put_rounded(int cv, double value);
    // A signed value -128..127 as its two's complement byte.
    void put_signed(int cv, std::int64_t value);
    // 16 bits, 0..65535, high byte at cv and low byte at cv + 1.
    void put_word(int cv, std::int64_t value);
    void set_bit(int cv, int bit, bool on);

    std::uint8_t at(int cv) const;

    [[noreturn]] void fail(int cv, std::string message) const;

private:
    std::uint8_t& byte(int cv);

    ConfigurationImage& image_;
    int state_ = 0;
};

}  // namespace orbelle::image_detail
