// What the cable tells the user: a search that finds nothing, a first
// transfer to a module without sound table, remote retries and refusals, one
// message per failure, cancelled transfers and card writes that leave the
// module or card consistent, and resave-all.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "core/cable/cable_ux_texts.h"
#include "core/cable/remote_functions.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "core/sdcard/card_write.h"
#include "core/sounds/sound_table.h"
#include "core/sounds/wav_check.h"
#include "sound_test_support.h"
#include "temp_dir.h"

using namespace orbelle;
using namespace orbelle::test;
namespace fs = std::filesystem;

namespace {

std::string sh(const std::string& path) { return orbelle::test::quoted(path); }

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Three sounds beside a saved project, measured.
struct SoundProject {
    explicit SoundProject(const TempDir& work) {
        work.write("idle.wav", wav_bytes(WavSpec{1, 22050, 16, false, 1, {}, -1}, std::string(6000, '\x11')));
        work.write("horn.wav", wav_bytes({}, pcm16({1, -2, 300, 4000, -32768})));
        work.write("bell.wav", wav_bytes(WavSpec{1, 22050, 16, false, 1, {}, -1}, std::string(3000, '\x22')));
        project = startup_new_project(',');
        project.sound(3).file = work.file("idle.wav");
        project.sound(100).file = work.file("horn.wav");
        project.sound(120).file = work.file("bell.wav");
        file = work.file("truck.zor");
        ProjectFileState state;
        FixedAnswers no;
        EXPECT_TRUE(project_write(project, state, file, false, no, {id_texts(), ','}).ok());
        SoundCheckOptions options;
        options.card_size = 1e12;
        check_sounds(project, options, no, id_texts());
    }
    Project project;
    std::string file;
};

#ifndef _WIN32
// Runs a shell line (which names orbelle-cli itself) and captures what it prints.
CliResult run_cli_shell(const std::string& line) { return run_shell("LC_ALL=C.UTF-8 sh -c " + sh(line)); }
#endif

std::vector<std::string> table_lines(const std::string& table) {
    std::vector<std::string> lines;
    for (const auto& line : parse_sound_table(table)) lines.push_back(line.value_or("(none)"));
    return lines;
}

// A card folder for the project's write.
CardWriteOptions card_options(const std::string& card, const SoundProject& p) {
    fs::create_directory(card);
    CardWriteOptions options;
    options.card_folder = card;
    options.project_file = p.file;
    options.card_size = 1e12;
    return options;
}

}  // namespace

TEST(RemoteFunctions, OnlyThePickersCodesAreAllowed) {
    const PickerOptions all = cable::all_picker_options();
    for (int code : {66, 124, 127, 130, 137, 1, 138}) EXPECT_TRUE(cable::remote_function_allowed(code, all)) << code;
    for (int code : {-1, 139, 200, 255}) EXPECT_FALSE(cable::remote_function_allowed(code, all)) << code;
    // Options the project has not switched on keep their functions out.
    EXPECT_FALSE(cable::remote_function_allowed(79, PickerOptions{}));
    EXPECT_EQ(cable::allowed_codes_text(all), "0..138");
}

TEST(CardCancel, StopsBetweenFilesAndASecondWriteCompletesIt) {
    TempDir work;
    SoundProject p(work);
    const std::string card = work.file("card");
    CardWriteOptions options = card_options(card, p);
    // Cancel once the first sound is complete on the card.
    options.cancel_requested = [&] { return fs::exists(fs::path(card) / "003.raw"); };
    RecordingInteraction ui;
    const CardWriteResult cancelled = write_card(p.project, options, ui, id_texts());
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.converted, std::vector<int>{3});
    EXPECT_EQ(cancelled.not_written, (std::vector<int>{100, 120}));
    EXPECT_FALSE(fs::exists(fs::path(card) / "100.raw"));
    // No box but the stage table's warning (this project's stage 1 has no steady sound).
    for (const Message& m : ui.messages) EXPECT_EQ(m.title, "<250>") << m.message;
    ASSERT_FALSE(ui.statuses.empty());
    EXPECT_NE(ui.statuses.back().find("<1359><1363>1<1361>3<1364>100, 120.<1365>"), std::string::npos)
        << ui.statuses.back();
    // The table names slot 3 as written and nothing for the slots not written.
    const std::vector<std::string> lines = table_lines(TempDir::read(card + "/sounds.cfg"));
    EXPECT_EQ(lines[2], sound_table_line(p.project.sound(3)));
    EXPECT_EQ(lines[99], sound_table_line(SoundSlot{}));
    EXPECT_EQ(lines[119], sound_table_line(SoundSlot{}));

    // The card is not what the project would write; a second write converts only the rest.
    EXPECT_EQ(run_cli("verify-card " + sh(p.file) + " " + sh(card)).exit_code, 1);
    options.cancel_requested = {};
    const CardWriteResult finished = write_card(p.project, options, ui, id_texts());
    EXPECT_TRUE(finished.ok);
    EXPECT_EQ(finished.converted, (std::vector<int>{100, 120}));
    const CliResult verified = run_cli("verify-card " + sh(p.file) + " " + sh(card));
    EXPECT_EQ(verified.exit_code, 0) << verified.out;
}

