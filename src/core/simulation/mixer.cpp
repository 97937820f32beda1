/*
 * Keeps one shared sample buffer per voice with a 32.32 fixed-point read position. render zeroes a
 * float accumulator, lets mix_voice add every playing voice's interpolated, gain-scaled samples to
 * it, then rounds and saturates the sum to 16 bits. Each setter reaches its voice through voice(),
 * which returns null for an id out of range, so such calls do nothing. set_buffer has to come
 * first: play and set_position ignore a voice without samples.
 */
#include "core/simulation/mixer.h"

#include <algorithm>
#include <cmath>

namespace orbelle {

namespace {
// The fixed-point unit: frame f sits at position f * one.
constexpr std::uint64_t one = std::uint64_t{1} << 32;
}

// A negative voice count gives no voices, and the output rate is at least 1 because mix_voice
// divides by it.
Mixer::Mixer(int voice_count, int output_rate)
    : voices_(static_cast<std::size_t>(std::max(0, voice_count))), output_rate_(std::max(1, output_rate)) {}

Mixer::Voice* Mixer::voice(int id) {
    return id >= 0 && id < voice_count() ? &voices_[static_cast<std::size_t>(id)] : nullptr;
}

const Mixer::Voice* Mixer::voice(int id) const {
    return id >= 0 && id < voice_count() ? &voices_[static_cast<std::size_t>(id)] : nullptr;
}

void Mixer::set_buffer(int id, std::shared_ptr<const SampleBuffer> samples, int sample_rate) {
    Voice* v = voice(id);
    if (!v) return;
    // An empty buffer is stored as null, so mix_voice never reads data[0] of an empty buffer and
    // set_position's size() - 1 cannot wrap.
    v->samples = samples && !samples->empty() ? std::move(samples) : nullptr;
    v->playing = false;
    v->position = 0;
    set_frequency(id, sample_rate);
}

bool Mixer::has_buffer(int id) const {
    const Voice* v = voice(id);
    return v && v->samples;
}

void Mixer::play(int id, bool looping) {
    Voice* v = voice(id);
    if (!v || !v->samples) return;
    v->looping = looping;
    v->playing = true;
}

void Mixer::stop(int id) {
    if (Voice* v = voice(id)) v->playing = false;
}

void Mixer::set_position(int id, std::size_t frame) {
    Voice* v = voice(id);
    if (!v || !v->samples) return;
    // Frames past the end land on the last frame.
    v->position = std::min<std::uint64_t>(frame, v->samples->size() - 1) * one;
}

bool Mixer::is_playing(int id) const {
    const Voice* v = voice(id);
    return v && v->playing;
}

void Mixer::set_frequency(int id, int samples_per_second) {
    if (Voice* v = voice(id)) v->frequency = std::clamp(samples_per_second, mixer_min_frequency, mixer_max_frequency);
}

int Mixer::frequency(int id) const {
    const Voice* v = voice(id);
    return v ? v->frequency : 0;
}

void Mixer::set_volume(int id, int hundredths_db) {
    Voice* v = voice(id);
    if (!v) return;
    v->volume = std::clamp(hundredths_db, mixer_min_volume, mixer_max_volume);
    // Hundredths of a dB / 2000 is dB / 20, the amplitude exponent: -600 gives 10^-0.3, about
    // 0.50. The bottom of the range is exact silence.
    v->gain = v->volume <= mixer_min_volume ? 0.0f : static_cast<float>(std::pow(10.0, v->volume / 2000.0));
}

void Mixer::stop_all() {
    for (Voice& v : voices_) v.playing = false;
}

void Mixer::mix_voice(Voice& v, float* acc, std::size_t frames) {
    const SampleBuffer& s = *v.samples;
    const std::uint64_t length = s.size();
    const std::uint64_t end = length * one;
    // The advance per output frame in 32.32: a 22050 voice at 44100 steps 2^31, half a source
    // frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(v.frequency) << 32) / static_cast<std::uint64_t>(output_rate_);
    const float gain = v.gain;
    constexpr float fraction_scale = 1.0f / 4294967296.0f;
    const std::int16_t* data = s.data();
    std::uint64_t pos = v.position;
    for (std::size_t i = 0; i < frames; ++i) {
        // A one-shot voice that runs out mid-block stops and rewinds, and the rest of the block
        // stays silent for it.
        if (pos >= end) {
            if (!v.looping) {
                v.playing = false;
                v.position = 0;
                return;
            }
            pos %= end;
        }
        const std::uint64_t index = pos >> 32;
        const float frac = static_cast<float>(pos & 0xffffffffu) * fraction_scale;
        const float s0 = data[index];
        // The sample after the last is the first again when looping, else silence.
        const float s1 = index + 1 < length ? data[index + 1] : (v.looping ? data[0] : 0);
        // Linear interpolation: s0 100, s1 200 and frac 0.25 give 125 before gain.
        acc[i] += (s0 + (s1 - s0) * frac) * gain;
        pos += step;
    }
    // Handles the end landing exactly on the block boundary, so is_playing already reports a
    // finished one-shot as stopped.
    if (pos >= end) {
        if (v.looping) {
            pos %= end;
        } else {
            v.playing = false;
            pos = 0;
        }
    }
    v.position = pos;
}

void Mixer::render(std::span<std::int16_t> out) {
    accumulator_.assign(out.size(), 0.0f);
    for (Voice& v : voices_)
        if (v.playing && v.samples) mix_voice(v, accumulator_.data(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Several voices can sum beyond 16 bits; the clamp saturates instead of wrapping.
        const float value = std::nearbyint(accumulator_[i]);
        out[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
    }
}

std::vector<VoiceState> Mixer::playing_voices() const {
    std::vector<VoiceState> states;
    for (int id = 0; id < voice_count(); ++id) {
        const Voice& v = voices_[static_cast<std::size_t>(id)];
        if (!v.playing) continue;
        // Only the whole frame (the upper 32 bits) is reported.
        states.push_back({id, v.frequency, v.volume, v.looping, static_cast<std::size_t>(v.position >> 32),
                          v.samples ? v.samples->size() : 0});
    }
    return states;
}

}  // namespace orbelle
