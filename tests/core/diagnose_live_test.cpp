// The live diagnose against the real emulator over a pseudo-terminal: the
// command line's diagnose verb, replay of a recorded file, and the link
// recovery when the module stays silent.
#include <gtest/gtest.h>

#ifdef _WIN32
// These tests drive zor-emulator over a pseudo-terminal; Windows has neither.
TEST(DiagnoseLive, NeedsEmulatorOnPseudoTerminal) { GTEST_SKIP() << "not on Windows: zor-emulator and pseudo-terminals are POSIX only"; }
#else

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_run.h"
#include "core/cable/cable_session.h"
#include "core/cable/posix_serial_link.h"
#include "core/diagnose/cable_diagnose_port.h"
#include "core/diagnose/emulated_record.h"
#include "core/diagnose/live_diagnose.h"
#include "core/diagnose/record_values.h"
#include "core/interaction.h"
#include "temp_dir.h"

namespace orbelle::diagnose {
namespace {

// zor-emulator beside orbelle-cli, started with its own arguments; the device
// it prints first is the module's port. Stopped by its pid.
class Emulator {
public:
    // Starts zor-emulator from the directory that holds ORBELLE_CLI and reads its first output
    // line as the device path. Any failure along the way leaves device_ empty, so NEED_EMULATOR
    // skips the test.
    explicit Emulator(const std::vector<std::string>& arguments) {
        const std::string program = std::filesystem::path(ORBELLE_CLI).parent_path() / "zor-emulator";
        // A missing binary leaves pid_ at -1, so the destructor neither signals nor waits.
        if (!std::filesystem::exists(program)) return;
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        // On the child side, stdout becomes the pipe's write end and both original descriptors are
        // closed, so only the parent holds the read end.
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            // execv wants non-const char pointers, hence the const_casts. argv[0] is the program
            // path, and the list ends in nullptr as execv requires.
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only if execv fails; _exit skips the atexit handlers and static destructors
            // copied from the parent. The child's exit then closes the last write end, so the
            // parent reads EOF, leaves the device empty and the test skips.
            _exit(127);
        }
        // The parent must drop its write end, or fgets would never see EOF if the child exits
        // without printing.
        close(out[1]);
        // The read end stays open until the destructor, so the emulator's later output still has a
        // reader.
        stdout_ = fdopen(out[0], "r");
        char line[512];
        if (stdout_ && std::fgets(line, sizeof line, stdout_)) {
            // Trailing newlines and carriage returns are stripped so the device string can be
            // opened as a path.
            device_ = line;
            while (!device_.empty() && (device_.back() == '\n' || device_.back() == '\r')) device_.pop_back();
        }
    }
    // Sends SIGTERM and then waits, so the child is stopped and reaped before its pipe is closed.
    ~Emulator() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_) std::fclose(stdout_);
    }
    const std::string& device() const { return device_; }

private:
    pid_t pid_ = -1;
    FILE* stdout_ = nullptr;
    std::string device_;
};

class QuietUi : public Interaction {
public:
    // Every question is answered no; shown gathers each message text so a failed assertion can
    // print it.
    Answer ask(const Question&) override { return Answer::no; }
    void show(const Message& m) override { shown += m.message; }
    std::string shown;
};

// This is a macro rather than a function because GTEST_SKIP returns from the enclosing test body.
#define NEED_EMULATOR(e)                                        \
    if ((e).device().empty()) GTEST_SKIP() << "zor-emulator is not built"

TEST(DiagnoseLive, EmulatedModuleSendsChangingRecordsAndGetsTheCloseCommand) {
    test::TempDir card;
    Emulator emulator({"--dir", card.path().string(), "--verbose"});
    NEED_EMULATOR(emulator);
    cable::PosixSerialLink link;
    QuietUi ui;
    // The lookup returns a reference, so the empty string is a function-local static that outlives
    // every call.
    cable::CableSession session(link, ui, [](int) -> const std::string& {
        static const std::string empty;
        return empty;
    });
    session.pause_scale = 0.05;
    CableDiagnosePort port(session, emulator.device());
    // ui.shown is attached to the failure so an open error explains itself.
    ASSERT_TRUE(port.open()) << ui.shown;
    LiveDiagnose live(port);
    std::vector<int> stage_positions;
    // Thirty cycles 100 ms apart span about three seconds of emulated records. Each one must be
    // shown, carry no failure text and report firmware 1.60b.
    for (int i = 0; i < 30; ++i) {
        const CycleResult r = live.run_cycle(false);
        ASSERT_EQ(r.failure_text, 0);
        ASSERT_TRUE(r.show);
        EXPECT_EQ(record_values(r.frame).firmware, "1.60b");
        // Frame byte 23 is the stage position; collecting it shows whether the records change over
        // time.
        stage_positions.push_back(r.frame.byte(23));
        usleep(100000);
    }
    // Passes when at least two of the thirty stage positions differ.
    EXPECT_NE(*std::min_element(stage_positions.begin(), stage_positions.end()),
              *std::max_element(stage_positions.begin(), stage_positions.end()));
    // finish is expected to end the session with the serial link closed.
    live.finish();
    EXPECT_FALSE(link.is_open());
}

