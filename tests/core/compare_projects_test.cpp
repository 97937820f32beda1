// Project compare: values named by page and caption, and orbelle-cli diff.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli_run.h"
#include "core/compare/project_compare.h"
#include "core/lang/text_table.h"
#include "core/model/rules.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "sound_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

// An empty lookup ({}) is passed, and comparing a project with itself must give no differences at
// all.
TEST(CompareProjects, AProjectAgainstItselfIsEmpty) {
    const Project p = startup_new_project(',');
    EXPECT_TRUE(compare_projects(p, p, {}).empty());
}

// A null expectation is left unchecked, and the change is applied to a copy of a fresh project.
struct NamedChange {
    const char* what;
    void (*change)(Project&);
    const char* page;
    const char* caption;
    const char* left;
    const char* right;
};

// With the empty lookup these tests pass, page names and captions come out in German. Each change
// must alter exactly one value. The sequence entries flip the lowest bit of one image byte, and
// the flag entry sets the flag to the opposite of its current state, so a change happens whatever
// the starting value.
const NamedChange named_changes[] = {
    {"output function", [](Project& p) { p.output(3).function = 5; }, "Ausgänge", "Ausgang 3 Funktion", "-", nullptr},
    {"output name", [](Project& p) { p.output(14).name = "Rundumleuchte"; }, "Ausgänge", "Ausgang 14 Bemerkung",
     "(leer)", "Rundumleuchte"},
    {"field with caption", [](Project& p) { p.set_field(210, "55"); }, "Allgemein", "Lautstärke (%)", nullptr, "55"},
    {"flag", [](Project& p) { p.set_flag(Flag::brake_light_at_standstill, !p.flag(Flag::brake_light_at_standstill)); },
     nullptr, nullptr, nullptr, nullptr},
    {"sound volume", [](Project& p) { p.sound(12).volume = 150; }, "Sounds", nullptr, "100 %", "150 %"},
    {"notes", [](Project& p) { p.notes = "Neu"; }, "Notizen", "Projektnotiz", "(leer)", "Neu"},
    // Sequence bytes are named as the editors show them.
    {"sequence byte", [](Project& p) { p.output_sequence_image[17] ^= 1; }, "Ausgangs-Sequenzen",
     "Sequenz 1: Ausgang 14 beteiligt", nullptr, nullptr},
    {"sequence duration", [](Project& p) { p.output_sequence_image[854 + 818 + 2] ^= 1; }, "Ausgangs-Sequenzen",
     "Sequenz 2, Schritt 3: Dauer", "0,01 s", "0,00 s"},
    {"sequence level", [](Project& p) { p.output_sequence_image[26 + 36 + 4] ^= 1; }, "Ausgangs-Sequenzen",
     "Sequenz 1, Schritt 5: Ausgang 2", "0%", "2%"},
    {"function sequence step", [](Project& p) { p.function_sequence_image[112 * 7 + 4 + 3 * 9] ^= 1; },
     "Funktionssequenzen", "Sequenz 8, Schritt 10: Funktion", nullptr, nullptr},
    {"function sequence mode", [](Project& p) { p.function_sequence_image[3] ^= 1; }, "Funktionssequenzen",
     "Sequenz 1: Modus", nullptr, nullptr},
};

class CompareNamedChange : public ::testing::TestWithParam<NamedChange> {};

TEST_P(CompareNamedChange, NamesThePageCaptionAndBothValues) {
    const NamedChange& c = GetParam();
    const Project before = startup_new_project(',');
    Project after = before;
    c.change(after);
    const auto d = compare_projects(before, after, {});
    // Exactly one difference per change, so a change that touched two values would fail here.
    ASSERT_EQ(d.size(), 1u) << c.what;
    if (c.page) {
        EXPECT_EQ(d[0].page, c.page);
    }
    if (c.caption) {
        EXPECT_EQ(d[0].caption, c.caption);
    }
    if (c.left) {
        EXPECT_EQ(d[0].left, c.left);
    }
    if (c.right) {
        EXPECT_EQ(d[0].right, c.right);
    }
    EXPECT_FALSE(d[0].caption.empty());
    EXPECT_NE(d[0].left, d[0].right);
    // The other way round swaps the values only.
    const auto back = compare_projects(after, before, {});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].left, d[0].right);
    EXPECT_EQ(back[0].caption, d[0].caption);
}

