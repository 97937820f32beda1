// orbelle-cli killed at random moments, as a power cut or a killed process
// leaves it: a saved project is always the old or the new complete file, and a
// card write run again after the kill gives the card an uninterrupted write gives.
// ORBELLE_KILL_ITERATIONS sets how many kills each test makes (more for a long run).
#include <gtest/gtest.h>

#ifdef _WIN32
// These tests kill orbelle-cli with POSIX signals at random moments; Windows has no such signals.
TEST(KillTest, NeedsPosixSignals) { GTEST_SKIP() << "not on Windows: the kill tests use fork and signals"; }
#else

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cli_run.h"
#include "core/interaction.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "sound_test_support.h"
#include "temp_dir.h"

extern char** environ;

namespace orbelle::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int iterations(int normal) {
    const char* value = std::getenv("ORBELLE_KILL_ITERATIONS");
    const int n = value ? std::atoi(value) : 0;
    return n > 0 ? n : normal;
}

pid_t start_cli(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{ORBELLE_CLI};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, ORBELLE_CLI, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Exit code, or -1 when killed.
int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs to the end; the time it took.
Clock::duration run_through(const std::vector<std::string>& arguments, int& exit_code) {
    const auto start = Clock::now();
    exit_code = wait_for(start_cli(arguments));
    return Clock::now() - start;
}

// Starts the command and kills it after `delay` (it may have finished by then).
void run_and_kill(const std::vector<std::string>& arguments, Clock::duration delay) {
    const pid_t pid = start_cli(arguments);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    wait_for(pid);
}

// Random delays over the whole run and as long again: on a busy machine a
// run may take longer than the one that was timed.
class Delays {
public:
    explicit Delays(Clock::duration run) : span_(std::chrono::duration_cast<std::chrono::microseconds>(run).count()) {}
    Clock::duration next() {
        return std::chrono::microseconds(std::uniform_int_distribution<long>(0, span_ * 2)(random_));
    }

private:
    long span_;
    std::mt19937 random_{std::random_device{}()};
};

std::string saved_project(Project project, const std::string& path) {
    ProjectFileState state;
    FixedAnswers no;
    EXPECT_TRUE(project_write(project, state, path, false, no, {id_texts(), ','}).ok());
    return TempDir::read(path);
}

TEST(KillDuringSave, ResaveLeavesOldOrNewFile) {
    TempDir dir;
    Project old_project = startup_new_project(',');
    old_project.sound(1).file = "old.wav";
    Project new_project = startup_new_project(',');
    for (int slot = 1; slot <= 40; ++slot) new_project.sound(slot).file = "sound" + std::to_string(slot) + ".wav";
    const std::string in = dir.file("in.zor");
    saved_project(new_project, in);
    const std::string target = dir.file("target.zor");
    const std::string old_bytes = saved_project(old_project, target);

    // The file an uninterrupted resave writes.
    int code = 0;
    const Clock::duration full = run_through({"resave", in, dir.file("expected.zor")}, code);
    ASSERT_EQ(code, 0);
    const std::string new_bytes = TempDir::read(dir.file("expected.zor"));
    ASSERT_NE(new_bytes, old_bytes);

    Delays delays(full);
    int saw_old = 0, saw_new = 0;
    const int n = iterations(200);
    for (int i = 0; i < n; ++i) {
        // The first kill comes at once, before anything can be written, and the second
        // long after the run has ended, so both outcomes are seen even with a few
        // kills (the sanitizer pass makes ten); the others come at random moments.
        const Clock::duration delay = i == 0 ? Clock::duration::zero() : i == 1 ? 3 * full : delays.next();
        run_and_kill({"resave", in, target}, delay);
        ASSERT_TRUE(fs::exists(target)) << "kill " << i << " left no project file";
        const std::string now = TempDir::read(target);
        if (now == old_bytes) {
            ++saw_old;
        } else {
            ASSERT_EQ(now, new_bytes) << "kill " << i << " left a mixed file of " << now.size() << " bytes";
            ++saw_new;
            std::ofstream(target, std::ios::binary | std::ios::trunc) << old_bytes;
        }
    }
    // Both outcomes happened: the kills hit before and after the replacement.
    EXPECT_GT(saw_old, 0);
    EXPECT_GT(saw_new, 0);
}

// Every file of a folder with its bytes; the write counter is left out, as a
// killed run may already have counted its write.
std::map<std::string, std::string> card_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), folder).generic_string();
        if (name == "defrag.cfg") continue;
        files[name] = TempDir::read(entry.path().string());
    }
    return files;
}

std::vector<std::string> names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files) out.push_back(name + " (" + std::to_string(bytes.size()) + ")");
    return out;
}

TEST(KillDuringCardWrite, RunAgainGivesTheUninterruptedCard) {
    TempDir dir;
    WavSpec stereo;
    stereo.channels = 2;
    std::string noise;
    std::mt19937 random(7);
    for (int i = 0; i < 120000; ++i) noise += static_cast<char>(random());
    dir.write("a.wav", wav_bytes(stereo, noise));
    dir.write("b.wav", wav_bytes({}, noise.substr(0, 60000)));
    dir.write("c.wav", wav_bytes({}, noise.substr(1000, 30000)));
    const std::string firmware = dir.write("fw.bin", "160b" + noise.substr(0, 5000));

    // The card holds an older write: other sounds in some slots.
    Project old_project = startup_new_project(',');
    old_project.sound(1).file = dir.file("c.wav");
    old_project.sound(2).file = dir.file("b.wav");
    old_project.sound(9).file = dir.file("a.wav");
    const std::string old_file = dir.file("old.zor");
    saved_project(old_project, old_file);
    Project project = startup_new_project(',');
    project.sound(1).file = dir.file("a.wav");
    project.sound(2).file = dir.file("b.wav");
    project.sound(3).file = dir.file("c.wav");
    const std::string project_file = dir.file("truck.zor");
    saved_project(project, project_file);

    const auto write = [&](const std::string& card, const std::string& file) {
        return std::vector<std::string>{"write-card", file, card, "--firmware", firmware, "--yes"};
    };
    const std::string old_card = dir.file("old-card");
    fs::create_directory(old_card);
    int code = 0;
    run_through(write(old_card, old_file), code);
    ASSERT_EQ(code, 0);
    const std::string reference = dir.file("reference");
    fs::copy(old_card, reference);
    const Clock::duration full = run_through(write(reference, project_file), code);
    ASSERT_EQ(code, 0);
    const auto expected = card_files(reference);

    Delays delays(full);
    const int n = iterations(25);
    for (int i = 0; i < n; ++i) {
        const std::string card = dir.file("card" + std::to_string(i));
        fs::copy(old_card, card);
        run_and_kill(write(card, project_file), delays.next());
        run_through(write(card, project_file), code);
        ASSERT_EQ(code, 0) << "kill " << i;
        const auto got = card_files(card);
        ASSERT_EQ(names(got), names(expected)) << "kill " << i;
        for (const auto& [name, bytes] : expected)
            ASSERT_TRUE(got.at(name) == bytes) << "kill " << i << ": " << name << " differs";
        fs::remove_all(card);
    }
}

}  // namespace
}  // namespace orbelle::test

#endif  // _WIN32
