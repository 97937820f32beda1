// Writing and reading project files: layout, values, sound paths, the write
// probe, the copy question and failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/project/project_values.h"
#include "core/project/sequence_blocks.h"
#include "core/text/paths.h"
#include "project_test_support.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace orbelle::test {
namespace {

namespace fs = std::filesystem;

// Splits on CR LF only, so a lone LF stays inside its line. "a\r\nb" gives {"a", "b"}. A trailing
// CR LF adds no empty line, because the loop stops once start reaches the end.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return lines;
}

std::string key_value(const std::string& bytes, const std::string& section, const std::string& key) {
    // "<missing>" as the default tells an absent key apart from a key whose value is empty.
    return IniFile::from_bytes(bytes).get(section, key, "<missing>", 100000);
}

TEST(ProjectFile, SaveLoadSaveGivesIdenticalBytes) {
    TempDir dir;
    TempDir other;
    // The rich project is built with a second folder besides the project folder.
    Project p = rich_project(dir.path().string(), other.path().string());
    const std::string first = dir.file("rich.zor");
    ASSERT_TRUE(save(p, first).ok());
    // Save, load and save again must give identical bytes. The fields are then compared with the
    // original project, so a value lost in both directions alike still fails.
    const Project loaded = load(first);
    Project again = loaded;
    const std::string second = dir.file("again.zor");
    ASSERT_TRUE(save(again, second).ok());
    EXPECT_EQ(TempDir::read(first), TempDir::read(second));

    // What the file holds came back as it was.
    EXPECT_EQ(loaded.flags, p.flags);
    EXPECT_EQ(loaded.options, p.options);
    EXPECT_EQ(loaded.lists, p.lists);
    EXPECT_EQ(loaded.functions, p.functions);
    EXPECT_EQ(loaded.outputs, p.outputs);
    EXPECT_EQ(loaded.servo_sliders, p.servo_sliders);
    EXPECT_EQ(loaded.ir_servo_sliders, p.ir_servo_sliders);
    EXPECT_EQ(loaded.servo_sequences, p.servo_sequences);
    EXPECT_EQ(loaded.light_switch_rows, p.light_switch_rows);
    EXPECT_EQ(loaded.random_conditions, p.random_conditions);
    EXPECT_EQ(loaded.output_sequence_image, p.output_sequence_image);
    EXPECT_EQ(loaded.function_sequence_image, p.function_sequence_image);
    EXPECT_EQ(loaded.notes, p.notes);
    EXPECT_EQ(loaded.operating_mode, p.operating_mode);
    // Per slot, only file, outputs and name are compared.
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        EXPECT_EQ(loaded.sound(slot).file, p.sound(slot).file) << slot;
        EXPECT_EQ(loaded.sound(slot).outputs, p.sound(slot).outputs) << slot;
        EXPECT_EQ(loaded.sound(slot).name, p.sound(slot).name) << slot;
    }
}

