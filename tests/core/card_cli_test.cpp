// orbelle-cli write-card and check, run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "core/sounds/sound_table.h"
#include "sound_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

namespace fs = std::filesystem;

// A saved project with two sounds beside it (stored by bare name).
class CardCli : public ::testing::Test {
protected:
    TempDir dir;
    std::string project_file;
    std::string card;

    void SetUp() override {
        WavSpec stereo;
        stereo.channels = 2;
        dir.write("idle.wav", wav_bytes(stereo, std::string(176400, '\x01')));
        dir.write("horn.wav", wav_bytes({}, pcm16({1, 2, 3})));
        Project project = startup_new_project(',');
        project.sound(3).file = dir.file("idle.wav");
        project.sound(100).file = dir.file("horn.wav");
        project_file = dir.file("truck.zor");
        ProjectFileState state;
        FixedAnswers no;
        ASSERT_TRUE(project_write(project, state, project_file, false, no, {id_texts(), ','}).ok());
        card = dir.file("card");
        fs::create_directory(card);
    }
    CliResult write_card(const std::string& extra = {}) {
        return run_cli("write-card " + test::quoted(project_file) + " " + test::quoted(card) + extra);
    }
};

// The firmware file starts with the four-character version code "160b", followed by 100 filler
// bytes. The card's firmware.bin must come out as an exact copy of it.
TEST_F(CardCli, WriteCardRoundTrip) {
    const std::string firmware = dir.write("fw.bin", "160b" + std::string(100, '\x5A'));
    CliResult r = write_card(" --firmware " + test::quoted(firmware));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    // The stereo source holds 176400 bytes of data, and the raw file on the card holds half of
    // that, 88200. This is the size the check output reports at slot 003.
    EXPECT_EQ(fs::file_size(fs::path(card) / "003.raw"), 88200u);
    // horn.wav has three 16-bit samples, so its raw file on the card is 6 bytes.
    EXPECT_EQ(fs::file_size(fs::path(card) / "100.raw"), 6u);
    EXPECT_EQ(TempDir::read((fs::path(card) / "firmware.bin").string()), TempDir::read(firmware));
    const auto lines = parse_sound_table(TempDir::read((fs::path(card) / "sounds.cfg").string()));
    // Table lines are indexed from zero, so lines[2] belongs to slot 3. The line ends with the
    // sample rate and a second number, with the file name in front.
    ASSERT_TRUE(lines[2]);
    EXPECT_TRUE(lines[2]->ends_with(" 44100 100"));

    // Nothing changed: nothing is converted again.
    const auto before = fs::last_write_time(fs::path(card) / "003.raw");
    r = write_card();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(fs::last_write_time(fs::path(card) / "003.raw"), before);
    // Each successful run counts up the write counter in defrag.cfg, so the second run leaves "2".
    EXPECT_EQ(TempDir::read((fs::path(card) / "defrag.cfg").string()), "2\r\n");
}

// A counter of 100 makes the run ask whether to format. Without --yes the answer is no, and the
// counter continues at 51. With --yes the card is treated as formatted, and the counter restarts
// at 1.
TEST_F(CardCli, FormatQuestionAnsweredByYes) {
    dir.write("card/defrag.cfg", "100\r\n");
    CliResult r = write_card();
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(TempDir::read((fs::path(card) / "defrag.cfg").string()), "51\r\n");
    dir.write("card/defrag.cfg", "100\r\n");
    r = write_card(" --yes");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(TempDir::read((fs::path(card) / "defrag.cfg").string()), "1\r\n");
    EXPECT_NE(r.out.find("-> yes"), std::string::npos);
}

