// A sound file over the cable against zor-emulator pacing bytes as a real
// UART would (--line-rate), at 806400 and at 115200 baud. Reports the
// data-phase efficiency (bytes x 10 / baud over the time the data blocks took;
// goal at least 97 %) and the whole transfer time (fixed pauses included).
// The third case holds each acknowledgement 16 ms (--ack-latency), as a USB
// serial adapter at its default latency timer would: what that costs.
// ORBELLE_CABLE_BENCH_MB sets the size (default 20 MB; at 115200 baud that
// takes about half an hour).
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/cable/cable_session.h"
#include "core/cable/posix_serial_link.h"

extern char** environ;

namespace {

using namespace orbelle;
using namespace orbelle::cable;
namespace fs = std::filesystem;

const std::string& no_text(int) {
    static const std::string empty;
    return empty;
}

// zor-emulator beside the benchmarks' build folder (build/bin).
std::string emulator_path() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path().parent_path() / "bin" / "zor-emulator").string();
}

struct Emulator {
    pid_t pid = -1;
    std::string device;
    Emulator(const std::string& folder, int ack_latency_ms) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string path = emulator_path();
        std::string a0 = path, a1 = "--dir", a2 = folder, a3 = "--line-rate", a4 = "--ack-latency",
                    a5 = std::to_string(ack_latency_ms);
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
        posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') device += c;
        // The emulator logs one line per file: the pipe never fills.
        close(out[0]);
    }
    ~Emulator() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

void SoundTransfer(benchmark::State& state) {
    const int baud = static_cast<int>(state.range(0));
    const char* mb = std::getenv("ORBELLE_CABLE_BENCH_MB");
    const std::uint64_t bytes = static_cast<std::uint64_t>((mb ? std::atof(mb) : 20.0) * 1e6);
    const fs::path folder = fs::temp_directory_path() / ("orbelle-cable-bench-" + std::to_string(getpid()));
    fs::create_directories(folder / "module");
    fs::create_directories(folder / "pc");
    const std::string file = (folder / "pc" / "001.raw").string();
    {
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 16, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 37);
        for (std::uint64_t left = bytes; left > 0;) {
            const auto n = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
            out.write(block.data(), n);
            left -= static_cast<std::uint64_t>(n);
        }
    }
    // The program's side at raised priority too (best effort), so the figure
    // shows the protocol's cost rather than the other jobs of a shared machine.
    setpriority(PRIO_PROCESS, 0, -10);
    Emulator emulator((folder / "module").string(), static_cast<int>(state.range(1)));
    FixedAnswers ui(Answer::yes);
    PosixSerialLink link;
    CableSession session(link, ui, no_text);
    session.port = emulator.device;
    session.baud = baud;
    double efficiency = 0, data_seconds = 0, total_seconds = 0;
    bool ok = session.rs232_port_open();
    for (auto _ : state) {
        const double start = link.now();
        ok = ok && session.send_file(file);
        total_seconds = link.now() - start;
        const CableSession::DataPhase& phase = session.last_data_phase;
        data_seconds = phase.end - phase.start;
        efficiency = data_seconds > 0 ? static_cast<double>(phase.bytes) * 10.0 / baud / data_seconds : 0;
        state.SetIterationTime(total_seconds);
    }
    session.rs232_port_close();
    if (!ok || fs::file_size(folder / "module" / "001.raw") != bytes) state.SkipWithError("transfer failed");
    state.counters["efficiency_percent"] = efficiency * 100;
    state.counters["data_phase_s"] = data_seconds;
    state.counters["whole_transfer_s"] = total_seconds;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    std::error_code ec;
    fs::remove_all(folder, ec);
}

BENCHMARK(SoundTransfer)
    ->ArgNames({"baud", "ack_latency_ms"})
    ->Args({806400, 0})
    ->Args({115200, 0})
    ->Args({806400, 16})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
