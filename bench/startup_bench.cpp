// Start-up: `orbelle --first-picture FILE` (start, first window shown, its picture
// taken from the screen) against a bare Qt window with a tab widget shown and
// taken the same way (bare_window), in turns within one run. Each is measured the moment its picture file is closed:
// the CPU time of all its threads so far (user + system) and its peak memory
// (VmHWM); what it does to shut down is not counted.
//
// The bare window has the size of the program's first window (read from its
// first picture): a window's pixels cost the same in both (its backing store,
// drawing, the picture taken and saved), so the ratio is what the program adds
// to a window of its size. A second bare window of 800 x 600 gives the ratio
// the earlier figures used (cpu_ratio_800x600).
//
// Counters: the median of each, the ratio of the CPU times (goal at most 1.5)
// and the peak memory (goal at most 45 MB). ORBELLE_STARTUP_BENCH_RUNS sets the
// starts of each (default 7). All run on the offscreen platform with a
// 1920 x 1080 screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Start {
    double cpu_seconds = 0;
    double peak_mb = 0;
    bool ok = false;
};

// CPU seconds of all threads of a running process (the scheduler's nanoseconds).
double cpu_so_far(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) total += ns / 1e9;
    }
    return total;
}

// Peak resident memory of a running process in MB, 0 when gone.
double peak_mb_so_far(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Starts program with its arguments; measures it when `picture` is closed after writing.
Start run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& picture) {
    std::error_code ec;
    fs::remove(picture, ec);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, picture.parent_path().c_str(), IN_CLOSE_WRITE) < 0) return {};
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        close(watch);
        return {};
    }
    Start s;
    char events[4096];
    for (bool seen = false; !seen;) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0) break;
        const ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0 && picture.filename() == e->name) seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        if (seen) {
            s.cpu_seconds = cpu_so_far(pid);
            s.peak_mb = peak_mb_so_far(pid);
        }
    }
    close(watch);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return {};
    // Gone before it could be read: the whole run's figures.
    if (s.cpu_seconds == 0)
        s.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (s.peak_mb == 0) s.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

// Width and height of a BMP file (its info header), 0 x 0 when unreadable.
std::pair<int, int> picture_size(const fs::path& picture) {
    std::ifstream in(picture, std::ios::binary);
    unsigned char head[26] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[0] != 'B' || head[1] != 'M') return {0, 0};
    const auto le32 = [&](int at) {
        return static_cast<int>(head[at] | head[at + 1] << 8 | head[at + 2] << 16 | head[at + 3] << 24);
    };
    return {le32(18), std::abs(le32(22))};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void StartToFirstWindow(benchmark::State& state) {
    std::error_code ec;
    const fs::path bench = fs::read_symlink("/proc/self/exe", ec).parent_path();
    const std::string orbelle = (bench.parent_path() / "bin" / "orbelle").string();
    const std::string bare = (bench / "bare_window").string();
    const fs::path folder = fs::temp_directory_path() / ("orbelle-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path picture = folder / "first.bmp";
    // A desktop's screen: on the platform's own 800 x 600 the window does not fit,
    // and the picture would be taken of a window grown again after its start.
    const fs::path screen = folder / "screen.json";
    std::ofstream(screen) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                          << R"( "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    const char* runs_text = std::getenv("ORBELLE_STARTUP_BENCH_RUNS");
    const int runs = std::max(1, runs_text ? std::atoi(runs_text) : 7);
    std::vector<double> program_cpu, bare_cpu, small_cpu, program_mb, bare_mb;
    // The program's first window's size, from a start before the measured ones.
    bool ok = run(orbelle, {"--first-picture", picture.string()}, picture).ok;
    const auto [width, height] = picture_size(picture);
    ok = ok && width > 0 && height > 0;
    for (auto _ : state) {
        for (int i = 0; i < runs && ok; ++i) {
            const Start p = run(orbelle, {"--first-picture", picture.string()}, picture);
            const Start b = run(bare, {picture.string(), std::to_string(width), std::to_string(height)}, picture);
            const Start small = run(bare, {picture.string()}, picture);
            ok = ok && p.ok && b.ok && small.ok;
            program_cpu.push_back(p.cpu_seconds);
            bare_cpu.push_back(b.cpu_seconds);
            small_cpu.push_back(small.cpu_seconds);
            program_mb.push_back(p.peak_mb);
            bare_mb.push_back(b.peak_mb);
        }
    }
    fs::remove_all(folder, ec);
    if (!ok) state.SkipWithError("a start failed");
    const double p = median(program_cpu), b = median(bare_cpu), s = median(small_cpu);
    state.counters["window_width"] = width;
    state.counters["window_height"] = height;
    state.counters["orbelle_cpu_s"] = p;
    state.counters["bare_cpu_s"] = b;
    state.counters["cpu_ratio"] = b > 0 ? p / b : 0;
    state.counters["bare_800x600_cpu_s"] = s;
    state.counters["cpu_ratio_800x600"] = s > 0 ? p / s : 0;
    state.counters["orbelle_peak_MB"] = median(program_mb);
    state.counters["bare_peak_MB"] = median(bare_mb);
}

BENCHMARK(StartToFirstWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
