// Recorded diagnose files: opening, stepping and plotting a file of any size
// reads records on demand; the CSV export streams. Peak memory is reported as
// a counter so a file read whole would show at once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "core/diagnose/emulated_record.h"
#include "core/diagnose/record_values.h"
#include "core/diagnose/recorded_file.h"

namespace {

namespace dg = orbelle::diagnose;

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

std::string temp_path(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("orbelle-bench-") + std::to_string(getpid()) + name)).string();
}

// A 2 GB file of holes with a real record at its end.
class HugeFile {
public:
    HugeFile() : path_(temp_path("-huge.dat")) {
        { std::ofstream(path_, std::ios::binary); }
        std::filesystem::resize_file(path_, 2ull * 1024 * 1024 * 1024);
    }
    ~HugeFile() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void OpenHugeFileAndReadLastRecord(benchmark::State& state) {
    HugeFile file;
    dg::Record record{};
    for (auto _ : state) {
        dg::RecordedFile f;
        f.open(file.path());
        f.read(f.record_count(), record);
        benchmark::DoNotOptimize(record);
    }
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(OpenHugeFileAndReadLastRecord)->Unit(benchmark::kMicrosecond);

void PlotHugeFile800Points(benchmark::State& state) {
    HugeFile file;
    for (auto _ : state) {
        dg::RecordedFile f;
        f.open(file.path());
        benchmark::DoNotOptimize(dg::sample_plot(f, 1, f.record_count(), 800));
    }
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(PlotHugeFile800Points)->Unit(benchmark::kMillisecond);

void CsvExport(benchmark::State& state) {
    const std::string path = temp_path("-csv.dat");
    {
        std::ofstream out(path, std::ios::binary);
        for (int r = 0; r < state.range(0); ++r) {
            const auto rec = dg::emulated_diagnose_record(r * 0.1, 0);
            out.write(reinterpret_cast<const char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
        }
    }
    for (auto _ : state) {
        dg::RecordedFile f;
        f.open(path);
        std::ofstream out("/dev/null");
        dg::export_csv(f, out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_rss_MB"] = peak_rss_mb();
    std::filesystem::remove(path);
}
BENCHMARK(CsvExport)->Arg(36000)->Unit(benchmark::kMillisecond);  // one hour of driving

}  // namespace
