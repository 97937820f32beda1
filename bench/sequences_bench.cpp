// A full output sequence (36 steps, 22 outputs) through its grid texts and its
// file, the way the page redraws it and an import reads it.
#include <benchmark/benchmark.h>

#include "core/sequences/output_sequence_grid.h"
#include "core/sequences/sequence_files.h"
#include "core/sequences/startup_images.h"

namespace {

// The texts only make up messages; a valid file produces none.
const std::string no_text;
// Every text number gets a reference to the same string, so the lookup adds no work of its own to
// the timed import.
const orbelle::TextLookup no_texts = [](int) -> const std::string& { return no_text; };

// Fills sequence 1 to its limits: every output takes part, and each of the 36 steps gets duration
// code s * 7 (step 36 gives 252) and level (s + o) % 51 (step 3, output 4 gives 7), so
// neighbouring cells hold different values.
orbelle::Project full_project() {
    orbelle::Project p;
    orbelle::fill_startup_sequence_images(p);
    orbelle::OutputSequenceBlock block = orbelle::output_sequence(p, 1);
    block.set_fields({36, 1, 36});
    for (int o = 1; o <= orbelle::output_count; ++o) block.set_takes_part(o, true);
    for (int s = 1; s <= orbelle::max_sequence_steps; ++s) {
        block.set_duration_code(s, s * 7);
        for (int o = 1; o <= orbelle::output_count; ++o) block.set_level(o, s, (s + o) % 51);
    }
    return p;
}

orbelle::SequenceCaptions captions() {
    orbelle::SequenceCaptions c;
    c.duration = "Dauer";
    c.output = "Ausgang";
    return c;
}

void BM_output_grid_all_cell_texts(benchmark::State& state) {
    orbelle::Project p = full_project();
    // The grid is built once outside the loop, so only the cell_text calls are timed.
    const orbelle::OutputSequenceGrid grid(orbelle::output_sequence(p, 1), captions());
    for (auto _ : state) {
        std::size_t chars = 0;
        for (int r = 0; r < grid.row_count(); ++r)
            for (int c = 0; c < grid.column_count(); ++c) chars += grid.cell_text(r, c).size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_output_grid_all_cell_texts);

void BM_output_sequence_file_round_trip(benchmark::State& state) {
    orbelle::Project p = full_project();
    // The file is written once from sequence 1 and each pass applies it to sequence 2, so the time
    // covers reading and applying, not writing.
    const std::string bytes = orbelle::output_sequence_file_bytes(orbelle::output_sequence(p, 1), captions());
    for (auto _ : state) {
        const auto result = orbelle::apply_output_sequence_file(bytes, orbelle::output_sequence(p, 2), no_texts);
        benchmark::DoNotOptimize(result.ok);
    }
}
BENCHMARK(BM_output_sequence_file_round_trip);

}  // namespace
