// Building the stage table runs on every card write, every cable transfer and
// whenever the sound simulation opens.
#include <benchmark/benchmark.h>

#include "core/curves/stage_table.h"

namespace {

void BM_StageTableNewProject(benchmark::State& state) {
    const orbelle::StageTableInput input;
    for (auto _ : state) benchmark::DoNotOptimize(orbelle::fahrsoundtabelle(input));
}
BENCHMARK(BM_StageTableNewProject);

void BM_StageTableFiveStagesEachWay(benchmark::State& state) {
    orbelle::StageTableInput input;
    input.forward_stages = 5;
    input.reverse_stages = 5;
    input.forward_bounds = {"150", "180", "210", "230"};
    input.reverse_bounds = {"100", "70", "50", "30"};
    input.stage_sound_present = {true, true, true, true, true};
    for (auto _ : state) benchmark::DoNotOptimize(orbelle::fahrsoundtabelle(input));
}
BENCHMARK(BM_StageTableFiveStagesEachWay);

}  // namespace
