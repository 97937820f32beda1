// Offline render speed of the simulation mixer: ten voices at once, each with
// its pitch changed every 10 ms tick, as a drive through the stages does.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "core/simulation/mixer.h"
#include "core/simulation/sound_simulation.h"

namespace {

using namespace orbelle;

std::shared_ptr<const SampleBuffer> tone(std::size_t length, double period) {
    auto samples = std::make_shared<SampleBuffer>(length);
    for (std::size_t i = 0; i < length; ++i)
        (*samples)[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * static_cast<double>(i) / period));
    return samples;
}

void BM_TenVoicesChangingPitch(benchmark::State& state) {
    constexpr int voices = 10;
    Mixer mixer(voices);
    for (int v = 0; v < voices; ++v) {
        mixer.set_buffer(v, tone(44100 + 997 * static_cast<std::size_t>(v), 40.0 + v), simulation_sample_rate);
        mixer.set_volume(v, simulation_voice_volume);
        mixer.play(v, true);
    }
    std::array<std::int16_t, samples_per_tick> block{};
    std::int64_t ticks = 0;
    for (auto _ : state) {
        // One simulated second per iteration: 100 ticks, each moving every pitch.
        for (int t = 0; t < 100; ++t, ++ticks) {
            for (int v = 0; v < voices; ++v)
                mixer.set_frequency(v, 30000 + static_cast<int>((ticks * (v + 3)) % 40000));
            mixer.render(block);
        }
        benchmark::DoNotOptimize(block.data());
    }
    // Items are simulated seconds: items per second is the real-time factor.
    state.SetItemsProcessed(state.iterations());
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TenVoicesChangingPitch)->Unit(benchmark::kMillisecond);

}  // namespace