TEST(ProjectFile, LayoutOrderAndEncoding) {
    TempDir dir;
    Project p = rich_project(dir.path().string(), dir.path().string());
    ASSERT_TRUE(save(p, dir.file("p.zor")).ok());
    const std::string bytes = TempDir::read(dir.file("p.zor"));
    // The first LF must directly follow the first CR LF. The loop then checks every LF, and i - 1
    // stays in range because the file starts with '['.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "CR LF line ends";
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_EQ(bytes[i - 1], '\r');
    // The literal is split after \xFC because the hex escape would otherwise also swallow the
    // letter c.
    EXPECT_NE(bytes.find("Ausgang 02=R\xFC" "cklicht 3"), std::string::npos) << "Windows-1252";

    const std::vector<std::string> lines = lines_of(bytes);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[SOUNDMODUL]");
    EXPECT_EQ(lines[1], "VERSION=ZOR-TK-4 Orbelle V1.60b");
    std::vector<std::string> sections;
    std::vector<std::string> cv_keys;
    std::string section;
    for (const std::string& line : lines) {
        if (line.front() == '[') {
            section = line;
            sections.push_back(line);
        } else if (section == "[CV]") {
            cv_keys.push_back(line.substr(0, line.find('=')));
        }
    }
    // The count is 1 + 163 sound sections + [CV] + 8 A_SEQ + 8 F_SEQ + 4 S_SEQ + notes + remarks =
    // 187 sections.
    ASSERT_EQ(sections.size(), 1u + 163 + 1 + 8 + 8 + 4 + 2);
    EXPECT_EQ(sections[1], "[SOUND001]");
    EXPECT_EQ(sections[163], "[SOUND163]");
    EXPECT_EQ(sections[164], "[CV]");
    EXPECT_EQ(sections[165], "[A_SEQ 01]");
    EXPECT_EQ(sections[173], "[F_SEQ 01]");
    EXPECT_EQ(sections[181], "[S_SEQ_POS_1]");
    EXPECT_EQ(sections[184], "[S_SEQ_SPEED_2]");
    EXPECT_EQ(sections[185], "[Projekt-Notizen]");
    EXPECT_EQ(sections[186], "[Ausgangs-Bemerkung]");
    ASSERT_EQ(cv_keys.size(), 536u);
    EXPECT_EQ(cv_keys.front(), "CV004");
    // run(4, 9) fills indices 0 to 5, and CV470 to CV473 take indices 6 to 9. That leaves CV010 at
    // index 10.
    EXPECT_EQ(std::vector<std::string>(cv_keys.begin() + 10, cv_keys.begin() + 14),
              (std::vector<std::string>{"CV010", "CV011", "CV012", "CV013"}));
    // The second group closes [CV]: CV047 is the last of the first group.
    const auto cv047 = std::find(cv_keys.begin(), cv_keys.end(), "CV047");
    ASSERT_NE(cv047, cv_keys.end());
    EXPECT_EQ(*(cv047 + 1), "CV401");
    EXPECT_EQ(cv_keys.back(), "CV759");
    // Every line of the file is a section, a key or nothing else: 2071 keys.
    EXPECT_EQ(lines.size() - sections.size(), 2071u);
}

// The [CV] keys in the order the module's program has always written them.
std::vector<std::string> expected_cv_order() {
    std::vector<int> n;
    // run appends first to last inclusive in steps of step. For example, run(300, 318, 2) adds
    // 300, 302 and so on up to 318, which is 10 numbers.
    const auto run = [&n](int first, int last, int step = 1) {
        for (int cv = first; cv <= last; cv += step) n.push_back(cv);
    };
    run(4, 9);
    run(470, 473);
    run(10, 13);
    for (int cv : {48, 94, 95, 96, 97, 98}) n.push_back(cv);
    // The two ranges are interleaved as 50, 360, 51, 361 and so on, ending with 73, 383.
    for (int k = 0; k < 24; ++k) {
        n.push_back(50 + k);
        n.push_back(360 + k);
    }
    run(82, 89);
    run(392, 399);
    for (int cv : {90, 400}) n.push_back(cv);
    run(350, 357);
    run(100, 123);
    run(130, 141);
    run(590, 613);
    // 148 comes before 147 on purpose, because this list keeps the written order and not a sorted
    // one.
    for (int cv : {142, 148, 147}) n.push_back(cv);
    run(150, 161);
    run(620, 629);
    run(162, 173);
    run(630, 639);
    run(174, 197);
    run(640, 659);
    run(200, 216);
    run(218, 255);
    run(512, 583);
    run(260, 266);
    run(270, 299);
    run(300, 318, 2);
    run(320, 325);
    run(660, 678, 2);
    run(680, 681);
    run(330, 340, 2);
    run(342, 347);
    run(14, 44);
    n.push_back(47);
    // Written after the sequence sections, still inside [CV].
    run(401, 402);
    run(480, 487);
    run(690, 698);
    n.push_back(700);
    run(710, 721);
    run(726, 727);
    run(728, 748, 2);
    run(750, 759);
    std::vector<std::string> keys;
    // From the layout test, cv_key(4) gives "CV004" and cv_key(759) gives "CV759".
    for (int cv : n) keys.push_back(cv_key(cv));
    return keys;
}

