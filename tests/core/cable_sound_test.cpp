// The sounds over the cable: the module's folder ends up as a card write of
// the same project, unchanged sounds stay, and long transfers are asked about.
#include <gtest/gtest.h>

#ifdef _WIN32
// These tests drive zor-emulator over a pseudo-terminal; Windows has neither.
TEST(CableSound, NeedsEmulatorOnPseudoTerminal) { GTEST_SKIP() << "not on Windows: zor-emulator and pseudo-terminals are POSIX only"; }
#else

#include <filesystem>
#include <fstream>
#include <thread>

#include "cable_fixture.h"
#include "cli_run.h"
#include "core/cable/sound_transfer.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "core/sounds/raw_conversion.h"
#include "core/sounds/wav_check.h"
#include "sound_test_support.h"

using namespace orbelle;
using namespace orbelle::cable;
using namespace orbelle::test;

namespace fs = std::filesystem;

namespace {

// Quotes a path so it stays one argument on the run_cli command line.
std::string sh(const std::string& path) { return orbelle::test::quoted(path); }

// Two channels at 44100 Hz and 16 bits: 176400 bytes make one second, the default length of
// idle.wav.
WavSpec stereo_cd() { return wav_spec(2, 44100, 16); }

}  // namespace

class CableSound : public CableFixture {
protected:
    // Two sounds beside a saved project.
    std::string make_project(std::size_t idle_bytes = 176400, WavSpec idle = stereo_cd()) {
        // Slot 3 gets idle_bytes of pattern data and becomes 003.raw; with 40000 bytes the module
        // later logs 20000 raw bytes.
        work.write("idle.wav", wav_bytes(idle, pattern_bytes(idle_bytes, 2)));
        // Five 16-bit samples in the default format, so slot 100 gives the 10-byte 100.raw seen in
        // the logs.
        work.write("horn.wav", wav_bytes({}, pcm16({1, -2, 300, 4000, -32768})));
        project = startup_new_project(',');
        project.sound(3).file = work.file("idle.wav");
        project.sound(100).file = work.file("horn.wav");
        project.sound(100).volume = 80;
        const std::string file = work.file("truck.zor");
        ProjectFileState state;
        FixedAnswers no;
        // The project is saved with every question answered no, so the CLI commands below can load
        // it from truck.zor.
        EXPECT_TRUE(project_write(project, state, file, false, no, {id_texts(), ','}).ok());
        return file;
    }
    void measure() {
        SoundCheckOptions options;
        // A card size of 1e12 bytes keeps the card limit out of the way; tests that call
        // send_sounds directly run this on the project first.
        options.card_size = 1e12;
        FixedAnswers no;
        check_sounds(project, options, no, id_texts());
    }
    Project project;
};

TEST_F(CableSound, ModuleFolderMatchesACardWriteOfTheProject) {
    start();
    const std::string file = make_project();
    const std::string card_folder = work.file("card");
    fs::create_directory(card_folder);
    // A card write of the same project is the reference that the module's files are compared with,
    // byte for byte.
    const CliResult written = run_cli("write-card " + sh(file) + " " + sh(card_folder));
    ASSERT_EQ(written.exit_code, 0) << written.out;
    const CliResult sent = run_cli("send " + sh(file) + " --port " + sh(emulator->device()));
    ASSERT_EQ(sent.exit_code, 0) << sent.out;
    // The module had no sound table yet: said, and the transfer went on.
    EXPECT_EQ(sent.out.find("State: 507"), std::string::npos) << sent.out;
    EXPECT_NE(sent.out.find("no sound table (sounds.cfg) yet"), std::string::npos) << sent.out;
    for (const char* name : {"config.cfg", "a_seq.cfg", "f_seq.cfg", "003.raw", "100.raw", "sounds.cfg"}) {
        ASSERT_TRUE(fs::exists(card.file(name))) << name << "\n" << sent.out;
        EXPECT_EQ(card_file(name), TempDir::read((fs::path(card_folder) / name).string())) << name;
    }

    // The record of what the module holds is kept in the chosen settings folder.
    EXPECT_TRUE(fs::exists(work.file("module-sounds.txt")));

    // A second transfer sends only the table: the module has every sound.
    const CliResult again = run_cli("send " + sh(file) + " --port " + sh(emulator->device()));
    ASSERT_EQ(again.exit_code, 0) << again.out;
    const std::string log = emulator->log();
    // The first and last occurrence coincide only if 003.raw was received once over both sends.
    EXPECT_EQ(log.find("received 003.raw"), log.rfind("received 003.raw")) << log;
    EXPECT_NE(log.find("sent sounds.cfg"), std::string::npos);
}

