// Reading project files: the version check, the rules of single keys, and
// damaged or hostile input.
#include <gtest/gtest.h>

#include <random>

#include "core/project/project_values.h"
#include "core/project/sequence_blocks.h"
#include "core/sequences/startup_images.h"
#include "project_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

// One row of the version table: the VERSION value as stored, the number the reader derives from
// it, and the text it keeps after the V.
struct VersionCase {
    const char* value;
    int version_zor;
    const char* version_text;
};

class ProjectReadVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProjectReadVersion, VersionFromTheCharactersAfterTheV) {
    const ProjectVersion v = parse_project_version(GetParam().value);
    EXPECT_EQ(v.version_zor, GetParam().version_zor);
    EXPECT_EQ(v.version_text, GetParam().version_text);
}

// The number is the digits after the V with the point dropped, so V1.60b gives 160 and V0.99 gives
// 99; a lower-case v is found too. A value with no V at all gives 110 and an empty text. A V
// followed by no digits gives 0, and the text keeps whatever follows the V even when it is not a
// number.
INSTANTIATE_TEST_SUITE_P(ProjectVersions, ProjectReadVersion,
                         ::testing::Values(VersionCase{"ZOR-TK-4 Orbelle V1.60b", 160, "1.60b"},
                                           VersionCase{"ZOR-TK-4 Soundmodul V1.11a", 111, "1.11a"},
                                           VersionCase{"zor-tk-4 x v1.52", 152, "1.52"},
                                           VersionCase{"ZOR-TK-4 Soundmodul", 110, ""},
                                           VersionCase{"ZOR-TK-4 V0.99", 99, "0.99"},
                                           VersionCase{"ZOR-TK-4 V", 0, ""},
                                           VersionCase{"ZOR-TK-4 Vx.yz", 0, "x.yz"}));

// Each refused file must show exactly one message titled with text 631, end with the status text
// 631 plus a point, and leave the file state as it was.
TEST(ProjectRead, RefusedFilesChangeNothing) {
    TempDir dir;
    const Project current = rich_project(dir.path().string(), dir.path().string());
    // A missing file adds its path and text 1070 to the message. Empty, valueless and binary files
    // get text 632 alone, and a readable file naming another module gets text 297 with the quoted
    // path. The binary string is built with an explicit length of 11 so its leading NUL byte is
    // kept.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {dir.file("missing.zor"), german_texts()[632] + "!\r\n" + dir.file("missing.zor") + ": " + german_texts()[1070]},
        {dir.write("empty.zor", ""), german_texts()[632] + "!"},
        {dir.write("novalue.zor", "[SOUNDMODUL]\r\nVERSION=\r\n"), german_texts()[632] + "!"},
        {dir.write("other.zor", "[SOUNDMODUL]\r\nVERSION=Other module V1.60\r\n[CV]\r\nCV004=3\r\n"),
         german_texts()[297] + " '" + dir.file("other.zor") + "'!"},
        {dir.write("binary.zor", std::string("\x00\xFF\x13[\x01\x02]=\n\r\x80", 11)), german_texts()[632] + "!"},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        // The state starts with a name, a folder and a pending change, so a refusal that touched
        // any of them would show in the checks below.
        ProjectFileState state{"keep.zor", "/keep/", true};
        const ProjectReadResult r = project_read(c.path, current, state, ui, read_settings());
        EXPECT_FALSE(r.ok()) << c.path;
        ASSERT_EQ(ui.shown.size(), 1u) << c.path;
        EXPECT_EQ(ui.shown[0].title, german_texts()[631]);
        EXPECT_EQ(ui.shown[0].message, c.expected);
        EXPECT_EQ(ui.statuses.back(), german_texts()[631] + ".");
        EXPECT_EQ(state.project_file, "keep.zor");
        EXPECT_TRUE(state.project_changed);
    }
}

// The section name, the key name and the module name inside VERSION are matched without regard to
// letter case.
TEST(ProjectRead, ModuleNameInAnyLetterCaseIsAccepted) {
    EXPECT_TRUE(read_text("[soundmodul]\nversion=zor-tk-4 Orbelle V1.60b\n").ok());
}

