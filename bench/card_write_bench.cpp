// A second card write of a 163-slot project: unchanged (goal: well under
// 50 ms), after one slot changed, against converting that one slot alone
// (goal: at most 1.2 times; two yardsticks: converting beside the card, and
// converting onto it with its folder flushed). Every slot holds a
// 3-second 16-bit stereo 44.1 kHz sound, slot 100 a 30-second one; the
// benchmarks change slot 7 (short) or slot 100 (long).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ini/file_io.h"
#include "core/project/startup_project.h"
#include "core/sdcard/card_write.h"
#include "core/sounds/raw_conversion.h"
#include "core/sounds/sound_fingerprint.h"

namespace {

using namespace orbelle;
namespace fs = std::filesystem;

constexpr std::uint32_t second_bytes = 44100u * 4u;
constexpr int long_slot = 100;

const std::string& no_text(int) {
    static const std::string empty;
    return empty;
}

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string wav(std::uint32_t seed, std::uint32_t data_bytes) {
    std::string out = "RIFF";
    put_le(out, 36 + data_bytes, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);
    put_le(out, 2, 2);
    put_le(out, 44100, 4);
    put_le(out, 44100 * 4, 4);
    put_le(out, 4, 2);
    put_le(out, 16, 2);
    out += "data";
    put_le(out, data_bytes, 4);
    for (std::uint32_t i = 0; i < data_bytes / 2; ++i) {
        seed = seed * 1664525u + 1013904223u;
        put_le(out, (seed >> 16) & 0x3FFF, 2);
    }
    return out;
}

class Quiet : public Interaction {
public:
    Answer ask(const Question&) override { return Answer::no; }
    void show(const Message&) override {}
};

struct FullCard {
    fs::path folder = fs::temp_directory_path() / "orbelle-card-bench";
    fs::path card = folder / "card";
    Project project = startup_new_project();
    CardWriteOptions options;
    Quiet ui;

