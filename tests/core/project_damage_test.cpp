// Damaged project files of the current version: found, named, and opened only
// on the user's word; files of older versions load as before.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "core/project/project_damage.h"
#include "project_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

// A project file as the program writes it.
std::string intact_file(const TempDir& dir) {
    // The saved file has a name set on outputs[21]. The cut cases rely on finding the key "Ausgang
    // 21" near the end of the file.
    Project p = startup_new_project();
    p.outputs[21].name = "Rundumleuchte";
    const std::string path = dir.file("intact.zor");
    EXPECT_TRUE(save(p, path).ok());
    return TempDir::read(path);
}

// Each case cuts the intact file and names the first part that the reader must report as missing.
struct CutCase {
    const char* name;
    std::string (*cut)(const std::string& whole);
    MissingPart first_missing;
};

// The cases run from coarse to fine. Cutting after 100 bytes loses VOLUME in SOUND001. Cutting
// inside the last line loses only its CR LF, so that report has an empty section and an empty key.
const CutCase cut_cases[] = {
    {"after_100_bytes", [](const std::string& w) { return w.substr(0, 100); },
     {MissingPart::Kind::key, "SOUND001", "VOLUME"}},
    {"in_the_last_section", [](const std::string& w) { return w.substr(0, w.find("Ausgang 10=")); },
     {MissingPart::Kind::key, "Ausgangs-Bemerkung", "Ausgang 21"}},
    {"inside_the_last_line", [](const std::string& w) { return w.substr(0, w.size() - 6); },
     {MissingPart::Kind::line_end, "", ""}},
    {"without_the_notes", [](const std::string& w) {
         // Joining the text before [Projekt-Notizen] with the text from [Ausgangs-Bemerkung]
         // onward removes exactly the notes section. This relies on the notes section coming
         // directly before the remarks section.
         const std::size_t from = w.find("[Projekt-Notizen]");
         return w.substr(0, from) + w.substr(w.find("[Ausgangs-Bemerkung]"));
     },
     {MissingPart::Kind::section, "Projekt-Notizen", ""}},
};

class DamagedProject : public ::testing::TestWithParam<CutCase> {};

TEST_P(DamagedProject, IsNamedAndOpenedOnlyOnTheUsersWord) {
    TempDir dir;
    const std::string path = dir.write("cut.zor", GetParam().cut(intact_file(dir)));
    const Project current = startup_new_project();

    // First the user refuses. Exactly one question is asked: it carries the damaged-file title and
    // names the path in single quotes. The read fails, and the state keeps all its earlier values.
    ScriptedUi refuse;
    refuse.answers = {Answer::no};
    ProjectFileState state{"keep.zor", "/keep/", true};
    const ProjectReadResult refused = project_read(path, current, state, refuse, read_settings());
    EXPECT_FALSE(refused.ok());
    ASSERT_FALSE(refused.missing.empty());
    EXPECT_EQ(refused.missing.front(), GetParam().first_missing);
    ASSERT_EQ(refuse.asked.size(), 1u);
    EXPECT_EQ(refuse.asked[0].title, german_texts()[text_damaged_title]);
    EXPECT_NE(refuse.asked[0].message.find("'" + path + "'"), std::string::npos) << refuse.asked[0].message;
    EXPECT_EQ(state.project_file, "keep.zor") << "nothing of the window's state changes";

    // The same file with a yes answer opens, and only then does state.project_file take the new
    // path.
    ScriptedUi accept;
    accept.answers = {Answer::yes};
    EXPECT_TRUE(project_read(path, current, state, accept, read_settings()).ok());
    EXPECT_EQ(state.project_file, path);
}

INSTANTIATE_TEST_SUITE_P(ProjectDamage, DamagedProject, ::testing::ValuesIn(cut_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectDamage, IntactAndOlderFilesOpenWithoutAQuestion) {
    TempDir dir;
    const std::string intact = dir.write("intact.zor", intact_file(dir));
    // This minimal 1.52 file lacks most sections. Because it is not the current version, nothing
    // is reported missing.
    const std::string older = dir.write("older.zor", "[SOUNDMODUL]\r\nVERSION=ZOR-TK-4 Soundmodul V1.52\r\n[CV]\r\nCV004=1\r\n");
    for (const std::string& path : {intact, older}) {
        ScriptedUi ui;  // any question fails the test
        ProjectFileState state;
        const ProjectReadResult r = project_read(path, startup_new_project(), state, ui, read_settings());
        EXPECT_TRUE(r.ok()) << path;
        EXPECT_TRUE(r.missing.empty()) << path;
    }
    EXPECT_EQ(load(intact).outputs[21].name, "Rundumleuchte");
}

TEST(ProjectDamage, AWarningAloneWhenTheUserSaidSoBeforehand) {
    TempDir dir;
    const std::string whole = intact_file(dir);
    // Cutting before [Ausgangs-Bemerkung] removes that whole section, so the warning names it.
    const std::string path = dir.write("cut.zor", whole.substr(0, whole.find("[Ausgangs-Bemerkung]")));
    ScriptedUi ui;
    ProjectFileState state;
    ProjectReadSettings settings = read_settings();
    // With open_damaged set beforehand, no question is asked. The file opens and exactly one
    // exclamation warning is shown.
    settings.open_damaged = true;
    EXPECT_TRUE(project_read(path, startup_new_project(), state, ui, settings).ok());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].icon, MessageIcon::exclamation);
    EXPECT_NE(ui.shown[0].message.find("[Ausgangs-Bemerkung]"), std::string::npos);
}

TEST(ProjectDamage, TheCliRefusesUnlessForced) {
    TempDir dir;
    const std::string whole = intact_file(dir);
    const std::string cut = whole.substr(0, whole.find("Ausgang 10="));
    const std::string in = dir.write("cut.zor", cut);
    const std::string out = dir.file("out.zor");

    // Both verbs refuse with exit code 1, mention --force and name the missing key. Neither output
    // is created, and the cut input is not rewritten.
    for (const std::string& verb : {"resave " + quoted(in) + " " + quoted(out), "image " + quoted(in) + " " + quoted(dir.file("img"))}) {
        const CliResult r = run_cli(verb);
        EXPECT_EQ(r.exit_code, 1) << verb;
        EXPECT_NE(r.out.find("--force"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Ausgang 21"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir.file("img")));
    EXPECT_EQ(TempDir::read(in), cut) << "the damaged file is left as it was";

    const CliResult forced = run_cli("resave --force " + quoted(in) + " " + quoted(out));
    EXPECT_EQ(forced.exit_code, 0) << forced.out;
    EXPECT_TRUE(std::filesystem::exists(out));
    // --force is accepted after the input path as well as before it.
    EXPECT_EQ(run_cli("image " + quoted(in) + " --force " + quoted(dir.file("img"))).exit_code, 0);
    EXPECT_EQ(TempDir::read(in), cut);
}

}  // namespace
}  // namespace orbelle::test