// A file saved from the start-up project is read back through the file path and the UI, the same
// route a user's open takes.
TEST(ProjectRead, LoadingSetsTheFileState) {
    TempDir dir;
    Project p = startup_new_project();
    ASSERT_TRUE(save(p, dir.file("p.zor")).ok());
    ScriptedUi ui;
    ProjectFileState state{"", "", true};
    ASSERT_TRUE(project_read(dir.file("p.zor"), p, state, ui, read_settings()).ok());
    EXPECT_EQ(state.project_file, dir.file("p.zor"));
    // The project folder is the file's directory with a trailing slash, a successful load clears
    // the changed flag, and the first status shown is text 443.
    EXPECT_EQ(state.projektordner, dir.path().string() + "/");
    EXPECT_FALSE(state.project_changed);
    EXPECT_EQ(ui.statuses.front(), german_texts()[443]);
}

// One key line of the [CV] section, the field it fills, and the text that field must hold after
// reading.
struct KeyCase {
    const char* key_line;
    int field;
    const char* expected;
};

class ProjectReadFields : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ProjectReadFields, FieldRules) {
    // Only the one key is given, so every other field keeps its start-up value.
    const Project p = read_ok(current_file(std::string("[CV]\n") + GetParam().key_line + "\n"));
    EXPECT_EQ(p.field(GetParam().field), GetParam().expected) << GetParam().key_line;
}

// Accepted values are kept with the comma as decimal mark, so CV048=7.5 gives 7,5. Refused or
// empty values get the rule's default, so CV048=20 gives 12,0. Decimals are rounded and padded to
// the rule's width: CV213=9,75 becomes 09,8. CV016 keeps only leading digits, so 12abc gives 12,
// and a number too large for 64 bits stops at the largest signed 64-bit value. CV010 keeps 7x as
// written, and an empty CV480 stays empty.
INSTANTIATE_TEST_SUITE_P(
    ProjectKeys, ProjectReadFields,
    ::testing::Values(KeyCase{"CV048=2,5", 48, "3,0"}, KeyCase{"CV048=20", 48, "12,0"},
                      KeyCase{"CV048=7.5", 48, "7,5"}, KeyCase{"CV048=", 48, "12,0"},
                      KeyCase{"CV096=1,25", 96, "1,25"}, KeyCase{"CV096=2,5", 96, "1,50"},
                      KeyCase{"CV096=", 96, "1,50"}, KeyCase{"CV212=20", 212, "05,0"},
                      KeyCase{"CV213=9,75", 213, "09,8"}, KeyCase{"CV010=", 10, "1"},
                      KeyCase{"CV010=7x", 10, "7x"}, KeyCase{"CV016=12abc", 16, "12"},
                      KeyCase{"CV016=-3", 16, "-3"}, KeyCase{"CV016=1.5", 16, "1,5"},
                      KeyCase{"CV016=99999999999999999999999", 16, "9223372036854775807"},
                      KeyCase{"CV210=0", 210, "100"}, KeyCase{"CV218=", 218, "30"},
                      KeyCase{"CV401=0", 401, "2"}, KeyCase{"CV401=abc", 401, "2"}, KeyCase{"CV401=4", 401, "4"},
                      KeyCase{"CV690=5", 690, "100"}, KeyCase{"CV691=-1", 691, "5"}, KeyCase{"CV692=4", 692, "10"},
                      KeyCase{"CV698=0", 698, "100"}, KeyCase{"CV698=x", 698, "100"}, KeyCase{"CV698=80", 698, "80"},
                      KeyCase{"CV200=0", 200, "5"}, KeyCase{"CV214=0", 214, "10"}, KeyCase{"CV480=", 480, ""}));

// The rules run in the order the keys are read, so a key read later wins.
struct OrderCase {
    // Becomes the suffix of the generated test name through the name generator below.
    const char* name;
    const char* keys;
    OperatingMode mode;
    // Only the listed flags are checked; the others may hold anything.
    std::vector<std::pair<Flag, bool>> flags;
};

class ProjectReadOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ProjectReadOrder, RulesRunInReadingOrder) {
    const Project p = read_ok(current_file(std::string("[CV]\n") + GetParam().keys));
    EXPECT_EQ(p.operating_mode, GetParam().mode);
    // A failure names the control of the flag rather than its enum value.
    for (const auto& [flag, on] : GetParam().flags) EXPECT_EQ(p.flag(flag), on) << flag_option(flag).control;
}

INSTANTIATE_TEST_SUITE_P(
    ProjectKeys, ProjectReadOrder,
    ::testing::Values(
        // The TWB-3 box's reaction selects the digital mode after CV004 was read ...
        OrderCase{"expansion_after_cv4", "CV004=0\nCV471=1\n", OperatingMode::digital, {{Flag::expansion_enabled, true}}},
        // ... and CV472 and CV473 come after it (DMV has no TWB-3).
        OrderCase{"dmv_after_expansion", "CV471=1\nCV472=4\n", OperatingMode::dmv, {{Flag::expansion_enabled, false}}},
        OrderCase{"sbus_after_expansion", "CV004=1\nCV471=1\nCV473=1\n", OperatingMode::digital,
                  {{Flag::expansion_enabled, false}, {Flag::sbus_enabled, true}}},
        // CV201 (after-glow) is read after CV472 (hazard brake light).
        OrderCase{"afterglow_after_hazard", "CV472=2\nCV201=0\n", OperatingMode::analog,
                  {{Flag::emergency_brake_light, false}, {Flag::brake_light_afterglow, false}}},
        OrderCase{"hazard_lights_afterglow", "CV472=2\nCV201=7\n", OperatingMode::analog,
                  {{Flag::emergency_brake_light, true}, {Flag::brake_light_afterglow, true}}},
        // Monitoring of Prop #3 (CV700, second group) takes the channel from Varnik 1 (CV005).
        OrderCase{"monitoring_after_varnik", "CV005=16\nCV700=4\n", OperatingMode::analog,
                  {{Flag::varnik1_on, false}, {Flag::monitored_3, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectRead, SoundSlotRules) {
    // The project path is /projects/p.zor, from read_text's default, so bare and relative names
    // land in /projects/.
    const Project p = read_ok(current_file(
        "[SOUND001]\nFILENAME=kick.wav\nVOLUME=5\n[SOUND002]\nFILENAME=C:\\Sounds\\kick.wav\nVOLUME=10\n"
        "[SOUND003]\nFILENAME=\\\\server\\share\\a.wav\nAUSGANG=-1\nMODE=3\n[SOUND004]\nFILENAME=sub\\b.wav\n"
        "VOLUME=99999999\n[SOUND005]\nFILENAME=/abs/c.wav\n"));
    EXPECT_EQ(p.sound(1).file, "/projects/kick.wav");
    // VOLUME=5 reads back as 100, while VOLUME=10 is kept.
    EXPECT_EQ(p.sound(1).volume, 100);
    EXPECT_EQ(p.sound(2).file, "C:\\Sounds\\kick.wav");
    EXPECT_EQ(p.sound(2).volume, 10);
    EXPECT_EQ(p.sound(3).file, "\\\\server\\share\\a.wav");
    // AUSGANG=-1 sets all 16 output bits.
    EXPECT_EQ(p.sound(3).outputs, 0xFFFF);
    EXPECT_EQ(p.sound(3).mode, 3);
    EXPECT_EQ(p.sound(4).file, "/projects/sub\\b.wav");
    EXPECT_EQ(p.sound(4).volume, 100) << "an unreadable volume leaves the slot as it was";
    EXPECT_EQ(p.sound(5).file, "/abs/c.wav");
    // Resolving against a Windows project path keeps that path's drive and backslashes.
    EXPECT_EQ(sound_path_from_file("kick.wav", "D:\\Boot\\p.zor"), "D:\\Boot\\kick.wav");
}

struct StoredPathCase {
    const char* stored;
    const char* expected;
};

class ProjectReadSoundPaths : public ::testing::TestWithParam<StoredPathCase> {};

// Names without a drive or a leading double backslash are joined to the folder of the project
// file. A drive, a UNC start or an absolute slash path is kept as stored, and an empty name stays
// empty.
TEST_P(ProjectReadSoundPaths, BareAndRelativeNamesLieInTheProjectFolder) {
    EXPECT_EQ(sound_path_from_file(GetParam().stored, "D:\\Boot\\p.zor"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ProjectPaths, ProjectReadSoundPaths,
    ::testing::Values(StoredPathCase{"kick.wav", "D:\\Boot\\kick.wav"},
                      StoredPathCase{"sub\\kick.wav", "D:\\Boot\\sub\\kick.wav"},
                      StoredPathCase{"C:\\Sounds\\kick.wav", "C:\\Sounds\\kick.wav"},
                      StoredPathCase{"\\\\server\\share\\kick.wav", "\\\\server\\share\\kick.wav"},
                      StoredPathCase{"a\\\\b.wav", "a\\\\b.wav"},
                      // A drive colon as the very first character does not count, a later one does.
                      StoredPathCase{":\\kick.wav", "D:\\Boot\\:\\kick.wav"},
                      StoredPathCase{":\\x\\C:\\kick.wav", ":\\x\\C:\\kick.wav"},
                      StoredPathCase{":/x/C:/kick.wav", ":/x/C:/kick.wav"},
                      StoredPathCase{"", ""}));

// The current project already holds type 4 for the second multiswitch, so the check of varnik2_typ
// shows that code 4 keeps the current value instead of replacing it.
TEST(ProjectRead, MultiswitchTypeCodes) {
    Project current = startup_new_project();
    set_multiswitch_type(current, 1, 4);
    // CV090=2 maps to list entry 13 for the first multiswitch.
    const Project p = read_ok(current_file("[CV]\nCV090=2\nCV400=4\n"), current);
    EXPECT_EQ(p.list(ListControl::varnik_typ), 13);
    EXPECT_EQ(p.list(ListControl::varnik2_typ), 4) << "code 4 leaves the list as it was";
}

TEST(ProjectRead, ServoSpeedSlidersOutsideTheirRangeGiveTen) {
    // CV680=0 and CV681=25 are refused by sliders 22 and 23, which then take 10. Slider 10 refuses
    // 25 but keeps its start-up value, and slider 0 refuses 900 while servo 1's extended travel is
    // off.
    const Project p = read_ok(current_file("[CV]\nCV680=0\nCV681=25\nCV320=25\nCV300=900\n"));
    EXPECT_EQ(p.servo_sliders[22], 10);
    EXPECT_EQ(p.servo_sliders[23], 10);
    EXPECT_EQ(p.servo_sliders[10], startup_new_project().servo_sliders[10]) << "slider refuses 25";
    EXPECT_EQ(p.servo_sliders[0], startup_new_project().servo_sliders[0]) << "900 needs extended travel";
}

TEST(ProjectRead, MissingOutputSequenceSectionGivesTheStartUpBlock) {
    Project current = startup_new_project();
    // Filled with 77 so that any byte the reader took from the current project would stand out.
    current.output_sequence_image.fill(77);
    const Project p = read_ok(current_file("[A_SEQ 01]\nSTEPS=5\nAUSGANG=1;1;\nDAUER=3;\nS01_A=50;25;\n"), current);
    Project fresh;
    fill_startup_sequence_images(fresh);
    // Copies the bytes of block q out of the image, using the block offset and the fixed block
    // size.
    const auto block = [](const Project& x, int q) {
        const auto begin = x.output_sequence_image.begin() + static_cast<std::ptrdiff_t>(output_sequence_block_offset(q));
        return std::vector<std::uint8_t>(begin, begin + output_sequence_block_size);
    };
    // Block 3 has no section in the file, so it comes from the start-up images, not from the 77s
    // of the current project.
    EXPECT_EQ(block(p, 3), block(fresh, 3));
    const std::uint8_t* one = p.output_sequence_image.data();
    // Block 1 sits at the start of the image. STEPS=5 is its first byte, AUSGANG=1;1; sets two
    // takes-part bytes, DAUER=3; sets the first duration, and the second value of S01_A lands at
    // output_sequence_level_offset(2, 1).
    EXPECT_EQ(one[0], 5);
    EXPECT_EQ(one[output_sequence_takes_part + 1], 1);
    EXPECT_EQ(one[output_sequence_takes_part + 2], 0) << "missing parts at the end give 0";
    EXPECT_EQ(one[output_sequence_durations], 3);
    EXPECT_EQ(one[output_sequence_durations + 1], 1) << "missing durations give 1";
    EXPECT_EQ(one[output_sequence_level_offset(2, 1)], 25);
}

TEST(ProjectRead, LightSwitchKeysOf151And152) {
    std::string keys = "[CV]\n";
    // Keys CV728 to CV768 each hold 1000 plus their distance from CV728, so a row's value names
    // the key it came from.
    for (int j = 0; j <= 40; ++j) keys += cv_key(728 + j) + "=" + std::to_string(1000 + j) + "\n";
    const Project old = read_ok("[SOUNDMODUL]\nVERSION=ZOR-TK-4 V1.51\n" + keys);
    const Project now = read_ok("[SOUNDMODUL]\nVERSION=ZOR-TK-4 V1.52\n" + keys);
    // Version 1.51 reads every fourth key and 1.52 every second one, so row 10 holds 1040 for 1.51
    // and 1020 for 1.52.
    for (int j = 0; j < light_switch_row_count; ++j) {
        EXPECT_EQ(old.light_switch_rows[static_cast<std::size_t>(j)], 1000 + 4 * j);
        EXPECT_EQ(now.light_switch_rows[static_cast<std::size_t>(j)], 1000 + 2 * j);
    }
}

TEST(ProjectRead, NotesComeBackWithTheirLineBreaks) {
    // Each \x19 becomes a line break, and two in a row give an empty line. The literal is split so
    // that b and c are not read as hex digits of the escape.
    const Project p = read_ok(current_file("[Projekt-Notizen]\nNotiz=a\x19" "b\x19\x19" "c\n"));
    EXPECT_EQ(p.notes, "a\r\nb\r\n\r\nc");
}

TEST(ProjectRead, CodesAndMarksOfVersion129ComeFromBit7) {
    // Before 1.30, bit 7 of a code key is the memory mark and the rest is the code. So 138 is 128
    // plus 10 and 130 is 128 plus 2, while 10 has no mark.
    const Project p = read_ok(
        "[SOUNDMODUL]\nVERSION=ZOR-TK-4 V1.29\n[CV]\nCV050=138\nCV051=10\nCV360=130\nCV353=0\nCV351=255\n");
    EXPECT_EQ(p.functions[varnik1_first_slot].code, 10);
    EXPECT_TRUE(p.functions[varnik1_first_slot].memory);
    EXPECT_FALSE(p.functions[varnik1_first_slot + 1].memory);
    EXPECT_FALSE(p.functions[varnik1_first_slot + 16].memory) << "CV351 is ignored before 1.30";
    EXPECT_EQ(p.functions[varnik2_first_slot].code, 2);
    EXPECT_TRUE(p.functions[varnik2_first_slot].memory);
}

// Damaged and hostile input: the version check or the rule of each key decides.
TEST(ProjectRead, DamagedInputNeverBreaksTheReader) {
    // A fixed seed gives the same 200000 random bytes on each run.
    std::mt19937 random(7);
    std::string binary(200000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    const std::string valid = current_file("[CV]\nCV048=7,5\nCV010=3\n");
    // The inputs are random bytes with and without a valid header, a file cut off inside the CV010
    // key, and keys with negative, huge, non-numeric and oversized values. Repeated sections and
    // keys and UTF-8 bytes in a text value complete the set.
    const std::string cases[] = {
        binary,
        "[SOUNDMODUL]\r\nVERSION=ZOR-TK-4 V1.60b\r\n" + binary,
        valid.substr(0, valid.size() - 4),  // cut in the middle of a line
        current_file("[CV]\nCV004=-1\nCV005=99999999999999999999\nCV700=-768\nCV050=-5\nCV150=1e9\n"
                     "CV162=12abc\nCV750=999\nCV090=-2\nCV147=6\nCV014=9\n[A_SEQ 01]\nSTEPS=1000\nAUSGANG=-1;300;x;\n"),
        current_file("[CV]\nCV048=1\n[CV]\nCV048=9\nCV048=3\n[SOUND001]\nVOLUME=50\nVOLUME=60\n"),
        // UTF-8 where Windows-1252 belongs: read as Windows-1252, nothing lost or broken.
        current_file("[SOUND001]\nBESCHREIBUNG=Gr\xC3\xBC\xC3\x9F" "e\n"),
    };
    // Only the absence of a crash is checked here; chosen cases are checked for their results
    // below.
    for (const std::string& text : cases) {
        const ProjectReadResult r = read_project(IniFile::from_bytes(text), "/p/x.zor", startup_new_project(),
                                                 read_settings());
        (void)r;
    }
    // Of the two [CV] sections and the two VOLUME keys, the first wins; CV048=1 gives 3,0, as a
    // refused value would.
    const Project dup = read_ok(cases[4]);
    EXPECT_EQ(dup.field(48), "3,0") << "the first section and key win";
    EXPECT_EQ(dup.sound(1).volume, 50);
    const Project odd = read_ok(cases[3]);
    EXPECT_EQ(odd.list(sbus_list(1)), 0);
    // The start-up step count of block 1 is 10, and 1000 does not replace it.
    EXPECT_EQ(odd.output_sequence_image[0], 10) << "1000 cannot be a step count; start-up value stays";
    // AUSGANG=-1;300;x; leaves both checked takes-part bytes at 0.
    EXPECT_EQ(odd.output_sequence_image[output_sequence_takes_part], 0);
    EXPECT_EQ(odd.output_sequence_image[output_sequence_takes_part + 1], 0) << "300 leaves the byte";
    const ProjectReadResult utf8 = read_project(IniFile::from_bytes(cases[5]), "/p/x.zor", startup_new_project(),
                                                read_settings());
    ASSERT_TRUE(utf8.ok());
    // Each byte above 0x7F is taken as one Windows-1252 character and stored as two UTF-8 bytes,
    // so the four high bytes come back as eight.
    EXPECT_EQ(utf8.project->sound(1).name, "Gr\xC3\x83\xC2\xBC\xC3\x83\xC5\xB8" "e");
}

TEST(ProjectRead, FiftyMegabytesOfOneValue) {
    TempDir dir;
    std::string text = "[SOUNDMODUL]\r\nVERSION=ZOR-TK-4 V1.60b\r\n[CV]\r\nCV010=";
    // 50 MiB of digits for a single key, followed by a long note and a long output comment.
    text.append(50u * 1024u * 1024u, '7');
    text += "\r\n[Projekt-Notizen]\r\nNotiz=";
    text.append(100000, 'n');
    text += "\r\n[Ausgangs-Bemerkung]\r\nAusgang 21=";
    text.append(70000, 'a');
    text += "\r\n";
    const std::string path = dir.write("huge.zor", text);
    // The in-memory copy is freed before reading, since the reader works from the file on disk.
    text.clear();
    text.shrink_to_fit();
    // The file lacks most sections of its version: it is opened on the user's word.
    ScriptedUi ui;
    // One yes for the single question about missing sections.
    ui.answers = {Answer::yes};
    ProjectFileState state;
    ProjectReadResult r = project_read(path, startup_new_project(), state, ui, read_settings());
    ASSERT_TRUE(r.ok());
    const Project& p = *r.project;
    // The field keeps only the first 299 characters of its value.
    EXPECT_EQ(p.field(10), std::string(299, '7'));
    EXPECT_EQ(p.notes.size(), 65534u) << "a buffer of 65535 characters ends in its NUL";
    // The comment under key Ausgang 21 belongs to output 22 and is cut to the same length as the
    // notes.
    EXPECT_EQ(p.output(22).name.size(), 65534u);
}

}  // namespace
}  // namespace orbelle::test
