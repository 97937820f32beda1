#pragma once
// A software mixer with one static buffer per voice, offering what the simulation
// needs of a sound card: play once or looping, stop, set the play position, ask
// whether a voice plays, and per voice a playback frequency (samples per second)
// and a volume in hundredths of a decibel. Voices are resampled with linear
// interpolation and mixed into signed 16-bit mono samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace orbelle {

using SampleBuffer = std::vector<std::int16_t>;

inline constexpr int mixer_output_rate = 44100;
inline constexpr int mixer_min_frequency = 100;      // what a sound card buffer accepts
inline constexpr int mixer_max_frequency = 200000;
inline constexpr int mixer_min_volume = -10000;      // hundredths of a decibel: silence
inline constexpr int mixer_max_volume = 0;

struct VoiceState {
    int id = 0;
    int frequency = 0;       // samples per second the voice is read at
    int volume = 0;          // hundredths of a decibel
    bool looping = false;
    std::size_t position = 0;  // sample frame of the buffer
    std::size_t length = 0;
};

class Mixer {
public:
    explicit Mixer(int voice_count, int output_rate = mixer_output_rate);

    int voice_count() const { return static_cast<int>(voices_.size()); }
    int output_rate() const { return output_rate_; }

    // Gives voice `id` its samples (mono, played at `sample_rate` by default);
    // a null or empty buffer leaves the voice without sound. Stops the voice.
    void set_buffer(int id, std::shared_ptr<const SampleBuffer> samples, int sample_rate);
    bool has_buffer(int id) const;

    // Starts the voice from its current position, or, when it already plays,
    // only changes whether it loops: a voice that plays is never restarted, and
    // playing it once lets it finish the current pass.
    void play(int id, bool looping);
    // Stops the voice where it is.
    void stop(int id);
    void set_position(int id, std::size_t frame);
    bool is_playing(int id) const;
    void set_frequency(int id, int samples_per_second);  // clamped to 100..200000
    int frequency(int id) const;
    void set_volume(int id, int hundredths_db);           // clamped to -10000..0
    void stop_all();

    // Mixes the playing voices into `out`, advancing them. A voice played once
    // stops at its end and goes back to the start.
    void render(std::span<std::int16_t> out);

    std::vector<VoiceState> playing_voices() const;

private:
    struct Voice {
        std::shared_ptr<const SampleBuffer> samples;
        std::uint64_t position = 0;  // 32.32 fixed point frames
        int frequency = mixer_output_rate;
        int volume = 0;
        float gain = 1.0f;
        bool playing = false;
        bool looping = false;
    };
    Voice* voice(int id);
    const Voice* voice(int id) const;
    void mix_voice(Voice& v, float* acc, std::size_t frames);

    std::vector<Voice> voices_;
    int output_rate_;
    std::vector<float> accumulator_;
};

}  // namespace orbelle