TEST(ProjectFile, EveryCvKeyInItsPlace) {
    TempDir dir;
    Project p = startup_new_project();
    ASSERT_TRUE(save(p, dir.file("p.zor")).ok());
    // The whole key sequence is compared, so any key that is added, missing or moved fails the
    // test.
    EXPECT_EQ(IniFile::from_bytes(TempDir::read(dir.file("p.zor"))).keys("CV"), expected_cv_order());
}

TEST(ProjectFile, ValuesAsTheFileWritesThem) {
    TempDir dir;
    Project p = startup_new_project();
    // Setting these two flags with their rules makes CV700 come out as 768 (256 + 512).
    set_flag_with_rules(p, Flag::monitored_9, true);
    set_flag_with_rules(p, Flag::monitored_10, true);
    set_multiswitch_type(p, 0, 13);
    set_multiswitch_type(p, 1, 2);
    // A numeric field keeps its leading digits, so "12abc" becomes "12", and an empty numeric
    // field becomes "0". CV094 is a text field and stays empty.
    p.set_field(11, "12abc");
    p.set_field(12, "");
    p.set_field(94, "");
    p.set_field(16, "1.5");
    // Each CR LF in the notes is written as byte 0x19 inside the single Notiz key, and loading
    // turns those bytes back into CR LF.
    p.notes = "eins\r\nzwei\r\ndrei";
    // Marks output 1 as taking part in sequence 2. The AUSGANG key then lists 22 entries: "1;"
    // followed by 21 times "0;".
    p.output_sequence_image[output_sequence_block_offset(2) + output_sequence_takes_part] = 1;
    ASSERT_TRUE(save(p, dir.file("p.zor")).ok());
    const std::string bytes = TempDir::read(dir.file("p.zor"));
    EXPECT_EQ(key_value(bytes, "CV", "CV700"), "768");
    EXPECT_EQ(key_value(bytes, "CV", "CV090"), "2");
    EXPECT_EQ(key_value(bytes, "CV", "CV400"), "7");
    EXPECT_EQ(key_value(bytes, "CV", "CV011"), "12");
    EXPECT_EQ(key_value(bytes, "CV", "CV012"), "0");
    EXPECT_EQ(key_value(bytes, "CV", "CV094"), "") << "text keys stay as typed";
    EXPECT_EQ(key_value(bytes, "CV", "CV016"), "1,5") << "fractions with the regional separator";
    // The literal is split before "drei" because \x19d would otherwise be read as one longer hex
    // escape.
    EXPECT_EQ(key_value(bytes, "Projekt-Notizen", "Notiz"), "eins\x19zwei\x19" "drei");
    std::string takes_part = "1;";
    for (int i = 0; i < 21; ++i) takes_part += "0;";
    EXPECT_EQ(key_value(bytes, "A_SEQ 02", "AUSGANG"), takes_part);
    // These two values come from the startup project, not from the changes above.
    EXPECT_EQ(key_value(bytes, "F_SEQ 01", "S01"), "0;0;1;");
    EXPECT_EQ(key_value(bytes, "S_SEQ_POS_1", "S01"), "1,500 ms");
    EXPECT_EQ(load(dir.file("p.zor")).notes, "eins\r\nzwei\r\ndrei");
}

// cv4 is the expected value of CV004 & 3. cv472_mode_bits is the expected value of CV472 & 0x44,
// so it can be only 0, 4, 64 or 68.
struct ModeCase {
    OperatingMode mode;
    int cv4;
    int cv472_mode_bits;
};

class ProjectFileModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ProjectFileModes, ModeBitsOfCv4AndCv472) {
    TempDir dir;
    Project p = startup_new_project();
    set_operating_mode(p, GetParam().mode);
    ASSERT_TRUE(save(p, dir.file("p.zor")).ok());
    const std::string bytes = TempDir::read(dir.file("p.zor"));
    // Only the mode bits are masked, so other bits in these CVs cannot affect the test. Loading
    // back must restore the same mode from those bits.
    EXPECT_EQ(std::stoi(key_value(bytes, "CV", "CV004")) & 3, GetParam().cv4);
    EXPECT_EQ(std::stoi(key_value(bytes, "CV", "CV472")) & 0x44, GetParam().cv472_mode_bits);
    EXPECT_EQ(load(dir.file("p.zor")).operating_mode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(ProjectModes, ProjectFileModes,
                         ::testing::Values(ModeCase{OperatingMode::analog, 0, 0}, ModeCase{OperatingMode::digital, 1, 0},
                                           ModeCase{OperatingMode::mix, 3, 0}, ModeCase{OperatingMode::dmv, 0, 4},
                                           ModeCase{OperatingMode::ruroriruvire, 0, 64}));

TEST(ProjectFile, SoundsInTheProjectFolderAreStoredByBareName) {
    TempDir dir;
    TempDir other;
    Project p = startup_new_project();
    p.sound(1).file = dir.path().string() + "/kick.wav";
    p.sound(2).file = other.path().string() + "/horn.wav";
    ScriptedUi ui;
    ui.answers = {Answer::no};
    ProjectFileState state;
    // The sound in the project folder is stored by bare name without a question. For the sound
    // elsewhere, the copy question is answered no.
    ASSERT_TRUE(save(p, dir.file("p.zor"), ui, state).ok());
    const std::string bytes = TempDir::read(dir.file("p.zor"));
    EXPECT_EQ(key_value(bytes, "SOUND001", "FILENAME"), "kick.wav");
    EXPECT_EQ(key_value(bytes, "SOUND002", "FILENAME"), p.sound(2).file) << "No keeps the full path";
    EXPECT_EQ(p.sound(2).file, other.path().string() + "/horn.wav");

    // The backup copy stores every sound by bare name and asks nothing.
    ScriptedUi quiet;
    // Passing true as the fifth argument writes the backup form: every sound is stored by bare
    // name, and no question is asked.
    ASSERT_TRUE(save(p, other.file("backup.zor"), quiet, state, true).ok());
    const std::string backup = TempDir::read(other.file("backup.zor"));
    EXPECT_EQ(key_value(backup, "SOUND001", "FILENAME"), "kick.wav");
    EXPECT_EQ(key_value(backup, "SOUND002", "FILENAME"), "horn.wav");
    EXPECT_TRUE(quiet.asked.empty());
}

struct FolderCase {
    const char* a;
    const char* b;
    bool same;
};

class ProjectFileFolders : public ::testing::TestWithParam<FolderCase> {};

// same_folder compares only the folder parts of the two paths, ignoring case and treating '\' and
// '/' alike. A bare file name has no folder, so it never matches.
TEST_P(ProjectFileFolders, FoldersCompareWithoutCaseAndSeparatorKind) {
    EXPECT_EQ(same_folder(GetParam().a, GetParam().b), GetParam().same);
}

// The escaped cases hold non-ASCII bytes. Pairs marked true must match regardless of case, and
// pairs marked false must stay different.
INSTANTIATE_TEST_SUITE_P(ProjectPaths, ProjectFileFolders,
                         ::testing::Values(FolderCase{"D:\\Boot\\kick.wav", "d:\\boot\\p.zor", true},
                                           FolderCase{"D:\\Boot\\kick.wav", "D:/Boot/p.zor", true},
                                           FolderCase{"D:\\Boot\\Sub\\kick.wav", "D:\\Boot\\p.zor", false},
                                           FolderCase{"/home/a/kick.wav", "/home/A/p.zor", true},
                                           FolderCase{"kick.wav", "/home/a/p.zor", false},
                                           FolderCase{"C:\\GER\xC3\x84USCHE\\kick.wav", "c:\\Ger\xC3\xA4usche\\p.zor", true},
                                           FolderCase{"C:\\\xC5\xA0KODA \xC5\x92UVRE \xC5\xBDIVA \xC5\xB8\\a.wav",
                                                      "C:\\\xC5\xA1koda \xC5\x93uvre \xC5\xBEiva \xC3\xBF\\p.zor", true},
                                           FolderCase{"C:\\\xC3\x97\\a.wav", "C:\\\xC3\xB7\\p.zor", false},
                                           FolderCase{"/home/\xE7\x94\xA8/a.wav", "/home/\xE6\x96\x87/p.zor", false}));

TEST(ProjectFile, CopyQuestionCopiesSoundsIntoTheProjectFolder) {
    TempDir dir;
    TempDir other;
    const std::string horn = other.write("horn.wav", "RIFF-horn");
    const std::string kick = other.write("kick.wav", "RIFF-new-kick");
    dir.write("kick.wav", "RIFF-old-kick");
    Project p = startup_new_project();
    p.sound(3).file = horn;
    p.sound(4).file = kick;
    ScriptedUi ui;
    // The answers are used in order: yes to copying the sounds, then no to replacing the kick.wav
    // already in the folder.
    ui.answers = {Answer::yes, Answer::no};  // copy; do not replace the kick.wav already there
    ProjectFileState state;
    const ProjectWriteResult r = save(p, dir.file("p.zor"), ui, state);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].title, german_texts()[306]);
    // The copy question is built from texts 308, 309 and 310, with the project folder and a '/'
    // placed between them.
    EXPECT_EQ(ui.asked[0].message, german_texts()[308] + "\r\n\r\n" + german_texts()[309] + dir.path().string() + "/" +
                                       german_texts()[310]);
    EXPECT_EQ(ui.asked[1].title, german_texts()[307]);
    EXPECT_NE(ui.asked[1].message.find(kick), std::string::npos);
    // Only horn.wav is copied. Its slot now points into the project folder and is stored by bare
    // name, while kick keeps its outside path in the project and in the file.
    EXPECT_EQ(r.sounds_copied, 1);
    EXPECT_EQ(TempDir::read(dir.file("horn.wav")), "RIFF-horn");
    EXPECT_EQ(TempDir::read(dir.file("kick.wav")), "RIFF-old-kick");
    EXPECT_EQ(p.sound(3).file, dir.path().string() + "/horn.wav");
    EXPECT_EQ(p.sound(4).file, kick);
    const std::string bytes = TempDir::read(dir.file("p.zor"));
    EXPECT_EQ(key_value(bytes, "SOUND003", "FILENAME"), "horn.wav");
    EXPECT_EQ(key_value(bytes, "SOUND004", "FILENAME"), kick);
    // After a successful save the state holds the new file and its folder with a trailing '/', and
    // the change mark is cleared.
    EXPECT_EQ(state.project_file, dir.file("p.zor"));
    EXPECT_EQ(state.projektordner, dir.path().string() + "/");
    EXPECT_FALSE(state.project_changed);
    // The save reports each numbered step once, in order, from 1 to 11.
    EXPECT_EQ(ui.states, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(ProjectFile, FailedSoundCopyStopsAndLeavesTheOldFile) {
    TempDir dir;
    const std::string target = dir.write("p.zor", "old project");
    Project p = startup_new_project();
    // The source does not exist, so the copy fails in step 2 with error 53. The message lists the
    // source and the target, followed by text 1070.
    p.sound(1).file = "/nonexistent-folder/gone.wav";
    ScriptedUi ui;
    ui.answers = {Answer::yes};
    ProjectFileState state{"", "", true};
    const ProjectWriteResult r = save(p, target, ui, state);
    EXPECT_EQ(r.outcome, WriteOutcome::failed);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->state_code, write_state::copy_question);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].message.rfind("Schritt: 2\r\nFehler: 53\r\n", 0), 0u) << ui.shown[0].message;
    // The cause in the user's words, after the files.
    EXPECT_NE(ui.shown[0].message.find("gone.wav\" -> \""), std::string::npos) << ui.shown[0].message;
    EXPECT_NE(ui.shown[0].message.find(german_texts()[1070]), std::string::npos) << ui.shown[0].message;
    // Because the copy fails before the project is written, the old file keeps its bytes and the
    // state keeps its change mark and empty file name.
    EXPECT_EQ(TempDir::read(target), "old project");
    EXPECT_TRUE(state.project_changed) << "a failed save is no save";
    EXPECT_EQ(state.project_file, "");
}

