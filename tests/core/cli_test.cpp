/*
 * Runs orbelle-cli through run_cli and checks its exit codes and its merged stdout and stderr
 * text: the version line, the help listing, the choice between English and German, usage errors
 * and the dump-image verb. The language comes from the locale variables unless --language names
 * one. The exit codes follow one scheme: 0 for success, 2 for a usage error, and 1 when dump-image
 * refuses or cannot find its file. The tests that pass locale variables skip on Windows, where
 * run_cli ignores its environment argument.
 */
#include <gtest/gtest.h>

#include <string>

#include "../other_language_words.h"
#include "cli_run.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

TEST(Cli, VersionPrintsTheWindowTitle) {
    // The whole output is compared, so anything else the program writes, stderr included, also
    // fails this test.
    const CliResult r = run_cli("--version");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "ZOR-TK-4 Orbelle V1.60b\n");
}

TEST(Cli, HelpListsEveryVerb) {
    const CliResult r = run_cli("--help");
    EXPECT_EQ(r.exit_code, 0);
    for (const char* verb : {"--version", "dump-image"}) EXPECT_NE(r.out.find(verb), std::string::npos) << verb;
}

struct LocaleCase {
    // Passed to run_cli, which on POSIX first removes LC_ALL, LC_MESSAGES and LANG, so only the
    // variables given here decide the language.
    const char* environment;
    const char* arguments;
    const char* expected;      // appears in the output
    const char* not_expected;  // text of the other language
};

class CliLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(CliLanguage, FollowsTheLocaleUnlessChosen) {
#ifdef _WIN32
    // run_cli ignores its environment argument on Windows, so these cases would test nothing
    // there.
    GTEST_SKIP() << "not on Windows: the locale variables are set per command through a POSIX shell";
#endif
    const CliResult r = run_cli(GetParam().arguments, GetParam().environment);
    EXPECT_NE(r.out.find(GetParam().expected), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(GetParam().not_expected), std::string::npos) << r.out;
}

