// Loading and saving a full project: 163 sounds, all sequences filled.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/lang/text_table.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"

namespace {

using namespace orbelle;

// Returns the same empty string for every id, so any text the reader or writer looks up comes out
// empty.
const std::string& no_text(int) {
    static const std::string empty;
    return empty;
}

// Each benchmark builds its own instance in the shared temp folder, and the destructor removes
// that folder; the sound paths name files that are never created.
struct FullProject {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "orbelle-project-bench";
    Project project = startup_new_project();
    std::string path;

    FullProject() {
        std::filesystem::create_directories(folder);
        path = (folder / "full.zor").string();
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            project.sound(slot).file = (folder / ("sound" + std::to_string(slot) + ".wav")).string();
            project.sound(slot).name = "Geräusch " + std::to_string(slot);
        }
        // 1 + i % 50 keeps each output step in 1 to 50, and the function steps below stay in 1 to
        // 200, so no step is 0.
        for (std::size_t i = 0; i < project.output_sequence_image.size(); ++i)
            project.output_sequence_image[i] = static_cast<std::uint8_t>(1 + i % 50);
        for (std::size_t i = 0; i < project.function_sequence_image.size(); ++i)
            project.function_sequence_image[i] = static_cast<std::uint8_t>(1 + i % 200);
        project.notes = std::string(2000, 'x');
    }
    ~FullProject() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_ProjectSave(benchmark::State& state) {
    FullProject f;
    // Every question the writer asks is answered no.
    FixedAnswers ui(Answer::no);
    for (auto _ : state) {
        // A new file state in each iteration, so no save sees what the previous save left in it.
        ProjectFileState file_state;
        const ProjectWriteResult r = project_write(f.project, file_state, f.path, false, ui, {no_text, ','});
        if (!r.ok()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

void BM_ProjectCompose(benchmark::State& state) {
    FullProject f;
    // Composes and serialises in memory only, without touching the disk, so comparing this with
    // BM_ProjectSave shows what the file write adds.
    for (auto _ : state) benchmark::DoNotOptimize(compose_project_file(f.project, f.path, false, ',').to_bytes());
}
BENCHMARK(BM_ProjectCompose)->Unit(benchmark::kMillisecond);

void BM_ProjectLoad(benchmark::State& state) {
    FullProject f;
    FixedAnswers ui(Answer::no);
    ProjectFileState file_state;
    // The file is written once before timing so that every read has a file to load; each read
    // stores its result back into f.project, and file_state is carried over from one iteration to
    // the next.
    project_write(f.project, file_state, f.path, false, ui, {no_text, ','});
    for (auto _ : state) {
        ProjectReadResult r = project_read(f.path, f.project, file_state, ui, {no_text, ','});
        if (!r.ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);

}  // namespace
