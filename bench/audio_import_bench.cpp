// Importing 60 s of 48 kHz 24-bit stereo (a sine with some noise, written by
// libsndfile when the benchmark starts) into the module's 16-bit mono 44.1 kHz
// WAV: decoding, mix-down, resampling at high quality, dither and writing; and
// measuring the loudness of the same file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/sounds/audio_import.h"
#include "core/sounds/loudness.h"

#ifdef ORBELLE_AUDIO_LIBS
#include <sndfile.h>
#endif

namespace {

using namespace orbelle;
namespace fs = std::filesystem;

// Writes the test input once and removes its folder on destruction; made stays false when the
// audio libraries are missing or sf_open fails, and both benchmarks then skip instead of timing a
// missing file.
struct Source {
    fs::path folder = fs::temp_directory_path() / "orbelle-audio-import-bench";
    std::string in = (folder / "in.wav").string();
    std::string out = (folder / "out.wav").string();
    bool made = false;

    Source() {
#ifdef ORBELLE_AUDIO_LIBS
        fs::create_directories(folder);
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* file = sf_open(in.c_str(), SFM_WRITE, &info);
        if (file == nullptr) return;
        std::vector<float> block(2 * 48000);
        // A linear congruential step with a fixed seed of 1, so the input holds the same samples
        // on every run.
        std::uint32_t noise = 1;
        for (int second = 0; second < 60; ++second) {
            for (std::size_t f = 0; f < 48000; ++f) {
                noise = noise * 1664525u + 1013904223u;
                const double t = (second * 48000.0 + static_cast<double>(f)) / 48000.0;
                // noise >> 8 keeps the top 24 bits (0 to 16777215); dividing by 16777216 gives [0,
                // 1), so the noise term spans -0.05 to +0.05. With the 0.5 sine the peak stays
                // below 0.55, well inside the float range of -1 to 1.
                const double v = 0.5 * std::sin(2 * 3.14159265358979 * 220.0 * t) + (noise >> 8) / 16777216.0 * 0.1 - 0.05;
                block[2 * f] = static_cast<float>(v);
                block[2 * f + 1] = static_cast<float>(-v);
            }
            // One call per second of audio: 48000 frames of two channels, 96000 floats, which
            // libsndfile stores as 24-bit PCM as the format asks.
            sf_writef_float(file, block.data(), 48000);
        }
        sf_close(file);
        made = true;
#endif
    }
    ~Source() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// A function-local static is built on first use and shared by both benchmarks, so the 60-second
// file is written only once per run.
Source& source() {
    static Source s;
    return s;
}

void BM_ImportSixtySeconds48k24BitStereo(benchmark::State& state) {
    if (!source().made) {
        state.SkipWithError("this build has no audio libraries");
        return;
    }
    for (auto _ : state) {
        const AudioImportResult result = import_audio(source().in, source().out);
        if (!result.ok()) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(result.frames_written);
    }
    // kIsIterationInvariantRate multiplies 60 by the iteration count and divides by the elapsed
    // time: an import taking 500 ms gives 120 seconds of audio per second.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportSixtySeconds48k24BitStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoudnessSixtySeconds48k24BitStereo(benchmark::State& state) {
    if (!source().made) {
        state.SkipWithError("this build has no audio libraries");
        return;
    }
    for (auto _ : state) {
        const LoudnessResult result = measure_loudness(source().in);
        benchmark::DoNotOptimize(result.integrated_lufs);
    }
}
BENCHMARK(BM_LoudnessSixtySeconds48k24BitStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
