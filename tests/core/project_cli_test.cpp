// orbelle-cli new, resave and image, run as a user runs them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_run.h"
#include "core/project/sequence_blocks.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

// Runs with a locale for the decimal separator; restores the environment.
CliResult run_cli_in_locale(const char* locale, const std::string& arguments) {
    // The value is copied into a std::string because a later change to the variable may overwrite
    // the storage that getenv points to. A null pointer means LC_ALL was unset, and passing
    // nullptr later unsets it again.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    set_environment("LC_ALL", locale);
    CliResult r = run_cli(arguments);
    set_environment("LC_ALL", old ? saved.c_str() : nullptr);
    return r;
}

// Every verb's usage line must appear in the help output. The streamed argument names the line
// that is missing.
TEST(CliProject, HelpNamesTheProjectVerbs) {
    const CliResult r = run_cli("--help");
    for (const char* line : {"new OUT.zor", "resave [--force] IN.zor OUT.zor", "image [--force] PROJECT.zor|--new OUT_DIR"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

// With either decimal separator a new project reads back to the same bytes.
class CliNewThenResave : public ::testing::TestWithParam<char> {};
TEST_P(CliNewThenResave, GivesTheSameBytes) {
    TempDir dir;
    // The option keeps a trailing space so that a path can follow it directly. For example, with
    // ',' it reads "--decimal-separator=, ".
    const std::string sep = std::string("--decimal-separator=") + GetParam() + " ";
    const CliResult made = run_cli("new " + sep + quoted(dir.file("a.zor")));
    ASSERT_EQ(made.exit_code, 0) << made.out;
    const CliResult again = run_cli("resave " + sep + quoted(dir.file("a.zor")) + " " + quoted(dir.file("b.zor")));
    ASSERT_EQ(again.exit_code, 0) << again.out;
    const std::string a = TempDir::read(dir.file("a.zor"));
    EXPECT_EQ(a, TempDir::read(dir.file("b.zor")));
    // The file opens with the section header and the version line, both ending in CR LF, whichever
    // separator was chosen.
    EXPECT_EQ(a.rfind("[SOUNDMODUL]\r\nVERSION=ZOR-TK-4 Orbelle V1.60b\r\n", 0), 0u);
    // The fractional value of CV212 is written with the chosen separator, for example "CV212=05,0"
    // with a comma.
    EXPECT_NE(a.find(std::string("CV212=05") + GetParam() + "0\r\n"), std::string::npos);
}
// Test names can hold only letters, digits and underscores, so the two separators are named
// "comma" and "point".
INSTANTIATE_TEST_SUITE_P(CliProject, CliNewThenResave, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? std::string("comma") : std::string("point"); });

// Without the option, the separator follows LC_ALL: en_US gives "12.0" and de_DE gives "12,0". The
// explicit option on resave overrides the en_US locale.
TEST(CliProject, DecimalSeparatorFollowsTheLocaleUnlessGiven) {
    TempDir dir;
    ASSERT_EQ(run_cli_in_locale("en_US.UTF-8", "new " + quoted(dir.file("en.zor"))).exit_code, 0);
    ASSERT_EQ(run_cli_in_locale("de_DE.UTF-8", "new " + quoted(dir.file("de.zor"))).exit_code, 0);
    ASSERT_EQ(run_cli_in_locale("en_US.UTF-8", "resave --decimal-separator=, " + quoted(dir.file("en.zor")) + " " +
                                                   quoted(dir.file("fixed.zor")))
                  .exit_code,
              0);
    EXPECT_NE(TempDir::read(dir.file("en.zor")).find("CV048=12.0\r\n"), std::string::npos);
    EXPECT_NE(TempDir::read(dir.file("de.zor")).find("CV048=12,0\r\n"), std::string::npos);
    EXPECT_NE(TempDir::read(dir.file("fixed.zor")).find("CV048=12,0\r\n"), std::string::npos);
}

TEST(CliProject, ImageOfANewProjectHasTheStartUpSequences) {
    TempDir dir;
    // With --new the image is built from the startup project, without any project file, and lands
    // in the given folder.
    const CliResult r = run_cli("image --new " + quoted(dir.file("card")));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string config = TempDir::read(dir.file("card/config.cfg"));
    const std::string a_seq = TempDir::read(dir.file("card/a_seq.cfg"));
    const std::string f_seq = TempDir::read(dir.file("card/f_seq.cfg"));
    // Both sequence files consist of 8 equal blocks: 8 x 854 = 6832 bytes and 8 x 112 = 896 bytes.
    // The loop below walks these blocks.
    ASSERT_EQ(config.size(), 2560u);
    ASSERT_EQ(a_seq.size(), 6832u);
    ASSERT_EQ(f_seq.size(), 896u);
    EXPECT_EQ(static_cast<unsigned char>(config[4]), 1 + 128) << "digital, fast switching";
    EXPECT_EQ(config[10], 5);
    EXPECT_EQ(static_cast<unsigned char>(config[144]), 116);
    for (int q = 0; q < 8; ++q) {
        EXPECT_EQ(a_seq.substr(854 * q, 4), std::string("\x0A\x01\x0A\x00", 4));
        // Each a_seq block ends in 36 bytes of value 1, starting at offset 818, and 818 + 36 = 854
        // fills the block exactly.
        EXPECT_EQ(a_seq.substr(854 * q + 818, 36), std::string(36, '\x01'));
        EXPECT_EQ(f_seq.substr(112 * q, 4), std::string("\x0A\x01\x0A\x00", 4));
        EXPECT_EQ(f_seq.substr(112 * q + 4, 3), std::string("\x00\x00\x01", 3));
    }
}

TEST(CliProject, ImageOfAProjectFile) {
    TempDir dir;
    ASSERT_EQ(run_cli("new " + quoted(dir.file("p.zor"))).exit_code, 0);
    std::string text = TempDir::read(dir.file("p.zor"));
    // Two CV values of a freshly written project are edited as text. The ASSERT keeps replace from
    // being called with a position of npos when a line is not found.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"CV726=0\r\n", "CV726=1\r\n"},
                                   {"CV728=502\r\n", "CV728=111\r\n"}}) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    }
    dir.write("p.zor", text);
    const CliResult r = run_cli("image " + quoted(dir.file("p.zor")) + " " + quoted(dir.file("out")));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string config = TempDir::read(dir.file("out/config.cfg"));
    ASSERT_EQ(config.size(), 2560u);
    // The image does not hold the raw list position of CV726: position 1 becomes 6 - 1 = 5.
    // CV728's value 111 lands at byte 729, so a CV number and a byte index need not coincide.
    EXPECT_EQ(static_cast<unsigned char>(config[726]), 5) << "6 minus list position 1";
    EXPECT_EQ(static_cast<unsigned char>(config[729]), 111);
}