TEST(CardCancel, CancelBeforeTheImagesChangesNothing) {
    TempDir work;
    SoundProject p(work);
    const std::string card = work.file("card");
    CardWriteOptions options = card_options(card, p);
    options.cancel_requested = [] { return true; };
    RecordingInteraction ui;
    const CardWriteResult result = write_card(p.project, options, ui, id_texts());
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(fs::is_empty(card));
}

TEST(ResaveAll, SavesEveryProjectOfTheSubFoldersAndNamesTheDamagedOnes) {
    TempDir work;
    const std::string root = work.file("projects");
    fs::create_directories(fs::path(root) / "a");
    fs::create_directories(fs::path(root) / "b");
    ASSERT_EQ(run_cli("new " + sh(root + "/a/one.zor")).exit_code, 0);
    ASSERT_EQ(run_cli("new " + sh(root + "/b/two.ZOR")).exit_code, 0);
    // A damaged project: cut in the middle of its last section.
    const std::string whole = TempDir::read(root + "/a/one.zor");
    const std::string damaged = whole.substr(0, whole.size() * 2 / 3);
    work.write("projects/b/cut.zor", damaged);
    // A file directly in the folder is no project of a sub-folder.
    work.write("projects/top.zor", "not touched");
    // An older stamp shows the good files were written again.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(root + "/a/one.zor", old_time);

    const CliResult r = run_cli("resave-all " + sh(root));
    EXPECT_EQ(r.exit_code, 1) << r.out;
    const auto named = [&](const char* sub, const char* name) { return (fs::path(root) / sub / name).string() + "\n"; };
    EXPECT_NE(r.out.find("saved: " + named("a", "one.zor")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("saved: " + named("b", "two.ZOR")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("skipped (damaged or unreadable): " + named("b", "cut.zor")), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "\n"), 3u) << r.out;
    EXPECT_EQ(TempDir::read(root + "/b/cut.zor"), damaged);
    EXPECT_EQ(TempDir::read(root + "/top.zor"), "not touched");
    EXPECT_GT(fs::last_write_time(root + "/a/one.zor"), old_time);
    EXPECT_EQ(TempDir::read(root + "/a/one.zor"), whole);

    fs::remove(root + "/b/cut.zor");
    EXPECT_EQ(run_cli("resave-all " + sh(root)).exit_code, 0);
    EXPECT_EQ(run_cli("resave-all " + sh(work.file("nothing"))).exit_code, 1);
}

#ifndef _WIN32

#include "cable_fixture.h"
#include "core/cable/sound_transfer.h"

class CableUx : public CableFixture {};

TEST_F(CableUx, FirstTransferWithoutSoundTableIsAStatusLineAndCancelKeepsTheTableTrue) {
    start();
    SoundProject p(work);
    ASSERT_TRUE(open());
    session.baud = 115200;
    // Cancel once the first sound has arrived completely.
    session.cancel_requested = [&] { return fs::exists(card.file("003.raw")); };
    // The PC's record of the module's sounds keeps what went before the cancel.
    const std::string record = work.file("module-sounds.txt");
    cable::SoundSendReport sent;
    EXPECT_FALSE(cable::send_sounds(session, p.project, {}, record, &sent));
    SoundWriteResult report = sent.result;
    // No failure box for the missing table, only the status line.
    EXPECT_TRUE(ui.messages.empty()) << ui.last_message();
    EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), cable_test_texts()[cable::text_no_sound_table_yet]),
              ui.statuses.end());
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.converted, std::vector<int>{3});
    EXPECT_EQ(report.not_done, (std::vector<int>{100, 120}));
    EXPECT_FALSE(fs::exists(card.file("100.raw")));
    std::vector<std::string> lines = table_lines(card_file("sounds.cfg"));
    EXPECT_EQ(lines[2], sound_table_line(p.project.sound(3)));
    EXPECT_EQ(lines[99], sound_table_line(SoundSlot{}));

    // The next transfer sends only what is missing, and the table names everything.
    session.cancel_requested = {};
    ASSERT_TRUE(cable::send_sounds(session, p.project, {}, record, &sent)) << ui.last_message();
    report = sent.result;
    EXPECT_EQ(report.converted, (std::vector<int>{100, 120}));
    lines = table_lines(card_file("sounds.cfg"));
    EXPECT_EQ(lines[99], sound_table_line(p.project.sound(100)));
    EXPECT_EQ(count_of(emulator->log(), "received 003.raw"), 1u);
    session.rs232_port_close();
}

class CableUxCli : public CableFixture {
protected:
    void start_with(std::vector<std::string> arguments) {
        start(std::move(arguments));
    }
    std::string port() const { return " --port " + sh(emulator->device()); }
};

