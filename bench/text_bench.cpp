/*
 * Times a round trip of 100,000 copies of one non-ASCII byte through UTF-8 and back.
 */
#include <benchmark/benchmark.h>

#include "core/text/cp1252.h"

static void BM_cp1252_roundtrip(benchmark::State& state) {
    std::string text(100000, '\xF6');
    for (auto _ : state) benchmark::DoNotOptimize(orbelle::utf8_to_cp1252(orbelle::cp1252_to_utf8(text)));
}
BENCHMARK(BM_cp1252_roundtrip);