// Exit code 1 marks refused input, unreadable input and failed writes. Exit code 2 marks usage
// errors: missing arguments, or a separator other than comma or point.
TEST(CliProject, RefusedFilesAndWrongUsage) {
    TempDir dir;
    const std::string foreign = dir.write("x.zor", "[SOUNDMODUL]\r\nVERSION=Something else\r\n");
    // A file with the right header but a foreign VERSION line is refused. The message names that
    // file, and no output file is created.
    const CliResult refused = run_cli("resave " + quoted(foreign) + " " + quoted(dir.file("y.zor")));
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.out.find(foreign), std::string::npos) << refused.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("y.zor")));
    EXPECT_EQ(run_cli("image " + quoted(dir.file("missing.zor")) + " " + quoted(dir.file("o"))).exit_code, 1);
    EXPECT_EQ(run_cli("new").exit_code, 2);
    EXPECT_EQ(run_cli("resave only-one.zor").exit_code, 2);
    // The separator option reaches the program as one argument and is rejected because ';' is not
    // an allowed separator.
    EXPECT_EQ(run_cli("new '--decimal-separator=;' x.zor").exit_code, 2);
    // A missing parent folder is not created, so writing the new project fails with code 1.
    const CliResult missing_folder = run_cli("new " + quoted(dir.file("no/such/folder/p.zor")));
    EXPECT_EQ(missing_folder.exit_code, 1);
}

}  // namespace
}  // namespace orbelle::test
