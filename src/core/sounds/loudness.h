#pragma once
// Loudness of a sound: integrated loudness after EBU R128 (libebur128) and the
// true peak, and the volumes that make several slots play equally loud on the
// module.
#include <cstdint>
#include <string>
#include <vector>

#include "core/sounds/audio_import.h"

namespace orbelle {

struct LoudnessResult {
    AudioImportError error = AudioImportError::none;  // unavailable, cannot_open or cannot_read
    std::string detail;
    double integrated_lufs = 0.0;  // -infinity for silence
    double true_peak_dbtp = 0.0;   // -infinity for silence

    bool ok() const { return error == AudioImportError::none; }
};

// Measures a file that libsndfile reads.
LoudnessResult measure_loudness(const std::string& path);

// A loudness or peak with one decimal and the given separator ("-23.0",
// "-23,0"); "-inf" for silence.
std::string loudness_text(double value, char decimal_separator);

// The module's volume range in percent.
inline constexpr int sound_volume_min = 10;
inline constexpr int sound_volume_max = 300;

struct LoudnessMatchSlot {
    int slot = 0;
    double integrated_lufs = 0.0;
    double true_peak_dbtp = 0.0;
    int volume = 100;  // the volume now
};

struct LoudnessMatchOutcome {
    enum class Kind {
        reached,
        range,    // the volume range ends before the target
        clips,    // louder would clip on the module
        silent,   // nothing to measure
    };
    int slot = 0;
    int volume = 100;       // the new volume (the old one for a silent slot)
    double lufs_after = 0;  // how loud it plays with the new volume
    Kind kind = Kind::reached;
};

struct LoudnessMatch {
    double target_lufs = 0.0;
    std::vector<LoudnessMatchOutcome> slots;  // in the order given
};

// Volumes that bring every slot to one loudness: the middle (median) of how
// loud they play now. A slot that would need a volume outside the module's
// range, or so loud that its peaks clip, gets the nearest volume that is
// allowed and is marked.
LoudnessMatch match_loudness(const std::vector<LoudnessMatchSlot>& slots);

}  // namespace orbelle
