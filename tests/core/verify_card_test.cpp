// orbelle-cli verify-card after a real card write into a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "sound_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder with two WAV files and a saved project using them in slots 3 and
// 100. A card folder is then filled by write-card, so every test starts from a card that matches
// the project.
class VerifyCard : public ::testing::Test {
protected:
    TempDir dir;
    std::string project_file;
    std::string card;

    void SetUp() override {
        dir.write("idle.wav", wav_bytes({}, pcm16({100, -200, 300, -400, 500})));
        dir.write("horn.wav", wav_bytes({}, pcm16({1, 2, 3})));
        Project project = startup_new_project(',');
        project.sound(3).file = dir.file("idle.wav");
        project.sound(100).file = dir.file("horn.wav");
        project_file = dir.file("truck.zor");
        ProjectFileState state;
        FixedAnswers no;
        // Saving must succeed, because write-card and verify-card both read the saved file, not
        // the in-memory project.
        ASSERT_TRUE(project_write(project, state, project_file, false, no, {id_texts(), ','}).ok());
        card = dir.file("card");
        fs::create_directory(card);
        // The card is written by the command-line tool itself, and setup stops with the tool's
        // output if the exit code is not 0.
        const CliResult written = run_cli("write-card " + test::quoted(project_file) + " " + test::quoted(card));
        ASSERT_EQ(written.exit_code, 0) << written.out;
    }
    // extra is appended as it is, so it must begin with a space, as " --deep" does.
    CliResult verify(const std::string& extra = {}) {
        return run_cli("verify-card " + test::quoted(project_file) + " " + test::quoted(card) + extra);
    }
    fs::path on_card(const char* name) const { return fs::path(card) / name; }
};

TEST_F(VerifyCard, CleanAfterAWriteAndChangesNothing) {
    // Comparing the last-write time of config.cfg before and after a plain and a deep check shows
    // that verifying does not rewrite the card.
    const auto stamp = fs::last_write_time(on_card("config.cfg"));
    for (const char* extra : {"", " --deep"}) {
        const CliResult r = verify(extra);
        EXPECT_EQ(r.exit_code, 0) << extra << r.out;
    }
    EXPECT_EQ(fs::last_write_time(on_card("config.cfg")), stamp);
}

TEST_F(VerifyCard, FindsAChangedByteInConfig) {
    std::string bytes = TempDir::read(on_card("config.cfg").string());
    // Flipping bit 0x10 of byte 300 must give exit code 1 and a report naming both the file and
    // the offset.
    bytes[300] = static_cast<char>(bytes[300] ^ 0x10);
    dir.write("card/config.cfg", bytes);
    const CliResult r = verify();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("config.cfg"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("300"), std::string::npos) << r.out;
}

// A changed byte of a value the pages show is named by page and caption, with both values.
TEST_F(VerifyCard, NamesTheValueOfAChangedByte) {
    std::string bytes = TempDir::read(on_card("config.cfg").string());
    const int before = static_cast<unsigned char>(bytes[210]);
    // After adding 7 to byte 210, the English report must name its page and caption and give the
    // card value before the project value.
    bytes[210] = static_cast<char>(before + 7);
    dir.write("card/config.cfg", bytes);
    const CliResult r = run_cli("verify-card --language English " + test::quoted(project_file) + " " + test::quoted(card));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("config.cfg byte 210 (General / Volume"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("card " + std::to_string(before + 7) + ", project " + std::to_string(before)), std::string::npos)
        << r.out;
}

TEST_F(VerifyCard, FindsAMissingRawFileAndAStaleSoundLine) {
    fs::remove(on_card("100.raw"));
    std::string table = TempDir::read(on_card("sounds.cfg").string());
    // Slot 3 holds five samples; a stale line claims six.
    const std::size_t line_3 = table.find(" 5 100\r\n");
    ASSERT_NE(line_3, std::string::npos) << table;
    // This replaces the six characters " 5 100" with " 6 100", changing the sample count on slot
    // 3's line. Together with the deleted 100.raw, both faults must appear in one report.
    table.replace(line_3, 6, " 6 100");
    dir.write("card/sounds.cfg", table);
    const CliResult r = verify();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("100.raw"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sounds.cfg"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 3:"), std::string::npos) << r.out;
}

TEST_F(VerifyCard, DeepFindsARawFileOfTheRightSizeButOtherContent) {
    std::string raw = TempDir::read(on_card("003.raw").string());
    // A changed byte keeps the file size, so the plain check still exits 0 and only --deep reports
    // 003.raw.
    raw[4] = static_cast<char>(raw[4] + 1);
    dir.write("card/003.raw", raw);
    EXPECT_EQ(verify().exit_code, 0);
    const CliResult deep = verify(" --deep");
    EXPECT_EQ(deep.exit_code, 1);
    EXPECT_NE(deep.out.find("003.raw"), std::string::npos) << deep.out;
}

TEST_F(VerifyCard, ZorBytesAndWrongUsage) {
    std::string zor = TempDir::read(on_card("zor.cfg").string());
    ASSERT_GE(zor.size(), 6u);
    // Zeroing byte 5 of zor.cfg must fail the check with exit code 1.
    zor[5] = 0;
    dir.write("card/zor.cfg", zor);
    EXPECT_EQ(verify().exit_code, 1);
    // Exit code 2 marks wrong usage: a missing card argument or an unknown option. A card folder
    // that does not exist gives 1 instead, with its name in the output.
    EXPECT_EQ(run_cli("verify-card " + test::quoted(project_file)).exit_code, 2);
    EXPECT_EQ(run_cli("verify-card " + test::quoted(project_file) + " " + test::quoted(card) + " --bogus").exit_code, 2);
    const CliResult no_card = run_cli("verify-card " + test::quoted(project_file) + " " + test::quoted(dir.file("nowhere")));
    EXPECT_EQ(no_card.exit_code, 1);
    EXPECT_NE(no_card.out.find("nowhere"), std::string::npos);
}

}  // namespace
}  // namespace orbelle::test
