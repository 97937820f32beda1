// Decimal values as the user reads them: one separator per language in the
// window and orbelle-cli, while files keep theirs and read back under either.
#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"
#include "core/compare/project_compare.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "core/simulation/drive_script.h"
#include "core/text/numbers.h"
#include "project_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

struct Language {
    const char* name;
    const char* locale;  // LANG of a run of orbelle-cli in that language
    char separator;
};

const Language languages[] = {{"Deutsch", "LANG=de_DE.UTF-8", ','}, {"English", "LANG=en_US.UTF-8", '.'}};

struct ShownCase {
    const char* stored;
    const char* german;
    const char* english;
};

// Texts as the project, the sound check and the curves make them, and as shown.
const ShownCase shown_cases[] = {
    {"05.5", "5,5", "5.5"},                 // field 212 made under a point locale
    {"05,0", "5,0", "5.0"},                 // the same, typed: no leading zero either way
    {"1,50", "1,50", "1.50"},               // "Nullpunkt"
    {"0,01 s", "0,01 s", "0.01 s"},         // sequence durations
    {"0:01.200", "0:01,200", "0:01.200"},   // a sound's length keeps its seconds' digits
    {"1,500ms", "1,500ms", "1.500ms"},      // servo slider label
    {"Neutral -05,5V", "Neutral -5,5V", "Neutral -5.5V"},
    {"0,5", "0,5", "0.5"},
    {"12", "12", "12"},
    {"13.12.2026 21:40", "13.12.2026 21:40", "13.12.2026 21:40"},  // dates and versions stay
    {"Sound 7 \"a.wav\"", "Sound 7 \"a.wav\"", "Sound 7 \"a.wav\""},
};

class ShownDecimals : public ::testing::TestWithParam<Language> {};

TEST_P(ShownDecimals, EveryValueTakesTheLanguagesSeparator) {
    const Language& l = GetParam();
    EXPECT_EQ(language_decimal_separator(l.name), l.separator);
    for (const ShownCase& c : shown_cases)
        EXPECT_EQ(shown_decimal_text(c.stored, l.separator), l.separator == ',' ? c.german : c.english) << c.stored;
}

// A project saved under one separator opens with its decimal values under the other.
TEST_P(ShownDecimals, DecimalFieldsReadBackUnderTheOtherSeparator) {
    const char written_with = GetParam().separator;
    const char read_with = written_with == ',' ? '.' : ',';
    const auto with = [&](std::string text) {
        for (char& c : text)
            if (c == '.') c = written_with;
        return text;
    };
    Project p = startup_new_project(written_with);
    p.set_field(48, with("12.5"));
    p.set_field(96, with("1.75"));
    p.set_field(212, with("07.5"));
    p.set_field(213, with("08.5"));
    const IniFile file = compose_project_file(p, "/projects/p.zor", false, written_with);
    const ProjectReadResult r =
        read_project(file, "/projects/p.zor", startup_new_project(read_with), {text_lookup(german_texts()), read_with});
    ASSERT_TRUE(r.ok());
    for (const auto& [field, value] : {std::pair{48, 12.5}, std::pair{96, 1.75}, std::pair{212, 7.5}, std::pair{213, 8.5}})
        EXPECT_DOUBLE_EQ(decimal_value(r.project->field(field)), value) << "field " << field;
}

// orbelle-cli diff names decimal fields and sequence values with the language's separator.
TEST_P(ShownDecimals, DiffShowsValuesWithTheLanguagesSeparator) {
    const Language& l = GetParam();
#ifdef _WIN32
    GTEST_SKIP() << "the test cannot set the locale of orbelle-cli here";
#endif
    TempDir dir;
    Project p = startup_new_project('.');
    p.set_field(212, "06.5");
    p.output_sequence_image[818] = 14;  // sequence 1, step 1: 0,50 s
    const std::string file = dir.file("p.zor");
    ProjectFileState state;
    ScriptedUi ui;
    ASSERT_TRUE(project_write(p, state, file, false, ui, {text_lookup(german_texts()), '.'}).ok());

    const CliResult r = run_cli("diff " + quoted(file) + " --new", l.locale);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    const std::string field = l.separator == ',' ? ": 6,5 -> 5,0\n" : ": 6.5 -> 5.0\n";
    const std::string duration = l.separator == ',' ? ": 0,50 s -> 0,01 s\n" : ": 0.50 s -> 0.01 s\n";
    EXPECT_NE(r.out.find(field), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(duration), std::string::npos) << r.out;
}

// A drive script's times read with either separator, as its message in either language says.
TEST(ShownDecimalsScript, DriveScriptTimesTakeACommaOrAPoint) {
    const auto end_of = [](const char* text) {
        const auto parsed = parse_drive_script(text, "drive.txt");
        EXPECT_TRUE(std::holds_alternative<DriveScript>(parsed)) << text;
        return std::holds_alternative<DriveScript>(parsed) ? std::get<DriveScript>(parsed).end_sample : -1;
    };
    EXPECT_EQ(end_of("0 on 1\n1,5 end\n"), end_of("0 on 1\n1.5 end\n"));
    EXPECT_GT(end_of("0 on 1\n1,5 end\n"), end_of("0 on 1\n1 end\n"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShownDecimals, ::testing::ValuesIn(languages),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbelle::test
