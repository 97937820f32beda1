/*
 * Holds the only write path into the image: every writer checks the CV and the value before it
 * stores, and a failed check throws ImageBuildFailure with the state code last given to set_state,
 * the CV and a message. No byte is written when a value check fails.
 */
#include "core/image/image_writer.h"

#include <cmath>

#include "core/text/numbers.h"

namespace orbelle::image_detail {

// The index check runs before the reference is made, so no write lands outside the array.
std::uint8_t& ImageWriter::byte(int cv) {
    // Every caller names a fixed configuration value; a bad one is a program error.
    if (cv < 0 || cv >= configuration_image_size) fail(cv, "CV " + std::to_string(cv) + " lies outside the image.");
    return image_[static_cast<std::size_t>(cv)];
}

std::uint8_t ImageWriter::at(int cv) const {
    if (cv < 0 || cv >= configuration_image_size) fail(cv, "CV " + std::to_string(cv) + " lies outside the image.");
    return image_[static_cast<std::size_t>(cv)];
}

void ImageWriter::put_byte(int cv, std::int64_t value) {
    if (value < 0 || value > 255)
        fail(cv, "CV " + std::to_string(cv) + " cannot hold the value " + std::to_string(value) + " (0 - 255).");
    byte(cv) = static_cast<std::uint8_t>(value);
}

void ImageWriter::put_rounded(int cv, double value) {
    if (!std::isfinite(value)) fail(cv, "CV " + std::to_string(cv) + " has no number to store.");
    // Halves go to the even neighbour: 2.5 stores 2 and 3.5 stores 4; a NaN or an infinity fails,
    // and so does a rounded value outside 0..255.
    put_byte(cv, round_half_even(value));
}

void ImageWriter::put_signed(int cv, std::int64_t value) {
    if (value < -128 || value > 127)
        fail(cv, "CV " + std::to_string(cv) + " cannot hold the value " + std::to_string(value) + " (-128 - 127).");
    // Negative values are stored in two's complement: -1 becomes 255, -128 becomes 128.
    byte(cv) = static_cast<std::uint8_t>(value < 0 ? value + 256 : value);
}

void ImageWriter::put_word(int cv, std::int64_t value) {
    if (value < 0 || value > 65535)
        fail(cv, "CV " + std::to_string(cv) + " and CV " + std::to_string(cv + 1) + " cannot hold the value " +
                     std::to_string(value) + " (0 - 65535).");
    // High byte first: 1000 stores 3 in cv and 232 in cv + 1.
    byte(cv) = static_cast<std::uint8_t>(value / 256);
    byte(cv + 1) = static_cast<std::uint8_t>(value % 256);
}

void ImageWriter::set_bit(int cv, int bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    std::uint8_t& b = byte(cv);
    // Only the masked bit changes; the byte's other bits keep what earlier steps wrote.
    b = on ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

void ImageWriter::fail(int cv, std::string message) const {
    throw ImageBuildFailure{ImageBuildError{state_, cv, std::move(message)}};
}

}  // namespace orbelle::image_detail
