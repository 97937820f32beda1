// Undo steps as whole-project snapshots: the time of one recorded edit (copy and
// compare of a full project), the step name (a project compare), undo, and the
// memory a full history holds.
#include <benchmark/benchmark.h>

#include "core/compare/project_compare.h"
#include "core/history/project_history.h"
#include "core/project/startup_project.h"

namespace {

using namespace orbelle;

// A project with every sound slot, output name and note filled, as a big one is.
Project full_project() {
    Project p = startup_new_project(',');
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        SoundSlot& s = p.sound(slot);
        s.file = "/home/user/Sounds/Lokomotive/Geraeusch_" + std::to_string(slot) + "_lang.wav";
        s.name = "Geräusch Nummer " + std::to_string(slot);
        s.stamp = "13.12.2026 14:18:17";
        s.length_text = "12,34 s";
    }
    for (int n = 1; n <= output_count; ++n) p.output(n).name = "Ausgang mit langem Namen " + std::to_string(n);
    p.notes = std::string(4000, 'n');
    return p;
}

// Heap bytes a project's strings take beyond its own size (short strings live inline).
std::size_t heap_bytes(const Project& p) {
    std::size_t bytes = 0;
    const auto add = [&](const std::string& s) {
        if (s.capacity() > 15) bytes += s.capacity() + 1;
    };
    for (const std::string& f : p.fields) add(f);
    for (const SoundSlot& s : p.sound_slots) {
        add(s.name);
        add(s.file);
        add(s.length_text);
        add(s.stamp);
    }
    for (const Output& o : p.outputs) add(o.name);
    for (const ServoSequence& q : p.servo_sequences) {
        for (const std::string& s : q.positions) add(s);
        for (const std::string& s : q.times) add(s);
    }
    add(p.notes);
    return bytes;
}

void BM_RecordEdit(benchmark::State& state) {
    const Project start = full_project();
    ProjectHistory history(start);
    Project p = start;
    int value = 0;
    for (auto _ : state) {
        p.output(3).function = ++value % 40;
        benchmark::DoNotOptimize(history.record(p, "Ausgang 3 Funktion"));
    }
}
BENCHMARK(BM_RecordEdit);

void BM_StepName(benchmark::State& state) {
    const Project before = full_project();
    Project after = before;
    after.output(3).function = 7;
    for (auto _ : state) benchmark::DoNotOptimize(change_name(compare_projects(before, after, {}), {}));
}
BENCHMARK(BM_StepName);

void BM_UndoRedo(benchmark::State& state) {
    const Project start = full_project();
    ProjectHistory history(start);
    Project p = start;
    for (int i = 0; i < 50; ++i) {
        p.output(1).function = i % 40;
        history.record(p, "Ausgang 1 Funktion");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(&history.undo());
        benchmark::DoNotOptimize(&history.redo());
    }
}
BENCHMARK(BM_UndoRedo);

// Memory of a full history of 200 steps, reported as counters (bytes).
void BM_FullHistoryMemory(benchmark::State& state) {
    const Project start = full_project();
    for (auto _ : state) {
        ProjectHistory history(start);
        Project p = start;
        for (int i = 0; i < static_cast<int>(ProjectHistory::default_limit); ++i) {
            p.output(1 + i % output_count).function = i % 40;
            history.record(p, "step");
        }
        benchmark::DoNotOptimize(history.undo_count());
    }
    const std::size_t one = sizeof(Project) + heap_bytes(start);
    state.counters["bytes_per_step"] = static_cast<double>(one);
    state.counters["bytes_200_steps"] = static_cast<double>(one * ProjectHistory::default_limit);
}
BENCHMARK(BM_FullHistoryMemory)->Unit(benchmark::kMillisecond);

}  // namespace