// Test names come from the "what" text with blanks turned into underscores, as parameter names may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, CompareNamedChange, ::testing::ValuesIn(named_changes),
                         [](const ::testing::TestParamInfo<NamedChange>& info) {
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(CompareProjects, FlagCaptionComesFromTheBoxAndCaptionsFromTheTextTable) {
    const Project before = startup_new_project(',');
    Project after = before;
    after.set_flag(Flag::brake_light_at_standstill, !before.flag(Flag::brake_light_at_standstill));
    after.output(3).function = 5;
    TextTable english;
    // apply reads id=text lines. Ids 51, 223 and 1719 supply the English words the expected page
    // and caption are made of: "Outputs", and "Output" + " 3 " + "Function".
    english.apply("51=Output\n223=Outputs\n1719=Function\n");
    const auto d = compare_projects(before, after, text_lookup(english));
    ASSERT_EQ(d.size(), 2u);
    // The flag comes first, and its caption is the flag option's own, unchanged by the text table.
    EXPECT_EQ(d[0].caption, flag_option(Flag::brake_light_at_standstill).caption);
    EXPECT_EQ(d[1].caption, "Output 3 Function");
    EXPECT_EQ(d[1].page, "Outputs");
    EXPECT_EQ(d[1].place.control, "cmb_ausgang_2");
}

TEST(CompareProjects, ChangeNameOfSeveralValues) {
    std::vector<ValueDifference> d(3);
    d[0].caption = "Ausgang 3 Funktion";
    // Several differences are named by the first caption plus the count of the rest ("und 2
    // weitere"). One gives the caption alone, and none gives an empty string.
    EXPECT_EQ(change_name(d, {}), "Ausgang 3 Funktion und 2 weitere");
    d.resize(1);
    EXPECT_EQ(change_name(d, {}), "Ausgang 3 Funktion");
    EXPECT_EQ(change_name({}, {}), "");
}

TEST(DiffCli, EqualChangedAndWrongUsage) {
    TempDir dir;
    Project project = startup_new_project(',');
    // The project is taken by value, so each file keeps the state it had at the call. Writing uses
    // a fresh ProjectFileState and fixed answers, and must succeed.
    const auto save = [&](Project p, const std::string& name) {
        ProjectFileState state;
        FixedAnswers no;
        const std::string file = dir.file(name);
        EXPECT_TRUE(project_write(p, state, file, false, no, {id_texts(), ','}).ok());
        return file;
    };
    const std::string a = save(project, "a.zor");
    const std::string same = save(project, "same.zor");
    project.output(3).function = 5;
    project.set_field(210, "55");
    const std::string b = save(project, "b.zor");

    // diff exits 0 when the two files match and 1 when they differ. The output names output 3 and
    // shows the new value 55 after an arrow.
    EXPECT_EQ(run_cli("diff " + test::quoted(a) + " " + test::quoted(same)).exit_code, 0);
    const CliResult changed = run_cli("diff " + test::quoted(a) + " " + test::quoted(b));
    EXPECT_EQ(changed.exit_code, 1) << changed.out;
    EXPECT_NE(changed.out.find(" 3 "), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("-> 55"), std::string::npos) << changed.out;
    // A single file without --new, a trailing --what without a value and a missing second file all
    // give exit code 2.
    EXPECT_EQ(run_cli("diff " + test::quoted(a)).exit_code, 2);
    EXPECT_EQ(run_cli("diff " + test::quoted(a) + " " + test::quoted(b) + " --what").exit_code, 2);
    EXPECT_EQ(run_cli("diff " + test::quoted(a) + " " + test::quoted(dir.file("none.zor"))).exit_code, 2);
    // --new compares against a new project: the untouched a matches it, the changed b differs.
    EXPECT_EQ(run_cli("diff " + test::quoted(a) + " --new").exit_code, 0);
    EXPECT_EQ(run_cli("diff " + test::quoted(b) + " --new").exit_code, 1);
}

}  // namespace
}  // namespace orbelle::test
