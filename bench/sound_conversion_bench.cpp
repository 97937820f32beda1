// Conversion throughput on a 200 MB 16-bit stereo 44.1 kHz WAV file, side by
// side with sox doing the same job (16-bit mono 44.1 kHz raw). The file is made
// in a temporary folder when the benchmark starts and removed at its end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>

#include "core/sounds/raw_conversion.h"

namespace {

using namespace orbelle;
namespace fs = std::filesystem;

// 200,000,000 data bytes are 50 million stereo frames of 4 bytes each, and the number still fits
// the 32-bit size fields of the header.
constexpr std::uint32_t wav_data_bytes = 200u * 1000u * 1000u;

// Writes the lowest `bytes` bytes of value, least significant first, as RIFF sizes and fields are
// stored: 16 with 2 bytes gives 0x10 then 0x00.
void put_le(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct BigWav {
    fs::path folder = fs::temp_directory_path() / "orbelle-conversion-bench";
    std::string wav = (folder / "in.wav").string();
    std::string raw = (folder / "out.raw").string();
    std::string sox_raw = (folder / "sox.raw").string();

    BigWav() {
        fs::create_directories(folder);
        std::ofstream out(wav, std::ios::binary);
        out.write("RIFF", 4);
        // 36 counts what follows this field besides the samples: "WAVE" (4), the fmt chunk with
        // its header (8 + 16) and the data chunk header (8).
        put_le(out, 36 + wav_data_bytes, 4);
        out.write("WAVEfmt ", 8);
        put_le(out, 16, 4);
        put_le(out, 1, 2);
        put_le(out, 2, 2);
        put_le(out, 44100, 4);
        // The byte rate is 44100 frames times a block of 4 bytes (2 channels of 16 bits), which is
        // 176400.
        put_le(out, 44100 * 4, 4);
        put_le(out, 4, 2);
        put_le(out, 16, 2);
        out.write("data", 4);
        put_le(out, wav_data_bytes, 4);
        // A tone with some noise: every sample differs, like real sound.
        std::string chunk(1 << 20, '\0');
        std::uint32_t state = 12345;
        std::uint32_t written = 0;
        while (written < wav_data_bytes) {
            for (std::size_t i = 0; i + 1 < chunk.size(); i += 2) {
                // A linear congruential step; its upper 16 bits taken mod 40000, minus 20000, give
                // samples from -20000 to 19999, wrapped back into range by the int16 cast.
                state = state * 1664525u + 1013904223u;
                const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>((state >> 16) % 40000 - 20000));
                chunk[i] = static_cast<char>(v & 0xFF);
                chunk[i + 1] = static_cast<char>(v >> 8);
            }
            // The last chunk is cut short: 190 full chunks of 1,048,576 bytes make 199,229,440
            // bytes, so the final write is 770,560 bytes.
            const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(chunk.size()), wav_data_bytes - written);
            out.write(chunk.data(), n);
            written += n;
        }
    }
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~BigWav() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// The file is written on the first call only and shared by both benchmarks; each benchmark calls
// this before its loop, so writing it is never timed.
BigWav& big_wav() {
    static BigWav wav;
    return wav;
}

bool sox_installed() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// ru_maxrss is the peak so far in kilobytes on Linux; it never falls, so the growth counter shows
// only how far the conversion raised the peak reached while the file was written.
double max_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// -1 marks a failed job, since a real duration is never negative.
double seconds_of(const std::function<bool()>& job) {
    const auto start = std::chrono::steady_clock::now();
    if (!job()) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool ours() { return convert_wav_to_raw(big_wav().wav, big_wav().raw, 100).ok; }

bool sox() {
    // -D turns dithering off; the single quotes keep paths with spaces as one argument each.
    const std::string command = "sox '" + big_wav().wav + "' -D -e signed-integer -b 16 -c 1 -r 44100 -t raw '" +
                                big_wav().sox_raw + "'";
    return std::system(command.c_str()) == 0;
}

void BM_ConvertStereo16(benchmark::State& state) {
    big_wav();
    const double rss_before = max_rss_mb();
    for (auto _ : state)
        if (!ours()) state.SkipWithError("conversion failed");
    // Throughput is counted in input data bytes per pass; the header is left out.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * wav_data_bytes);
    state.counters["peak_rss_growth_MB"] = max_rss_mb() - rss_before;
}
// Real time is used because each pass reads and writes hundreds of megabytes, and waiting on the
// disk is not CPU time.
BENCHMARK(BM_ConvertStereo16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Both converters in one run; the ratio is sox's time over ours (goal: at least 3).
void BM_ConvertAgainstSox(benchmark::State& state) {
    if (!sox_installed()) {
        state.SkipWithError("sox is not installed: no comparison");
        return;
    }
    big_wav();
    double our_time = 0;
    double sox_time = 0;
    for (auto _ : state) {
        const double a = seconds_of(ours);
        const double b = seconds_of(sox);
        // One failed run ends the benchmark, as its sums would no longer compare like with like.
        if (a < 0 || b < 0) {
            state.SkipWithError("a conversion failed");
            return;
        }
        our_time += a;
        sox_time += b;
    }
    const double mb = static_cast<double>(wav_data_bytes) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["orbelle_MB_per_s"] = mb / our_time;
    state.counters["sox_MB_per_s"] = mb / sox_time;
    // Above 1 means ours is faster: sox taking 6 s against our 2 s gives 3.
    state.counters["ratio_sox_time_over_ours"] = sox_time / our_time;
}
BENCHMARK(BM_ConvertAgainstSox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