// A second program started during a transfer must not write its frames into
// the middle of an upload block: the port is refused to it, and the transfer
// ends with the module holding exactly what a card write would.
TEST_F(CableSound, SecondProgramIsRefusedThePortWhileASendRuns) {
    start({"--line-rate"});
    const std::string file = make_project(60000);
    const std::string card_folder = work.file("card");
    fs::create_directory(card_folder);
    ASSERT_EQ(run_cli("write-card " + sh(file) + " " + sh(card_folder)).exit_code, 0);

    CliResult sent;
    std::thread sender([&] { sent = run_cli("send " + sh(file) + " --port " + sh(emulator->device()) + " --yes"); });
    // Waits until the configuration files are through, so the identify below runs while the send
    // is still busy.
    const bool sending = emulator->wait_for_log("received f_seq.cfg", 20.0);
    const CliResult second = run_cli("identify --port " + sh(emulator->device()));
    // Joined before any ASSERT, because an early return would destroy a joinable std::thread and
    // end the process.
    sender.join();
    ASSERT_TRUE(sending) << emulator->log();

    EXPECT_EQ(second.exit_code, 1) << second.out;
    EXPECT_NE(second.out.find("in use by another program"), std::string::npos) << second.out;
    EXPECT_EQ(sent.exit_code, 0) << sent.out;
    for (const char* name : {"003.raw", "100.raw", "sounds.cfg"})
        EXPECT_EQ(card_file(name), TempDir::read((fs::path(card_folder) / name).string())) << name;

    // Released at the end: the next program gets the port.
    EXPECT_EQ(run_cli("identify --port " + sh(emulator->device())).exit_code, 0);
}

TEST_F(CableSound, RefusedSoundStopsTheSendBeforeAnythingGoesUnlessSkipped) {
    start();
    const std::string file = make_project();
    work.write("horn.wav", "not a wav file");
    // horn.wav no longer parses, so slot 100 is refused and nothing reaches the module, not even
    // config.cfg.
    const CliResult refused = run_cli("send " + sh(file) + " --port " + sh(emulator->device()));
    EXPECT_EQ(refused.exit_code, 1) << refused.out;
    EXPECT_NE(refused.out.find("Nothing was sent to the sound module. Reason: Slot 100 '"), std::string::npos)
        << refused.out;
    EXPECT_FALSE(fs::exists(card.file("config.cfg")));

    // With --skip-missing the slot is left out: the configuration and 003.raw go, and 100.raw
    // never appears on the card.
    const CliResult skipped = run_cli("send " + sh(file) + " --port " + sh(emulator->device()) + " --skip-missing");
    EXPECT_EQ(skipped.exit_code, 0) << skipped.out;
    EXPECT_NE(skipped.out.find("Sound 100 left out (written empty): '"), std::string::npos) << skipped.out;
    EXPECT_TRUE(fs::exists(card.file("config.cfg")));
    EXPECT_TRUE(fs::exists(card.file("003.raw")));
    EXPECT_FALSE(fs::exists(card.file("100.raw")));
}

TEST_F(CableSound, SoundsGoAtTheChosenRateWithOverallProgress) {
    start({"--line-rate"});
    make_project(40000);
    measure();
    ASSERT_TRUE(open());
    // 806400 baud is speed code 11 in the rate table; both sounds must be announced with it, while
    // the link ends back at 115200.
    session.baud = 806400;
    ASSERT_TRUE(send_sounds(session, project));
    const std::string log = emulator->log();
    EXPECT_NE(log.find("received 003.raw (20000 bytes, speed code 11)"), std::string::npos) << log;
    EXPECT_NE(log.find("received 100.raw (10 bytes, speed code 11)"), std::string::npos) << log;
    EXPECT_NE(log.find("received sounds.cfg"), std::string::npos) << log;
    EXPECT_NE(log.find("sounds.cfg (" ), std::string::npos);
    EXPECT_EQ(log.find("rate mismatch"), std::string::npos) << log;
    EXPECT_EQ(link.baud_rate(), 115200);
    // Overall progress rose while the sound blocks went.
    int highest = -1;
    // progress_values holds (file, overall) pairs; only the overall percent is checked here.
    for (const auto& [file, overall] : ui.progress_values) highest = std::max(highest, overall);
    EXPECT_GE(highest, 90);
    bool estimate = false;
    // Some status must hold text 588 followed by an estimate under one minute, written as 0:ss.
    for (const std::string& s : ui.statuses) estimate = estimate || s.find(cable_test_texts()[588] + "0:") != std::string::npos;
    EXPECT_TRUE(estimate);
}

