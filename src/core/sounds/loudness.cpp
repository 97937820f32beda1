/*
 * Measures a file's integrated loudness and true peak by feeding the frames from Reader into
 * libebur128. measure_loudness needs the table from audio_api(). A build without the audio
 * libraries reports unavailable instead. match_loudness works only on measured numbers and turns
 * them into per-slot volumes. loudness_text formats either value for display.
 */
#include "core/sounds/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/sounds/audio_reader.h"

namespace orbelle {

namespace {

// Negative infinity marks silence, both for loudness and for peak.
constexpr double silence = -std::numeric_limits<double>::infinity();

// The loudness a slot plays with at `volume` percent.
double played_lufs(double lufs, int volume) { return lufs + 20.0 * std::log10(volume / 100.0); }

}  // namespace

#ifndef ORBELLE_AUDIO_LIBS

LoudnessResult measure_loudness(const std::string&) {
    LoudnessResult result;
    result.error = AudioImportError::unavailable;
    return result;
}

#else

LoudnessResult measure_loudness(const std::string& path) {
    LoudnessResult result;
    const audio::AudioApi* api = audio::audio_api();
    if (api == nullptr) {
        result.error = AudioImportError::unavailable;
        return result;
    }
    audio::Reader reader(*api, path);
    if (!reader.ok()) {
        result.error = AudioImportError::cannot_open;
        result.detail = reader.error();
        return result;
    }
    const AudioSourceInfo& info = reader.info();
    // One meter state for the file's channel count and rate; integrated mode gives the global
    // loudness, true-peak mode the per-channel peaks.
    ebur128_state* state = api->ebur128_init(static_cast<unsigned>(info.channels), info.rate,
                                             EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    // No state was created, so there is nothing to destroy.
    if (state == nullptr) {
        result.error = AudioImportError::cannot_read;
        result.detail = "loudness meter";
        return result;
    }
    std::vector<float> buffer;
    // Reads 16384-frame blocks until read returns 0, which happens at the end and also on a read
    // error; failed() below tells the two apart.
    while (const std::size_t frames = reader.read(buffer, 16384))
        api->ebur128_add_frames_float(state, buffer.data(), frames);
    if (reader.failed()) {
        // The state is destroyed on this path too, so it does not leak.
        api->ebur128_destroy(&state);
        result.error = AudioImportError::cannot_read;
        result.detail = reader.error();
        return result;
    }
    double lufs = silence;
    // Too little or only silent audio gives no finite loudness, and that is mapped to silence.
    if (api->ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) lufs = silence;
    double peak = 0.0;
    // The overall peak is the largest of the channel peaks; a channel whose query fails is
    // skipped.
    for (unsigned c = 0; c < static_cast<unsigned>(info.channels); ++c) {
        double channel_peak = 0.0;
        if (api->ebur128_true_peak(state, c, &channel_peak) == EBUR128_SUCCESS) peak = std::max(peak, channel_peak);
    }
    api->ebur128_destroy(&state);
    result.integrated_lufs = lufs;
    // Linear peak to dBTP: 0.5 gives about -6.02; a zero peak gives -inf.
    result.true_peak_dbtp = peak > 0.0 ? 20.0 * std::log10(peak) : silence;
    return result;
}

#endif

std::string loudness_text(double value, char decimal_separator) {
    if (!std::isfinite(value)) return "-inf";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    std::string text = buffer;
    // A small negative such as -0.04 prints as "-0.0" and is shown as "0.0".
    if (text == "-0.0") text = "0.0";
    for (char& c : text)
        if (c == '.') c = decimal_separator;
    return text;
}

LoudnessMatch match_loudness(const std::vector<LoudnessMatchSlot>& slots) {
    LoudnessMatch match;
    std::vector<double> now;
    for (const LoudnessMatchSlot& s : slots)
        if (std::isfinite(s.integrated_lufs)) now.push_back(played_lufs(s.integrated_lufs, s.volume));
    if (!now.empty()) {
        std::sort(now.begin(), now.end());
        const std::size_t mid = now.size() / 2;
        // The median: for -20, -18, -16 and -14 the two middle values give (-18 + -16) / 2 = -17.
        match.target_lufs = now.size() % 2 ? now[mid] : (now[mid - 1] + now[mid]) / 2.0;
    }
    for (const LoudnessMatchSlot& s : slots) {
        LoudnessMatchOutcome out;
        out.slot = s.slot;
        out.volume = s.volume;
        if (!std::isfinite(s.integrated_lufs)) {
            out.kind = LoudnessMatchOutcome::Kind::silent;
            out.lufs_after = silence;
            match.slots.push_back(out);
            continue;
        }
        // The volume that brings the slot to the target: a -23 LUFS slot and a -17 target give 100
        // x 10^(6/20), about 199.5 %.
        const double wanted = 100.0 * std::pow(10.0, (match.target_lufs - s.integrated_lufs) / 20.0);
        // The module clips what passes full scale; the true peak says where that starts.
        const double clip_limit =
            std::isfinite(s.true_peak_dbtp) ? 100.0 * std::pow(10.0, -s.true_peak_dbtp / 20.0) : sound_volume_max;
        // The clip limit, rounded down and kept within the volume range: 141.25 gives 141.
        const double upper = std::min<double>(sound_volume_max, std::max<double>(sound_volume_min, std::floor(clip_limit)));
        // Round, then clamp: 199.5 rounds to 200, and with the -3 dBTP peak the result is capped
        // at 141.
        const double volume = std::clamp(std::round(wanted), static_cast<double>(sound_volume_min), upper);
        out.volume = static_cast<int>(volume);
        out.lufs_after = played_lufs(s.integrated_lufs, out.volume);
        // Rounding to whole percent aside, the clamp alone keeps a slot from its target.
        if (wanted > upper + 0.5)
            out.kind = upper >= sound_volume_max ? LoudnessMatchOutcome::Kind::range : LoudnessMatchOutcome::Kind::clips;
        else if (wanted < sound_volume_min - 0.5)
            out.kind = LoudnessMatchOutcome::Kind::range;
        match.slots.push_back(out);
    }
    return match;
}

}  // namespace orbelle
