#pragma once
// Converting a WAV file into the module's raw format: signed 16-bit samples,
// least significant byte first, one channel, 44100 samples per second, no
// header. The file is read in blocks of 5 120 000 bytes, so memory stays the
// same whatever the size of the file.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/sounds/wav_check.h"

namespace orbelle {

inline constexpr std::size_t conversion_block_bytes = 5120000;

// Source format -> conversion mode 1..8 (8/16 bit, 1/2 channels, 22050/44100 Hz);
// 0 for a format the module cannot take.
int conversion_mode(const WavInfo& info);

// Mean of two samples, rounded to the nearest whole number, halves to even.
constexpr std::int32_t sample_mean(std::int32_t a, std::int32_t b) {
    const std::int32_t sum = a + b;
    const std::int32_t half = sum >> 1;  // floor
    return half + (sum & half & 1);
}

// Before each block: its number (from 0) and the block count (whole part of
// data size / 5 120 000, plus 1).
using BlockProgress = std::function<void(std::uint32_t block, std::uint32_t block_count)>;

// Receives the converted samples block by block; false stops the conversion.
using SampleSink = std::function<bool(std::span<const std::int16_t> samples)>;

struct ConversionResult {
    bool ok = false;
    std::uint32_t samples = 0;        // samples delivered: always module_samples() of the file
    std::uint64_t clipped = 0;        // samples the volume pushed beyond the 16-bit range
    std::uint32_t data_size = 0;      // source data bytes
    int error_number = 0;             // 53, 61, 70, 75 ... as the program reports errors
    std::string error;                // what went wrong, naming the file
    WavReadResult refusal;            // set when the file was refused (it changed since the check)
    // The clip share as the warning gives it: clipped / data bytes x 100.
    double clip_percent() const { return data_size ? static_cast<double>(clipped) / data_size * 100.0 : 0.0; }
    // More than 20 % clipped: the warning is due.
    bool clip_warning() const { return clip_percent() > 20.0; }
};

// Converts the WAV file at `wav_path` (a path of this platform) with the volume
// factor volume_percent / 100 and hands the samples to `sink`. Exactly
// module_samples() samples are delivered: a partial last frame is made up by
// repeating the last sample, so the raw file and sounds.cfg always agree.
ConversionResult convert_wav(const std::string& wav_path, int volume_percent, const SampleSink& sink,
                             const BlockProgress& progress = {});

// Converts into the raw file `raw_path`. A conversion that fails leaves no file
// at raw_path.
ConversionResult convert_wav_to_raw(const std::string& wav_path, const std::string& raw_path, int volume_percent,
                                    const BlockProgress& progress = {});

// The samples the raw file of this WAV file would hold, in memory (for the
// sound simulation). nullopt when it cannot be read or converted; *error
// (when given) then receives the message the check would show, from `text`
// when given, otherwise a short English one naming the file.
std::optional<std::vector<std::int16_t>> load_module_samples(const std::string& wav_path, int volume_percent,
                                                             std::string* error, const TextLookup& text = {});

// The clipping warning (title text 335) for a file name.
Message clip_warning_message(const ConversionResult& result, const std::string& file_name, const TextLookup& text);

}  // namespace orbelle