TEST(ProjectFile, FailedReplacementKeepsTheChangeMark) {
    TempDir dir;
    // A folder sits where the file should go, so only the replacing step fails. The folder and its
    // content survive, and the message quotes the path followed by text 1072.
    fs::create_directories(dir.path() / "p.zor" / "inside");  // a folder where the file should go
    Project p = startup_new_project();
    ScriptedUi ui;
    ProjectFileState state{"old.zor", "", true};
    const ProjectWriteResult r = save(p, dir.file("p.zor"), ui, state);
    EXPECT_EQ(r.outcome, WriteOutcome::failed);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->state_code, write_state::replacing);
    EXPECT_TRUE(state.project_changed);
    EXPECT_EQ(state.project_file, "old.zor");
    EXPECT_TRUE(fs::is_directory(dir.path() / "p.zor" / "inside"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].message.find("\"" + dir.file("p.zor") + "\": " + german_texts()[1072]), std::string::npos)
        << ui.shown[0].message;
}

TEST(ProjectFile, ReadOnlyOrMissingFolderGivesTheWarningAndWritesNothing) {
    // The locked folder keeps read and execute rights but loses every write right. A folder that
    // does not exist must give the same outcome.
    ORBELLE_SKIP_ON_WINDOWS("folder permission bits");
    TempDir dir;
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    const std::string target = (locked / "p.zor").string();
    { std::ofstream(target) << "old project"; }
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (const std::string& path : {target, dir.file("missing/p.zor")}) {
        Project p = startup_new_project();
        ScriptedUi ui;
        ProjectFileState state{"", "", true};
        const ProjectWriteResult r = save(p, path, ui, state);
        EXPECT_EQ(r.outcome, WriteOutcome::folder_not_writable) << path;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, german_texts()[275]);
        EXPECT_EQ(ui.shown[0].icon, MessageIcon::exclamation);
        EXPECT_EQ(ui.shown[0].message, german_texts()[276] + folder_part(path) + german_texts()[277] + "\r\n\r\n" +
                                           german_texts()[278]);
        // No step is reported, so the warning comes before any write, and the change mark stays.
        EXPECT_TRUE(ui.states.empty());
        EXPECT_TRUE(state.project_changed);
    }
    EXPECT_EQ(TempDir::read(target), "old project");
    // Write rights are given back before the folder is listed. Only p.zor may remain there, so no
    // probe file was left behind.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator{}), 1) << "no probe file left";
}

