// The cable verbs of orbelle-cli against the emulator, as a user runs them.
#include <gtest/gtest.h>

#ifdef _WIN32
// These tests drive zor-emulator over a pseudo-terminal; Windows has neither.
TEST(CableCli, NeedsEmulatorOnPseudoTerminal) { GTEST_SKIP() << "not on Windows: zor-emulator and pseudo-terminals are POSIX only"; }
#else

#include <filesystem>

#include "cable_test_support.h"
#include "cli_run.h"
#include "temp_dir.h"

using namespace orbelle::test;

namespace {
std::string sh(const std::string& path) { return orbelle::test::quoted(path); }
}  // namespace

// Fixture for the CLI tests: card is the folder the emulator serves as the module's storage, and
// work holds projects, images and the link path. Members are built in declaration order, so work
// must stay declared before link_path, which is computed from it.
class CableCli : public ::testing::Test {
protected:
    // Puts --dir and --link ahead of any test-specific arguments, so every emulator serves card
    // and is reachable through link_path. An empty device name means no pseudo-terminal was set
    // up.
    void start(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {"--dir", card.path().string(), "--link", link_path});
        emulator = std::make_unique<EmulatorProcess>(arguments);
        ASSERT_FALSE(emulator->device().empty());
    }
    TempDir card;
    TempDir work;
    // The tests address the emulator only through this path inside work, never through its device
    // name, so each run of the CLI goes through the link.
    std::string link_path = work.file("zor-tty");
    std::unique_ptr<EmulatorProcess> emulator;
};

// The trailing newline in the expected text makes the name and the version passed with
// --firmware-version a whole output line, not just part of a longer one.
TEST_F(CableCli, IdentifyThroughTheSymlinkPrintsNameAndVersion) {
    start({"--firmware-version", "V1.52a"});
    const CliResult r = run_cli("identify --port " + sh(link_path));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("ZOR-TK-4 V1.52a\n"), std::string::npos) << r.out;
}

// new creates the project and image writes its card files into work/card. After send, each of the
// three files on the module must equal its local counterpart byte for byte.
TEST_F(CableCli, SendWritesTheImagesOfTheProjectToTheModule) {
    start();
    ASSERT_EQ(run_cli("new " + sh(work.file("p.zor"))).exit_code, 0);
    ASSERT_EQ(run_cli("image " + sh(work.file("p.zor")) + " " + sh(work.file("card"))).exit_code, 0);
    const CliResult r = run_cli("send " + sh(work.file("p.zor")) + " --port " + sh(link_path) + " --no-sounds");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    for (const char* name : {"config.cfg", "a_seq.cfg", "f_seq.cfg"})
        EXPECT_EQ(TempDir::read(card.file(name)), TempDir::read(work.file(std::string("card/") + name))) << name;
}

// The module's folder stays the module's: links there are replaced, and what
// they point at is never written.
TEST_F(CableCli, SendReplacesLinksInTheModuleFolder) {
    // One link stands where a real file is sent, and one stands at a hidden .part name inside the
    // module folder.
    start();
    const std::string outside = work.write("outside.cfg", "outside");
    std::filesystem::create_symlink(outside, card.file("config.cfg"));
    std::filesystem::create_symlink(outside, card.file(".f_seq.cfg.part"));
    ASSERT_EQ(run_cli("new " + sh(work.file("p.zor"))).exit_code, 0);
    const CliResult r = run_cli("send " + sh(work.file("p.zor")) + " --port " + sh(link_path) + " --no-sounds --blocks");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // The target of both links keeps its content, so send replaced the links rather than writing
    // through them.
    EXPECT_EQ(TempDir::read(outside), "outside");
    // symlink_status looks at config.cfg itself and does not follow it, so a link still there
    // would fail this check even if its target were a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(card.file("config.cfg"))));
    EXPECT_EQ(std::filesystem::file_size(card.file("config.cfg")), 2560u);
}