    FullCard() {
        fs::create_directories(card);
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            const fs::path file = folder / ("sound" + std::to_string(slot) + ".wav");
            std::ofstream(file, std::ios::binary)
                << wav(static_cast<std::uint32_t>(slot), (slot == long_slot ? 30 : 3) * second_bytes);
            project.sound(slot).file = file.string();
        }
        options.card_folder = card.string();
        options.project_file = (folder / "full.zor").string();
        options.card_size = 64e9;
        write_card(project, options, ui, no_text);  // the first write converts everything
    }
    ~FullCard() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

FullCard& full_card() {
    static FullCard card;
    return card;
}

void BM_SecondCardWriteOneSlotChanged(benchmark::State& state) {
    FullCard& c = full_card();
    const int changed_slot = static_cast<int>(state.range(0));
    int volume = 100;
    std::size_t converted = 0;
    for (auto _ : state) {
        volume = volume == 100 ? 101 : 100;
        c.project.sound(changed_slot).volume = volume;
        const CardWriteResult r = write_card(c.project, c.options, c.ui, no_text);
        if (!r.ok) state.SkipWithError("card write failed");
        converted = r.converted.size();
    }
    state.counters["slots_converted"] = static_cast<double>(converted);
}
BENCHMARK(BM_SecondCardWriteOneSlotChanged)->Arg(7)->Arg(long_slot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The second write of an unchanged project: every source's status matches the
// record, so nothing is read, let alone converted (goal: well under 50 ms).
void BM_SecondCardWriteNothingChanged(benchmark::State& state) {
    FullCard& c = full_card();
    c.project.sound(7).volume = 100;
    c.project.sound(long_slot).volume = 100;
    write_card(c.project, c.options, c.ui, no_text);
    std::size_t converted = 0;
    for (auto _ : state) {
        const CardWriteResult r = write_card(c.project, c.options, c.ui, no_text);
        if (!r.ok) state.SkipWithError("card write failed");
        converted = r.converted.size();
    }
    state.counters["slots_converted"] = static_cast<double>(converted);
}
BENCHMARK(BM_SecondCardWriteNothingChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// One short sound replaced by other bytes of the same length and time stamp:
// found by its content hash and converted again.
void BM_SecondCardWriteOneSoundReplaced(benchmark::State& state) {
    FullCard& c = full_card();
    const std::string path = c.project.sound(7).file;
    const auto stamp = fs::last_write_time(path);
    std::uint32_t seed = 1000;
    std::size_t converted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << wav(++seed, 3 * second_bytes);
        fs::last_write_time(path, stamp);
        state.ResumeTiming();
        const CardWriteResult r = write_card(c.project, c.options, c.ui, no_text);
        if (!r.ok) state.SkipWithError("card write failed");
        converted = r.converted.size();
    }
    state.counters["slots_converted"] = static_cast<double>(converted);
}
BENCHMARK(BM_SecondCardWriteOneSoundReplaced)->Unit(benchmark::kMillisecond)->UseRealTime();

// What hashing every source on every write would cost instead of trusting
// an unchanged file status.
void BM_HashEverySource(benchmark::State& state) {
    FullCard& c = full_card();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            const std::string& file = c.project.sound(slot).file;
            benchmark::DoNotOptimize(content_hash(file));
            bytes += fs::file_size(file);
        }
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_HashEverySource)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardsticks. Converting beside the card, the raw file flushed as the
// write-out does (the old raw file goes first, as there).
bool convert_beside_the_card(FullCard& c, int slot) {
    const std::string raw = (c.folder / "alone.raw").string();
    std::error_code ec;
    fs::remove(raw, ec);
    return convert_wav_to_raw(c.project.sound(slot).file, raw, 101).ok;
}

// The least a device-true write of one changed sound costs: its old raw file
// deleted, the new one converted into the card's folder and flushed, and the
// folder's entries flushed after it.
bool convert_onto_the_card(FullCard& c, int slot) {
    const std::string raw = (c.card / "alone.raw").string();
    std::error_code ec;
    fs::remove(raw, ec);
    const bool ok = convert_wav_to_raw(c.project.sound(slot).file, raw, 101).ok;
    sync_folder_of(raw);
    return ok;
}

void BM_ConvertThatSlotAlone(benchmark::State& state) {
    FullCard& c = full_card();
    for (auto _ : state)
        if (!convert_beside_the_card(c, static_cast<int>(state.range(0)))) state.SkipWithError("failed");
}
BENCHMARK(BM_ConvertThatSlotAlone)->Arg(7)->Arg(long_slot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertThatSlotAloneOntoTheCard(benchmark::State& state) {
    FullCard& c = full_card();
    for (auto _ : state)
        if (!convert_onto_the_card(c, static_cast<int>(state.range(0)))) state.SkipWithError("failed");
    std::error_code ec;
    fs::remove(c.card / "alone.raw", ec);
}
BENCHMARK(BM_ConvertThatSlotAloneOntoTheCard)->Arg(7)->Arg(long_slot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The write after one changed slot and both yardsticks in turns, one of each
// per iteration, so that all three meet the same load on the disk; the time is
// the write's, the counters the ratios of the totals.
void BM_OneSlotChangedAgainstTheYardsticks(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    FullCard& c = full_card();
    const int changed_slot = static_cast<int>(state.range(0));
    Clock::duration write{}, beside{}, onto{};
    int volume = 100;
    for (auto _ : state) {
        volume = volume == 100 ? 101 : 100;
        c.project.sound(changed_slot).volume = volume;
        const auto t0 = Clock::now();
        if (!write_card(c.project, c.options, c.ui, no_text).ok) state.SkipWithError("card write failed");
        const auto t1 = Clock::now();
        if (!convert_beside_the_card(c, changed_slot)) state.SkipWithError("failed");
        const auto t2 = Clock::now();
        if (!convert_onto_the_card(c, changed_slot)) state.SkipWithError("failed");
        const auto t3 = Clock::now();
        write += t1 - t0;
        beside += t2 - t1;
        onto += t3 - t2;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::error_code ec;
    fs::remove(c.card / "alone.raw", ec);
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["beside_ms"] = ms(beside);
    state.counters["onto_card_ms"] = ms(onto);
    state.counters["x_beside"] = ms(write) / ms(beside);
    state.counters["x_onto_card"] = ms(write) / ms(onto);
}
BENCHMARK(BM_OneSlotChangedAgainstTheYardsticks)->Arg(7)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