TEST(DiagnoseLive, TestStepsReachTheModule) {
    Emulator emulator({});
    NEED_EMULATOR(emulator);
    cable::PosixSerialLink link;
    QuietUi ui;
    cable::CableSession session(link, ui, [](int) -> const std::string& {
        static const std::string empty;
        return empty;
    });
    session.pause_scale = 0.05;
    CableDiagnosePort port(session, emulator.device());
    ASSERT_TRUE(port.open());
    LiveDiagnose live(port);
    // Steps go out twice each; the module lights the output of its step.
    for (int i = 0; i < 7; ++i) {
        // With tests ticked, a cycle may carry a step. 0 means none; step n must light output n,
        // at index n - 1.
        const CycleResult r = live.run_cycle(true);
        ASSERT_TRUE(r.show);
        if (r.test_step > 0) {
            const RecordValues v = record_values(r.frame);
            EXPECT_TRUE(v.outputs[static_cast<std::size_t>(r.test_step - 1)]) << int(r.test_step);
        }
    }
    live.finish();
}

TEST(DiagnoseLive, LostRepliesEndAfterFiveWithText266) {
    // Steps 1 and 2 are the identification; the next five diagnose requests go unanswered.
    Emulator emulator({"--fault", "lost-reply@3", "--fault", "lost-reply@4", "--fault", "lost-reply@5",
                       "--fault", "lost-reply@6", "--fault", "lost-reply@7"});
    NEED_EMULATOR(emulator);
    cable::PosixSerialLink link;
    QuietUi ui;
    cable::CableSession session(link, ui, [](int) -> const std::string& {
        static const std::string empty;
        return empty;
    });
    session.pause_scale = 0.05;
    CableDiagnosePort port(session, emulator.device());
    ASSERT_TRUE(port.open());
    LiveDiagnose live(port);
    std::vector<int> failures;
    // Collects each cycle's failure_text. The first four lost replies report 0, and the fifth ends
    // the diagnose with text_link_timeouts.
    for (int i = 0; i < 5; ++i) failures.push_back(live.run_cycle(false).failure_text);
    EXPECT_EQ(failures, (std::vector<int>{0, 0, 0, 0, text_link_timeouts}));
    // Reaching the failure limit closes the link without a call to finish.
    EXPECT_FALSE(link.is_open());
}

TEST(DiagnoseCli, DiagnoseAgainstTheEmulatorPrintsCsvLines) {
    Emulator emulator({});
    NEED_EMULATOR(emulator);
    // Asks for three records as csv. The test checks the header, a line that starts with record
    // number 3, and the 1.60b firmware field.
    const auto result = test::run_cli("diagnose --port " + test::quoted(emulator.device()) + " --count 3 --csv");
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_NE(result.out.find("record,time_s,firmware,"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n3,"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(",1.60b,"), std::string::npos);
}

TEST(DiagnoseCli, ReplayedFileComesBackRecordByRecord) {
    test::TempDir dir;
    std::string bytes;
    // Four records that differ only in stage position, 100 to 103, are concatenated into the file
    // the emulator replays.
    for (int r = 0; r < 4; ++r) {
        auto rec = emulated_diagnose_record(0, 0);
        rec[21] = static_cast<std::uint8_t>(100 + r);  // frame byte 23: the stage position
        bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
    }
    Emulator emulator({"--diagnose-file", dir.write("diagnose.dat", bytes)});
    NEED_EMULATOR(emulator);
    // Five reads over four records; at least two of the four stage values must come back.
    const auto result = test::run_cli("diagnose --port " + test::quoted(emulator.device()) + " --count 5 --csv");
    EXPECT_EQ(result.exit_code, 0) << result.out;
    int replayed = 0;
    // Each value is searched between commas, so it matches a whole csv field and not part of a
    // longer number.
    for (int p = 100; p < 104; ++p)
        if (result.out.find("," + std::to_string(p) + ",") != std::string::npos) ++replayed;
    EXPECT_GE(replayed, 2) << result.out;
}

TEST(DiagnoseCli, DiagnoseUsageAndMissingPort) {
    // Without --port the verb searches; a stray argument is wrong usage.
    EXPECT_EQ(test::run_cli("diagnose stray").exit_code, 2);
    EXPECT_EQ(test::run_cli("diagnose --port").exit_code, 2);
    EXPECT_EQ(test::run_cli("diagnose --port /dev/null --count x").exit_code, 2);
    test::TempDir dir;
    // A well-formed command naming a port that does not exist fails with exit code 1 instead.
    const auto result = test::run_cli("diagnose --port " + test::quoted(dir.file("no-such-port")) + " --count 1");
    EXPECT_EQ(result.exit_code, 1) << result.out;
}

}  // namespace
}  // namespace orbelle::diagnose

#endif  // _WIN32
