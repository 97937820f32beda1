#pragma once
// A sound as the module plays it (one channel, 44100 Hz), drawn small: the
// lowest and highest sample of each picture column, and the samples around the
// loop join (the end running into the start) one by one, where a click shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbelle {

struct Waveform {
    struct Column {
        std::int16_t low = 0;
        std::int16_t high = 0;
    };
    std::vector<Column> columns;
    // The last samples of the sound followed by its first ones; the join lies
    // between join[join_at - 1] and join[join_at].
    std::vector<std::int16_t> join;
    std::size_t join_at = 0;
    std::uint32_t samples = 0;  // samples the module plays

    // The step at the join against the largest step between neighbouring
    // samples next to it (> 1: the join jumps more than the sound itself does).
    double join_step() const;
    // The jump at the join in full-scale units (0 .. 2).
    double join_jump() const;
};

// The waveform of a WAV file the module takes; nullopt when the file is
// refused or unreadable. `join_samples` samples from each side of the join.
std::optional<Waveform> read_waveform(const std::string& wav_path, int columns, int join_samples = 441);

}  // namespace orbelle