// LC_ALL wins over LANG and LC_MESSAGES wins over LANG. --language wins over both, whether it
// stands before or after --help and whether it is spaced or written with '='. The later cases
// reach past the headings into help lines, an unknown verb, a verb's usage, a missing file, and an
// option error after the verb. Tests are named "case" plus the index, so reordering the list
// renames them.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliLanguage,
    ::testing::Values(LocaleCase{"LANG=C", "--help", "Verbs:", "Verben:"},
                      LocaleCase{"LANG=de_DE.UTF-8", "--help", "Verben:", "Verbs:"},
                      LocaleCase{"LANG=de_DE.UTF-8 LC_MESSAGES=en_GB.UTF-8", "--help", "Verbs:", "Verben:"},
                      LocaleCase{"LC_ALL=de_AT.UTF-8 LANG=en_US.UTF-8", "--help", "Verben:", "Verbs:"},
                      LocaleCase{"LANG=C", "--language Deutsch --help", "Verben:", "Verbs:"},
                      LocaleCase{"LANG=de_DE.UTF-8", "--help --language=English", "Verbs:", "Verben:"},
                      LocaleCase{"LANG=de_DE.UTF-8", "--help", "Programmversion ausgeben", "print the program version"},
                      LocaleCase{"LANG=de_DE.UTF-8", "--help", "Sounddateien", "check and measure"},
                      LocaleCase{"LANG=de_DE.UTF-8", "frobnicate", "unbekanntes Verb", "unknown verb"},
                      LocaleCase{"LANG=de_DE.UTF-8", "dump-image", "Aufruf: orbelle-cli dump-image FILE", "usage:"},
                      LocaleCase{"LANG=C", "dump-image /nonexistent/x.cfg", "file not found", "cannot open"},
                      LocaleCase{"LANG=de_DE.UTF-8", "new --language English --decimal-separator=x a.zor",
                                 "--decimal-separator takes", "nimmt"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Every help line speaks the chosen language, not only the headings.
TEST(Cli, HelpIsWhollyInTheChosenLanguage) {
#ifdef _WIN32
    GTEST_SKIP() << "not on Windows: the locale variables are set per command through a POSIX shell";
#endif
    // LANG=C alone would give English, so the German run shows that --language made the choice.
    const CliResult german = run_cli("--help --language Deutsch", "LANG=C");
    const CliResult english = run_cli("--help --language English", "LANG=C");
    // Each output is checked against the word list of the other language, and an empty result is
    // what is expected.
    EXPECT_EQ(listed_words(german.out, english_only_words()), "") << german.out;
    EXPECT_EQ(listed_words(english.out, german_only_words()), "") << english.out;
    // The help of the verbs that compare and print, for one.
    EXPECT_NE(german.out.find("Funktionsbelegung"), std::string::npos) << german.out;
}

// The help lines of the verbs that stop on Ctrl+C and leave sounds out say so in both languages.
TEST(Cli, HelpOfWriteCardAndSendNamesSkipMissingAndCtrlCInBothLanguages) {
    for (const auto& [language, stop] : {std::pair{"Deutsch", "Strg+C"}, std::pair{"English", "Ctrl+C"}}) {
        const std::string out = run_cli(std::string("--help --language ") + language).out;
        // A newline and two blanks before the verb match only the line where its help begins, not
        // a mention inside another line.
        for (const char* verb : {"\n  write-card ", "\n  send "}) {
            const std::size_t at = out.find(verb);
            ASSERT_NE(at, std::string::npos) << verb;
            // The verb's lines end where the next verb starts (two blanks and a letter).
            std::size_t end = at + 3;
            while ((end = out.find("\n  ", end)) != std::string::npos && out[end + 3] == ' ') ++end;
            // The loop above starts past the verb line's own newline and skips each later line
            // indented by three blanks or more. The help therefore ends before the next line
            // indented by exactly two, or runs to the end of the output when there is none.
            const std::string help = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // The first ']' after the first --skip-missing closes the synopsis bracket, and the
            // next check needs the option named again after it, in the explanation. If
            // --skip-missing is absent, both searches give npos and the check fails.
            const std::size_t synopsis_end = help.find(']', help.find("--skip-missing"));
            EXPECT_NE(help.find("--skip-missing", synopsis_end), std::string::npos) << language << help;
            EXPECT_NE(help.find(stop), std::string::npos) << language << help;
        }
    }
}

// Usage errors, refusals included, speak the chosen language: no English "usage:" under German.
TEST(Cli, UsageErrorsSpeakTheChosenLanguage) {
    // Each line calls a different verb wrongly, and --language Deutsch stands before the verb, so
    // the choice must hold for errors raised by any verb.
    for (const char* arguments : {"remote --function 200 --on", "diff a.zor", "diagnose --count x",
                                  "write-card --what a b", "simulate a.zor --script", "print a", "diagnose-file"}) {
        const CliResult r = run_cli(std::string("--language Deutsch ") + arguments);
        EXPECT_EQ(r.exit_code, 2) << arguments;
        EXPECT_EQ(r.out.find("usage:"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("unknown option"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("needs a"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Aufruf: orbelle-cli "), std::string::npos) << r.out;
    }
}

TEST(Cli, LanguageWithoutAFileIsAUsageError) {
    // An unknown language name, a missing value at the end and an empty value after '=' must all
    // end with exit code 2 before any help is printed.
    for (const char* arguments : {"--language Klingon --help", "--help --language", "--language= --help"}) {
        const CliResult r = run_cli(arguments);
        EXPECT_EQ(r.exit_code, 2) << arguments;
        EXPECT_EQ(r.out.find("Verbs:"), std::string::npos) << arguments;
    }
}

TEST(Cli, HelpNamesTheOptions) {
    const CliResult r = run_cli("--help");
    for (const char* option : {"--language NAME", "--decimal-separator=,|.", "--force"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(Cli, UnknownVerbIsAUsageError) {
    const CliResult r = run_cli("frobnicate");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.out.find("unknown verb"), std::string::npos);
}

TEST(CliDumpImage, PrintsNonZeroBytesInOrder) {
    TempDir dir;
    // Only indices 0, 1, 2 and 2559 are non-zero. Zero bytes are left out of the listing, and each
    // other byte prints as CV with a four-digit index and its decimal value.
    std::string image(2560, '\0');
    image[0] = 2;
    image[1] = 1;
    image[2] = 6;
    // Stored as char, 255 must still print as 255, so the program reads the bytes unsigned.
    image[2559] = static_cast<char>(255);
    const CliResult r = run_cli("dump-image " + quoted(dir.write("config.cfg", image)));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "CV0000=2\nCV0001=1\nCV0002=6\nCV2559=255\n");
}

TEST(CliDumpImage, RefusesFilesOfTheWrongSize) {
    TempDir dir;
    for (const std::size_t size : {0u, 2559u, 2561u}) {
        // The content is all 0x01, so only the size can cause the refusal: empty, one byte short
        // or one byte long.
        const CliResult r = run_cli("dump-image " + quoted(dir.write("x.cfg", std::string(size, '\1'))));
        EXPECT_EQ(r.exit_code, 1) << size;
        EXPECT_NE(r.out.find("not a configuration image"), std::string::npos) << size;
    }
    // A missing file is a failed input (1), while no file argument at all is a usage error (2).
    EXPECT_EQ(run_cli("dump-image " + quoted(dir.file("missing.cfg"))).exit_code, 1);
    EXPECT_EQ(run_cli("dump-image").exit_code, 2);
}

}  // namespace
}  // namespace orbelle::test