struct RemoteFaultCase {
    std::vector<std::string> faults;
    int exit_code;
    const char* expected;  // in the output
};

class RemoteFaults : public CableUxCli, public ::testing::WithParamInterface<RemoteFaultCase> {};

// Steps 1 and 2 identify, 3 switches remote mode on, 4 the function.
INSTANTIATE_TEST_SUITE_P(
    CableUxCli, RemoteFaults,
    ::testing::Values(RemoteFaultCase{{"--fault", "lost-reply@4"}, 0, "Function switched."},
                      RemoteFaultCase{{"--fault", "wrong-echo@4"}, 0, "Function switched."},
                      RemoteFaultCase{{"--fault", "lost-reply@4", "--fault", "lost-reply@5"}, 1,
                                      "State: 701 (switching the function): The sound module does not answer"},
                      RemoteFaultCase{{"--fault", "wrong-echo@3", "--fault", "wrong-echo@4"}, 1,
                                      "State: 700 (switching remote mode on): The sound module sent a wrong reply."}));

TEST_P(RemoteFaults, OneRetryThenTheStateAndTheCause) {
    start_with(GetParam().faults);
    const CliResult r = run_cli("remote" + port() + " --function 66 --on");
    EXPECT_EQ(r.exit_code, GetParam().exit_code) << r.out;
    EXPECT_NE(r.out.find(GetParam().expected), std::string::npos) << r.out;
    if (GetParam().exit_code == 0) {
        EXPECT_TRUE(emulator->wait_for_log("function 66 on")) << emulator->log();
    }
}

TEST_F(CableUxCli, RemoteRefusesACodeOutsideTheAllowedSetBeforeOpeningThePort) {
    start_with({});
    const CliResult r = run_cli("remote" + port() + " --function 200 --on");
    EXPECT_EQ(r.exit_code, 2) << r.out;
    EXPECT_NE(r.out.find("cannot be switched over the data cable: 200. Allowed are: 0..138"), std::string::npos)
        << r.out;
    EXPECT_EQ(emulator->log().find("step 1"), std::string::npos) << emulator->log();
}

TEST_F(CableUxCli, EachFailureIsToldOnce) {
    const std::string missing = work.file("nonexistent");
    for (const char* verb : {"diagnose", "identify"}) {
        const CliResult r = run_cli(std::string(verb) + " --port " + sh(missing));
        EXPECT_EQ(r.exit_code, 1) << verb;
        EXPECT_EQ(count_of(r.out, "The port cannot be opened"), 1u) << verb << ": " << r.out;
    }
    // A port without a module answering: one line.
    PtyPeer silent;
    const CliResult r = run_cli("identify --port " + sh(silent.device()));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(count_of(r.out, "\n"), 1u) << r.out;
    EXPECT_NE(r.out.find("No sound module found on the port: "), std::string::npos) << r.out;
}

TEST_F(CableUxCli, FirstSendSaysNoTableAndUsesTheLanguagesSeparator) {
    start_with({});
    SoundProject p(work);
    const CliResult r = run_cli("send " + sh(p.file) + port(), "LANG=en_US.UTF-8");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("State: 507"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no sound table (sounds.cfg) yet"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(".0%)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(",0%)"), std::string::npos) << r.out;
}

TEST_F(CableUxCli, CtrlCStopsAfterTheCurrentFileAndASecondSendCompletes) {
    start_with({"--line-rate"});
    SoundProject p(work);
    // Ctrl+C as soon as the first sound is complete on the module.
    const std::string line = "(" + std::string(ORBELLE_CLI) + " send " + sh(p.file) + port() +
                             " & pid=$!; while [ ! -e " + sh(card.file("003.raw")) +
                             " ]; do sleep 0.01; done; kill -INT $pid; wait $pid)";
    const CliResult cancelled = run_cli_shell(line);
    EXPECT_EQ(cancelled.exit_code, 130) << cancelled.out;
    EXPECT_NE(cancelled.out.find("Transfer cancelled. Sounds sent: 1 of 3; not sent: 100, 120."), std::string::npos)
        << cancelled.out;
    EXPECT_FALSE(fs::exists(card.file("100.raw")));
    EXPECT_EQ(table_lines(card_file("sounds.cfg"))[99], sound_table_line(SoundSlot{}));

    const CliResult again = run_cli("send " + sh(p.file) + port());
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_EQ(count_of(emulator->log(), "received 003.raw"), 1u);
    EXPECT_EQ(table_lines(card_file("sounds.cfg"))[119], sound_table_line(p.project.sound(120)));
}

TEST(CableUxSearch, CliSearchThatFindsNothingIsOneLine) {
    const CliResult r = run_cli("identify");
    // Where a machine has a module on a real port the search may find it.
    if (r.exit_code == 0) GTEST_SKIP() << "a module answered on this machine";
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "orbelle-cli: No sound module found: the automatic search found no sound module on any port.\n");
}

#endif