TEST(ProjectFile, ProbeNeverTouchesAFileOfTheUser) {
    TempDir dir;
    // A file named test.tst already sits in the target folder and must keep its content through
    // the save.
    const std::string mine = dir.write("test.tst", "the user's own file");
    Project p = startup_new_project();
    ASSERT_TRUE(save(p, dir.file("p.zor")).ok());
    EXPECT_EQ(TempDir::read(mine), "the user's own file");
}

TEST(ProjectFile, StaleFilesLeaveNothingInTheNewFile) {
    TempDir dir;
    // Three kinds of leftovers are set up: a temp.zor in the temp folder, a numbered temporary
    // file beside the target, and an older p.zor with its own sections. None of their keys or
    // sections may reach the new file.
    const std::string stale_temp = temp_folder() + "temp.zor";
    { std::ofstream(stale_temp, std::ios::binary) << "[CV]\r\nCV999=stale\r\n[EXTRA]\r\nX=1\r\n"; }
    dir.write(".p.zor.tmp00000000", "[EXTRA]\r\nY=2\r\n");
    dir.write("p.zor", "[SOUNDMODUL]\r\nVERSION=old\r\n[OLD]\r\nKEY=kept?\r\n[CV]\r\nCV999=old\r\n");
    Project p = startup_new_project();
    ASSERT_TRUE(save(p, dir.file("p.zor")).ok());
    const std::string bytes = TempDir::read(dir.file("p.zor"));
    for (const char* gone : {"CV999", "EXTRA", "[OLD]", "kept?"}) EXPECT_EQ(bytes.find(gone), std::string::npos) << gone;
    // The leftover temp.zor is removed only if the ASSERT above passed.
    std::remove(stale_temp.c_str());
}

}  // namespace
}  // namespace orbelle::test