TEST_F(CableSound, SoundReplacedWithSameSizeAndTimeIsSentAgain) {
    start();
    make_project(4000);
    measure();
    ASSERT_TRUE(open());
    const std::string record = work.file("module-sounds.txt");
    // With the record file, the second send skips 003.raw, as the single receipt below shows.
    ASSERT_TRUE(send_sounds(session, project, {}, record));
    ASSERT_TRUE(send_sounds(session, project, {}, record));
    std::string log = emulator->log();
    ASSERT_EQ(log.find("received 003.raw"), log.rfind("received 003.raw")) << log;

    const std::string idle = work.file("idle.wav");
    const auto stamp = fs::last_write_time(idle);
    const std::string other = wav_bytes(stereo_cd(), pattern_bytes(4000, 5));
    ASSERT_EQ(other.size(), fs::file_size(idle));
    // Same size and new content, then the old timestamp put back: size and time alone cannot show
    // that the file changed.
    std::ofstream(idle, std::ios::binary | std::ios::trunc) << other;
    fs::last_write_time(idle, stamp);
    measure();
    ASSERT_TRUE(send_sounds(session, project, {}, record));
    log = emulator->log();
    // A second receipt line shows the new content was noticed and the sound went again.
    EXPECT_NE(log.find("received 003.raw"), log.rfind("received 003.raw")) << log;
    ASSERT_TRUE(convert_wav_to_raw(idle, work.file("expected.raw"), 100).ok);
    // The module's 003.raw must equal a fresh conversion of the replaced WAV.
    EXPECT_EQ(card_file("003.raw"), TempDir::read(work.file("expected.raw")));
}

TEST_F(CableSound, LongTransferIsAskedAndDeclinedSendsNoSound) {
    start();
    // 8 MB of raw sound (8 bits at 22050 Hz quadruple) at 115200 baud: about
    // 12 minutes by the module's estimate.
    make_project(2'000'000, wav_spec(1, 22050, 8));
    measure();
    ASSERT_TRUE(open());
    session.baud = 115200;
    // The user declines the only question; send_sounds then returns false and marks the operation
    // failed.
    ui.answer = Answer::no;
    EXPECT_FALSE(send_sounds(session, project));
    EXPECT_TRUE(session.operation_failed);
    ASSERT_EQ(ui.questions.size(), 1u);
    // The question quotes the estimate for all sound bytes: 8000000 from idle plus 10 from horn.
    EXPECT_NE(ui.questions[0].message.find(cable_test_texts()[590] + "\r\n" +
                                           minutes_text(transfer_minutes(8'000'000 + 10, 115200))),
              std::string::npos)
        << ui.questions[0].message;
    // Declining stops the send before any .raw file is announced to the emulator.
    EXPECT_EQ(emulator->log().find(".raw"), std::string::npos);
}

TEST(CableSoundEstimate, MinutesOfTheModulesFormula) {
    // 1.5 MB at 268800 baud: 1.5e6 / 25000 / 60 = 1 minute.
    EXPECT_EQ(minutes_text(transfer_minutes(1'500'000, 268800)), "1:00");
    // 806400 is three times 268800, so the same 1.5 MB takes a third of the time: 20 seconds.
    EXPECT_EQ(minutes_text(transfer_minutes(1'500'000, 806400)), "0:20");
    // Fractions of a minute become seconds: 2.5 gives 2:30.
    EXPECT_EQ(minutes_text(2.5), "2:30");
}

#endif  // _WIN32