// Both log lines must appear, so the CLI switches the function and then also leaves remote mode
// before it exits.
TEST_F(CableCli, RemoteSwitchesTheFunction) {
    start();
    const CliResult r = run_cli("remote --port " + sh(link_path) + " --function 124 --off");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(emulator->wait_for_log("function 124 off"));
    EXPECT_TRUE(emulator->wait_for_log("remote mode off"));
}

// The image starts with 161a, and the agreed run below is expected to log installed version
// V1.61a. The run without --yes must exit 1 before the emulator logs receiving anything.
TEST_F(CableCli, FirmwareWithoutYesIsDeclined) {
    start();
    const std::string image = work.write("fw.bin", "161a" + std::string(600, 'f'));
    const CliResult no = run_cli("firmware --port " + sh(link_path) + " --image " + sh(image));
    EXPECT_EQ(no.exit_code, 1) << no.out;
    EXPECT_EQ(emulator->log().find("received"), std::string::npos);
    const CliResult yes = run_cli("firmware --port " + sh(link_path) + " --image " + sh(image) + " --yes");
    EXPECT_EQ(yes.exit_code, 0) << yes.out;
    EXPECT_TRUE(emulator->wait_for_log("firmware installed V1.61a"));
}

// An unusable image is refused with exit code 1 and a message naming the file, before any byte of
// it reaches the module.
TEST_F(CableCli, FirmwareRefusesAFileThatIsNoImage) {
    start();
    const std::string image = work.write("fw.bin", "!!!!this is not firmware");
    const CliResult r = run_cli("firmware --port " + sh(link_path) + " --image " + sh(image) + " --yes");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("fw.bin"), std::string::npos) << r.out;
    EXPECT_EQ(emulator->log().find("received"), std::string::npos) << emulator->log();
}

TEST_F(CableCli, FirmwareReadBackCutShortIsNotInstalled) {
    // Steps: two identifications, the update's identification, upload frame,
    // header, one block, download frame, download header (8).
    start({"--fault", "short-file@8"});
    // The --fault step 8 matches the count in the comment above. The download header is cut short,
    // and the CLI must report state 609.
    const std::string image = work.write("fw.bin", "161a" + std::string(600, 'f'));
    const CliResult r = run_cli("firmware --port " + sh(link_path) + " --image " + sh(image) + " --yes");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("State: 609"), std::string::npos) << r.out;
    // A check that something does not happen can only wait, so it waits a short 0.5 s instead of
    // the default.
    EXPECT_FALSE(emulator->wait_for_log("firmware installed", 0.5)) << emulator->log();
}

TEST_F(CableCli, MissingPortAndImageAreClearFailures) {
    // No emulator is started here: the port path does not exist, and the output must name it.
    const CliResult port = run_cli("identify --port " + sh(work.file("nothing")));
    EXPECT_EQ(port.exit_code, 1);
    EXPECT_NE(port.out.find(work.file("nothing")), std::string::npos) << port.out;
    // Port and image are both missing, yet the output must name the image.
    const CliResult image = run_cli("firmware --port " + sh(work.file("nothing")) + " --image " +
                                    sh(work.file("no.bin")));
    EXPECT_EQ(image.exit_code, 1);
    EXPECT_NE(image.out.find("no.bin"), std::string::npos) << image.out;
}

// Each line is one usage error. Function 300 is rejected while 124 is accepted above. --on and
// --off together are rejected, and so is giving neither.
TEST_F(CableCli, WrongUsageIsExitCode2) {
    // Without --port the verbs search; a missing project or a stray argument is still wrong usage.
    for (const char* line : {"identify extra", "send", "remote --port x --function 5", "remote --port x --function 5 --on --off",
                             "remote --port x --function 300 --on", "firmware --port x", "send --port x"})
        EXPECT_EQ(run_cli(line).exit_code, 2) << line;
}

#endif  // _WIN32
