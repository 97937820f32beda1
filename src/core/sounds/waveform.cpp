/*
 * Builds a small picture of a sound. read_waveform streams the converted samples once, folding
 * each one into the lowest and highest values of the column its index maps to. It also keeps the
 * first and last join_samples samples. The join vector holds the tail followed by the head, so
 * join_at marks where the end runs into the start. join_jump and join_step read only join and
 * join_at, and give 0 when either side of the join is empty.
 */
#include "core/sounds/waveform.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "core/sounds/raw_conversion.h"
#include "core/sounds/wav_check.h"

namespace orbelle {

// Dividing by 32768 makes a step from -32768 to 32767 come out just under 2.
double Waveform::join_jump() const {
    if (join_at == 0 || join_at >= join.size()) return 0.0;
    return std::abs(join[join_at] - join[join_at - 1]) / 32768.0;
}

double Waveform::join_step() const {
    if (join_at == 0 || join_at >= join.size()) return 0.0;
    // Starting at 1 means a flat sound divides by 1, not 0. The join's own step is skipped: with
    // other steps of 3 and 5 and a join step of 40, the result is 40 / 5 = 8.
    int largest = 1;
    for (std::size_t i = 1; i < join.size(); ++i)
        if (i != join_at) largest = std::max(largest, std::abs(join[i] - join[i - 1]));
    return std::abs(join[join_at] - join[join_at - 1]) / static_cast<double>(largest);
}

std::optional<Waveform> read_waveform(const std::string& wav_path, int columns, int join_samples) {
    const WavReadResult read = read_wav_info(wav_path);
    // A refused or unreadable file, or fewer than one column, gives nullopt.
    if (!read.info || columns < 1) return std::nullopt;
    Waveform wave;
    wave.samples = module_samples(*read.info);
    // A sound with no samples keeps no columns and an empty join.
    if (wave.samples == 0) return wave;
    const auto width = static_cast<std::uint64_t>(columns);
    // There are never more columns than samples, so each column gets at least one sample: 1000
    // columns over 300 samples gives 300.
    wave.columns.assign(static_cast<std::size_t>(std::min<std::uint64_t>(width, wave.samples)), {});
    // Lets low and high start from a column's first real sample instead of the zero default.
    std::vector<bool> touched(wave.columns.size(), false);
    // With the default of 441 and a 100-sample sound, both head and tail hold all 100 samples.
    const auto side = static_cast<std::size_t>(std::max(0, std::min<int>(join_samples, static_cast<int>(wave.samples))));
    std::vector<std::int16_t> head;
    std::deque<std::int16_t> tail;
    std::uint64_t index = 0;
    const ConversionResult result = convert_wav(wav_path, 100, [&](std::span<const std::int16_t> block) {
        for (const std::int16_t s : block) {
            if (index >= wave.samples) break;
            // With 300 samples and 100 columns, samples 0..2 go to column 0 and samples 297..299
            // to column 99.
            const auto column = static_cast<std::size_t>(index * wave.columns.size() / wave.samples);
            Waveform::Column& c = wave.columns[column];
            if (!touched[column]) {
                c.low = c.high = s;
                touched[column] = true;
            } else {
                c.low = std::min(c.low, s);
                c.high = std::max(c.high, s);
            }
            if (head.size() < side) head.push_back(s);
            tail.push_back(s);
            if (tail.size() > side) tail.pop_front();
            ++index;
        }
        return true;
    });
    // A failed conversion discards the partly filled columns.
    if (!result.ok) return std::nullopt;
    wave.join.assign(tail.begin(), tail.end());
    wave.join_at = wave.join.size();
    wave.join.insert(wave.join.end(), head.begin(), head.end());
    return wave;
}

}  // namespace orbelle