// A missing argument or option value gives exit code 2. A run that starts but fails gives 1.
TEST_F(CardCli, FailuresAndWrongUsage) {
    EXPECT_EQ(run_cli("write-card " + test::quoted(project_file)).exit_code, 2);
    EXPECT_EQ(write_card(" --firmware").exit_code, 2);
    EXPECT_EQ(write_card(" --format").exit_code, 2);
    EXPECT_EQ(run_cli("check").exit_code, 2);

    // A firmware file without a version code is refused before any file reaches the card, so the
    // card folder stays empty.
    const std::string bad_firmware = dir.write("bad.bin", "x");
    CliResult r = write_card(" --firmware " + test::quoted(bad_firmware));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("bad.bin"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(card));

    // write-card does not create the card folder; a missing one is a failure that names it.
    r = run_cli("write-card " + test::quoted(project_file) + " " + test::quoted(dir.file("nowhere")));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("nowhere"), std::string::npos);
    EXPECT_EQ(run_cli("write-card " + test::quoted(dir.file("none.zor")) + " " + test::quoted(card)).exit_code, 1);
}

// Both sounds are unusable, but the report names slot 3 first. Nothing is written, so the card
// stays empty.
TEST_F(CardCli, MissingOrRefusedSoundStopsWithALineSayingNothingWasWritten) {
    fs::remove(dir.file("idle.wav"));
    dir.write("horn.wav", "not a wav file");
    const CliResult r = write_card();
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_TRUE(fs::is_empty(card));
    EXPECT_NE(r.out.find("Nothing was written to the SD card. Reason: Slot 3 '"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("idle.wav': missing"), std::string::npos) << r.out;
}

// A first full write puts 003.raw on the card. The later --skip-missing run must then remove it
// rather than leave a stale file.
TEST_F(CardCli, SkipMissingLeavesTheSlotsOutWithOneLineEach) {
    const CliResult first = write_card();
    ASSERT_EQ(first.exit_code, 0) << first.out;
    ASSERT_TRUE(fs::exists(fs::path(card) / "003.raw"));
    fs::remove(dir.file("idle.wav"));
    const CliResult r = write_card(" --skip-missing");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("Sound 3 left out (written empty): '"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(fs::path(card) / "003.raw"));
    EXPECT_TRUE(fs::exists(fs::path(card) / "100.raw"));
    // The slot that was left out keeps a table line with only its numbers and no file name.
    EXPECT_EQ(*parse_sound_table(TempDir::read((fs::path(card) / "sounds.cfg").string()))[2], " 0 100");
}

TEST_F(CardCli, UsedStageWithoutSteadySoundIsWarnedAndTheWriteGoesOn) {
    // A new project drives in one stage; its steady sound (slot 21) has no file.
    const CliResult r = write_card();
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("Driving stage 1 has no steady sound assigned."), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(fs::path(card) / "config.cfg"));
}

// Each slot with a file is listed with its length and its byte count. When files are missing or
// refused, the exit code is 1 and every affected file is named.
TEST_F(CardCli, CheckListsEverySlotWithAFile) {
    CliResult r = run_cli("check " + test::quoted(project_file));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("003"), std::string::npos);
    EXPECT_NE(r.out.find("0:01"), std::string::npos);
    EXPECT_NE(r.out.find("88206"), std::string::npos);  // 2 x (44100 + 3) bytes

    dir.write("horn.wav", "not a wav file");
    fs::remove(dir.file("idle.wav"));
    r = run_cli("check " + test::quoted(project_file));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("horn.wav"), std::string::npos);
    EXPECT_NE(r.out.find("idle.wav"), std::string::npos);
}

// Lengths and memory use are shown with the separator of the language spoken, whatever the locale.
TEST_F(CardCli, CheckShowsLengthsWithTheLanguagesSeparator) {
    // Each language must print the length with its own decimal separator, comma for Deutsch and
    // point for English.
    for (const auto& [language, length] : {std::pair{"Deutsch", "0:01,000"}, std::pair{"English", "0:01.000"}}) {
        const CliResult r = run_cli(std::string("--language ") + language + " check " + test::quoted(project_file));
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find(length), std::string::npos) << language << r.out;
    }
}

TEST_F(CardCli, HelpNamesTheCardVerbs) {
    const CliResult r = run_cli("--help");
    EXPECT_NE(r.out.find("write-card PROJECT.zor CARD_DIR [--quick] [--firmware FILE] [--skip-missing] [--yes]"),
              std::string::npos);
    EXPECT_NE(r.out.find("check PROJECT.zor"), std::string::npos);
}

}  // namespace
}  // namespace orbelle::test
