/*
 * Tests the round trip between soundmodul.ini text and Settings. settings_read fills defaults and
 * resolves names against the program folder. settings_write puts its sections in a fixed order
 * while keeping keys it does not own. RS232 values go through their own readers and writers.
 * recent_files_update keeps an eight-entry list with the newest name first. settings_file_path
 * chooses between the program folder and a user folder, and the round-trip suite checks that read,
 * write and read again agree.
 */
#include <gtest/gtest.h>

#include "unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "core/settings/settings.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

// This folder is both the default for every path and the base for relative LASTFILE names.
const std::string program_folder = "/opt/orbelle";

Settings read_text(const std::string& text) { return settings_read(IniFile::from_text(text), program_folder); }

// With no keys, all three paths fall back to the program folder, the card size to 1e9 and the
// updates flag to on. The three remote buttons get functions 66, 1 and 31.
TEST(Settings, MissingFileGivesDefaults) {
    const Settings s = read_text("");
    EXPECT_EQ(s.project_file, "");
    for (const std::string& r : s.recent_files) EXPECT_EQ(r, "");
    EXPECT_EQ(s.project_path, program_folder);
    EXPECT_EQ(s.sound_path, program_folder);
    EXPECT_EQ(s.sequence_path, program_folder);
    EXPECT_EQ(s.language, "");
    EXPECT_FALSE(s.sound_preview);
    EXPECT_EQ(s.sd_drive, "");
    EXPECT_EQ(s.sd_size, 1e9);
    EXPECT_TRUE(s.auto_update);
    EXPECT_EQ(s.com_port_index, 0);
    EXPECT_EQ(s.baud, 0);
    EXPECT_EQ(remote_functions_read(IniFile()), (std::array<int, 3>{66, 1, 31}));
}

// The empty SOUND value falls back like a missing key. SEQUENCE, having no key, takes PROJECT's
// value instead of the program folder.
TEST(Settings, EmptyValuesCountAsAbsentAndSequenceFollowsProject) {
    const Settings s = read_text("[PATH]\r\nPROJECT=D:\\Projekte\r\nSOUND=\r\n");
    EXPECT_EQ(s.project_path, "D:\\Projekte");
    EXPECT_EQ(s.sound_path, program_folder);
    EXPECT_EQ(s.sequence_path, "D:\\Projekte");
}

// Plain \n line ends are read as well. SOUND-PREVIEW=-1 means on, while MODE=-1 means updates off.
// Only the leading number of "806400 baud" is kept. RECENT_3 is index 2.
TEST(Settings, ValuesAreRead) {
    const Settings s = read_text(
        "[FILES]\nLASTFILE=C:\\p\\a.zor\nRECENT_3=C:\\p\\c.zor\n[SETTINGS]\nLANGUAGE=Dansk\nSOUND-PREVIEW=-1\n"
        "[SD-CARD]\nDRIVE=/media/user/ZOR\nSIZE=32000000000\n[UPDATES]\nMODE=-1\n"
        "[RS232]\nPORT=7\nBAUDRATE=806400 baud\nFUNCTION_2=12\n");
    EXPECT_EQ(s.project_file, "C:\\p\\a.zor");
    EXPECT_EQ(s.recent_files[2], "C:\\p\\c.zor");
    EXPECT_EQ(s.language, "Dansk");
    EXPECT_TRUE(s.sound_preview);
    EXPECT_EQ(s.sd_drive, "/media/user/ZOR");
    EXPECT_EQ(s.sd_size, 32e9);
    EXPECT_FALSE(s.auto_update);
    EXPECT_EQ(s.com_port_index, 7);
    EXPECT_EQ(s.baud, 806400);
    EXPECT_EQ(read_text("[SD-CARD]\nDRIVE=E\n").sd_drive, "E");  // a settings file from Windows
}

struct TextCase {
    const char* stored;
    const char* read;
    friend std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << '"' << c.stored << '"'; }
};

class LastFile : public ::testing::TestWithParam<TextCase> {};
// A relative name is joined to the program folder with "/", and its backslashes are kept. Names
// starting with a drive and ":\", with "\\" or with "/" are taken as they are.
TEST_P(LastFile, RelativeNamesLiveBesideTheProgram) {
    EXPECT_EQ(read_text(std::string("[FILES]\nLASTFILE=") + GetParam().stored).project_file, GetParam().read);
}
INSTANTIATE_TEST_SUITE_P(
    Paths, LastFile,
    ::testing::Values(TextCase{"truck.zor", "/opt/orbelle/truck.zor"},
                      TextCase{"sub\\truck.zor", "/opt/orbelle/sub\\truck.zor"},
                      TextCase{"C:\\Projekte\\truck.zor", "C:\\Projekte\\truck.zor"},
                      TextCase{"\\\\server\\share\\truck.zor", "\\\\server\\share\\truck.zor"},
                      TextCase{"/home/user/truck.zor", "/home/user/truck.zor"},
                      TextCase{":\\odd.zor", "/opt/orbelle/:\\odd.zor"},  // ":\" must not be the first character
                      TextCase{"", ""}));

class Language : public ::testing::TestWithParam<TextCase> {};
// Only the digits 0 to 3 map to language names. Other digits and names are kept unchanged.
TEST_P(Language, DigitsOfOlderVersionsAreMapped) {
    EXPECT_EQ(read_text(std::string("[SETTINGS]\nLANGUAGE=") + GetParam().stored).language, GetParam().read);
}
INSTANTIATE_TEST_SUITE_P(Values, Language,
                         ::testing::Values(TextCase{"0", "Deutsch"}, TextCase{"1", "English"},
                                           TextCase{"2", "Francais"}, TextCase{"3", "Dansk"},
                                           TextCase{"4", "4"}, TextCase{"12", "12"},
                                           TextCase{"Cesky", "Cesky"}, TextCase{"", ""}));

// A zero, non-numeric or negative size falls back to 1e9, the same default as a missing key.
TEST(Settings, CardSizeZeroOrUnreadableCountsAsAbsent) {
    EXPECT_EQ(read_text("[SD-CARD]\nSIZE=0\n").sd_size, 1e9);
    EXPECT_EQ(read_text("[SD-CARD]\nSIZE=abc\n").sd_size, 1e9);
    EXPECT_EQ(read_text("[SD-CARD]\nSIZE=-5\n").sd_size, 1e9);
    EXPECT_EQ(read_text("[SD-CARD]\nSIZE=4000000000\n").sd_size, 4e9);
}

// This overload updates an existing Settings. A port outside 0 to 255 leaves the old index, while
// a fresh read starts from 0.
TEST(Settings, PortOutsideByteRangeKeepsPreviousIndex) {
    Settings s;
    s.com_port_index = 5;
    settings_read(IniFile::from_text("[RS232]\nPORT=300\n"), program_folder, s);
    EXPECT_EQ(s.com_port_index, 5);
    settings_read(IniFile::from_text("[RS232]\nPORT=-1\n"), program_folder, s);
    EXPECT_EQ(s.com_port_index, 5);
    settings_read(IniFile::from_text("[RS232]\nPORT=255\n"), program_folder, s);
    EXPECT_EQ(s.com_port_index, 255);
    EXPECT_EQ(read_text("[RS232]\nPORT=300\n").com_port_index, 0);
}

// Zero and unknown codes fall back per button, FUNCTION_1 to 66 and FUNCTION_3 to 31, while 138 is
// accepted. Button 4 does not exist, so no key is written for it.
TEST(Settings, RemoteFunctionsFallBackForZeroAndUnknownCodes) {
    EXPECT_EQ(remote_functions_read(IniFile::from_text("[RS232]\nFUNCTION_1=0\nFUNCTION_2=138\nFUNCTION_3=999\n")),
              (std::array<int, 3>{66, 138, 31}));
    IniFile ini;
    remote_function_write(ini, 3, 40);
    remote_function_write(ini, 4, 40);  // there are three buttons
    EXPECT_EQ(remote_functions_read(ini), (std::array<int, 3>{66, 1, 40}));
    EXPECT_EQ(ini.keys("RS232"), (std::vector<std::string>{"FUNCTION_3"}));
}

// Sections come out in a fixed order with CRLF line ends, and all eight RECENT keys are written
// even when empty. True sound preview and false auto update are both written as -1. No RS232
// section is written.
TEST(Settings, WriteOrderAndFormats) {
    Settings s;
    s.project_file = "C:\\p\\a.zor";
    s.project_path = "C:\\p";
    s.sound_path = "C:\\s";
    s.sequence_path = "";
    s.language = "English";
    s.sound_preview = true;
    s.sd_drive = "E";
    s.sd_size = 32e9;
    s.auto_update = false;
    s.recent_files[0] = "C:\\p\\a.zor";
    IniFile ini;
    settings_write(ini, s);
    EXPECT_EQ(ini.to_text(),
              "[FILES]\r\nLASTFILE=C:\\p\\a.zor\r\nRECENT_1=C:\\p\\a.zor\r\nRECENT_2=\r\nRECENT_3=\r\n"
              "RECENT_4=\r\nRECENT_5=\r\nRECENT_6=\r\nRECENT_7=\r\nRECENT_8=\r\n"
              "[PATH]\r\nPROJECT=C:\\p\r\nSEQUENCE=\r\nSOUND=C:\\s\r\n"
              "[SETTINGS]\r\nLANGUAGE=English\r\nSOUND-PREVIEW=-1\r\n"
              "[SD-CARD]\r\nDRIVE=E\r\nSIZE=32000000000\r\n"
              "[UPDATES]\r\nMODE=-1\r\n");
    // Writing again into the same IniFile overwrites the values in place: true auto update and
    // false preview both become "0".
    s.auto_update = true;
    s.sound_preview = false;
    settings_write(ini, s);
    EXPECT_EQ(ini.get("UPDATES", "MODE"), "0");
    EXPECT_EQ(ini.get("SETTINGS", "SOUND-PREVIEW"), "0");
}

// Keys that settings_write does not own, in RS232 and in a foreign section, survive the write. A
// value with "&" comes back unchanged through to_bytes and from_bytes.
TEST(Settings, WriteKeepsOtherKeysAndReadsBack) {
    IniFile ini = IniFile::from_text("[RS232]\r\nPORT=3\r\nBAUDRATE=471592\r\nFUNCTION_1=20\r\n[OWN]\r\nx=1\r\n");
    Settings s = settings_read(ini, program_folder);
    s.language = "Francais";
    s.recent_files[7] = "C:\\last & least.zor";
    settings_write(ini, s);
    const Settings back = settings_read(IniFile::from_bytes(ini.to_bytes()), program_folder);
    EXPECT_EQ(back.language, "Francais");
    EXPECT_EQ(back.recent_files[7], "C:\\last & least.zor");
    EXPECT_EQ(back.com_port_index, 3);
    EXPECT_EQ(back.baud, 471592);
    EXPECT_EQ(remote_functions_read(ini)[0], 20);
    EXPECT_EQ(ini.get("OWN", "x"), "1");
}

class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The list starts full with p1 to p8, so moves and drops show in the order.
        for (int i = 0; i < 8; ++i) s.recent_files[i] = std::string("p").append(std::to_string(i + 1));
    }
    // Names fill the front, and the remaining slots stay empty strings.
    std::array<std::string, 8> list(std::initializer_list<const char*> names) {
        std::array<std::string, 8> out;
        std::size_t i = 0;
        for (const char* n : names) out[i++] = n;
        return out;
    }
    Settings s;
};

TEST_F(RecentFiles, AlreadyFirstChangesNothing) {
    s.project_file = "p1";
    // The return value tells whether the list changed; a name already first changes nothing.
    EXPECT_FALSE(recent_files_update(s));
    EXPECT_EQ(s.recent_files, list({"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}));
}

// A listed name moves to the front, and the entries above its old slot shift down one.
TEST_F(RecentFiles, ListedEntryMovesUp) {
    s.project_file = "p5";
    EXPECT_TRUE(recent_files_update(s));
    EXPECT_EQ(s.recent_files, list({"p5", "p1", "p2", "p3", "p4", "p6", "p7", "p8"}));
    s.project_file = "p8";
    EXPECT_TRUE(recent_files_update(s));
    EXPECT_EQ(s.recent_files, list({"p8", "p5", "p1", "p2", "p3", "p4", "p6", "p7"}));
}

// A name not in the full list goes in front, and p8 falls off the end.
TEST_F(RecentFiles, NinthProjectDropsTheOldest) {
    s.project_file = "p9";
    EXPECT_TRUE(recent_files_update(s));
    EXPECT_EQ(s.recent_files, list({"p9", "p1", "p2", "p3", "p4", "p5", "p6", "p7"}));
}

TEST_F(RecentFiles, StartsFromAnEmptyList) {
    Settings fresh;
    fresh.project_file = "a";
    EXPECT_TRUE(recent_files_update(fresh));
    fresh.project_file = "b";
    EXPECT_TRUE(recent_files_update(fresh));
    EXPECT_EQ(fresh.recent_files, list({"b", "a"}));
}

TEST_F(RecentFiles, UnnamedProjectIsNotListed) {
    s.project_file = "";
    EXPECT_FALSE(recent_files_update(s));
    EXPECT_EQ(s.recent_files[7], "p8");
}

// Every & is doubled: "R&D" becomes "R&&D" and "&&" becomes "&&&&". The number and ": " are put in
// front even for an empty name.
TEST(Settings, RecentCaptionDoublesAmpersands) {
    EXPECT_EQ(recent_file_caption(3, "C:\\R&D\\A&&B.zor"), "3: C:\\R&&D\\A&&&&B.zor");
    EXPECT_EQ(recent_file_caption(8, ""), "8: ");
}

// A fresh folder per test, removed afterwards.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::new_temp_folder("orbelle-settings-");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing in TearDown.
        fs::remove_all(dir_, ec);
    }
    // generic_string gives forward slashes, so the expected paths compare the same way on every
    // platform.
    std::string path(const std::string& name) const { return (dir_ / name).generic_string(); }
    fs::path dir_;
};

TEST_F(SettingsFile, SaveCreatesFileKeepsOtherKeysAndLoadsBack) {
    const std::string ini_path = path("soundmodul.ini");
    // settings_update creates the missing file with port 4 and baud 115200. The later save keeps
    // both, because they are keys that settings_save does not own.
    ASSERT_TRUE(settings_update(ini_path, [](IniFile& ini) { com_port_write(ini, 4); baud_write(ini, 115200); }));
    Settings s = settings_load(ini_path, dir_.string());
    s.project_file = path("truck.zor");
    ASSERT_TRUE(recent_files_update(s));
    std::string error;
    ASSERT_TRUE(settings_save(ini_path, s, &error)) << error;

    const Settings back = settings_load(ini_path, dir_.string());
    EXPECT_EQ(back.recent_files[0], path("truck.zor"));
    EXPECT_EQ(back.project_file, path("truck.zor"));
    EXPECT_EQ(back.com_port_index, 4);
    EXPECT_EQ(back.baud, 115200);
    EXPECT_EQ(back.project_path, dir_.string());
}

// A long project path in the recent list comes back whole, as written.
TEST_F(SettingsFile, LongProjectPathsReadBackAsWritten) {
    const std::string ini_path = path("soundmodul.ini");
    Settings s = settings_load(ini_path, dir_.string());
    // 120 + 120 + 60 characters plus separators and the folder give at least 300. The long value
    // must come back without values_cut being set.
    const std::string long_path = path(std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(60, 'c') + ".zor");
    ASSERT_GE(long_path.size(), 300u);
    s.project_file = long_path;
    s.sound_path = long_path + "-sounds";
    ASSERT_TRUE(recent_files_update(s));
    ASSERT_TRUE(settings_save(ini_path, s));

    const Settings back = settings_load(ini_path, dir_.string());
    EXPECT_EQ(back.project_file, long_path);
    EXPECT_EQ(back.recent_files[0], long_path);
    EXPECT_EQ(back.sound_path, long_path + "-sounds");
    EXPECT_FALSE(back.values_cut);
}

TEST(Settings, OnlyValuesBeyondAnyPathLengthAreCutAndThatIsSaid) {
    // "/" plus limit − 1 characters is exactly the limit, so it is kept whole. A value 11
    // characters longer is cut to the limit and flagged.
    const Settings longest = read_text("[FILES]\nRECENT_1=/" + std::string(settings_value_limit - 1, 'r') + "\n");
    EXPECT_EQ(longest.recent_files[0].size(), settings_value_limit);
    EXPECT_FALSE(longest.values_cut);
    const Settings beyond = read_text("[FILES]\nRECENT_1=/" + std::string(settings_value_limit + 10, 'r') + "\n");
    EXPECT_EQ(beyond.recent_files[0].size(), settings_value_limit);
    EXPECT_TRUE(beyond.values_cut);
}

// An existing program folder gets the file beside it. A missing one falls back to the config
// folder, which is created on the way.
TEST_F(SettingsFile, MissingProgramFolderFallsBackToUserFolder) {
    const std::string config = path("config/orbelle");
    EXPECT_EQ(settings_file_path(dir_.string(), config), path("soundmodul.ini"));
    EXPECT_EQ(settings_file_path(path("gone"), config), config + "/soundmodul.ini");
    EXPECT_TRUE(fs::is_directory(config));
}

TEST_F(SettingsFile, ReadOnlyProgramFolderFallsBackToUserFolder) {
    ORBELLE_SKIP_ON_WINDOWS("folder permission bits");
    fs::create_directory(path("program"));
    // The temp folder is opened fully first, so that only the program folder lacks write
    // permission. The test runs as an unprivileged user, because a privileged user can bypass
    // permission bits. The last line restores write access so that TearDown can remove the folder.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(path("program"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string expected = path("config") + "/soundmodul.ini";
    EXPECT_TRUE(test::as_unprivileged_user(
        [&] { return settings_file_path(path("program"), path("config")) == expected; }));
    fs::permissions(path("program"), fs::perms::owner_all);
}

}  // namespace
}  // namespace orbelle

namespace orbelle {
namespace {

// Reading a settings file, saving it and reading it again gives the same values,
// whatever blanks, NULs or overlong values the file holds.
using namespace std::string_literals;

class SettingsRoundTrip : public ::testing::TestWithParam<std::string> {};

// All fields are joined with "|", so a failed comparison shows which field changed.
std::string fields(const Settings& s) {
    std::string out = s.project_file + "|" + s.project_path + "|" + s.sound_path + "|" + s.sequence_path + "|" +
                      s.language + "|" + s.sd_drive + "|" + std::to_string(s.sd_size) + "|" +
                      std::to_string(s.sound_preview) + std::to_string(s.auto_update) + "|" +
                      std::to_string(s.com_port_index) + "|" + std::to_string(s.baud);
    for (const std::string& r : s.recent_files) out += "|" + r;
    return out;
}

// The second read parses the saved text again from bytes. Writing into an IniFile parsed from the
// same text keeps every key settings_write does not own, so only the written values can differ.
TEST_P(SettingsRoundTrip, ReadsTheSameAfterASave) {
    const Settings first = settings_read(IniFile::from_text(GetParam()), program_folder);
    IniFile saved = IniFile::from_text(GetParam());
    settings_write(saved, first);
    const Settings second = settings_read(IniFile::from_bytes(saved.to_bytes()), program_folder);
    EXPECT_EQ(fields(second), fields(first));
}

// The s suffix makes each literal a std::string that keeps its embedded \0. Built from a plain
// char array, the string would stop at the first NUL. The cases cover blanks, NULs, stray CRs and
// values on both sides of settings_value_limit.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRoundTrip,
    ::testing::Values("[SETTINGS]\nLANGUAGE=English   \0Deutsch\n"s,
                      "[SETTINGS]\nLANGUAGE=  Deutsch \t \0 x\n"s,
                      "[FILES]\nLASTFILE=/m/" + std::string(249, 'a') + "     tail.zor\n",
                      "[PATH]\nPROJECT=" + std::string(253, 'p') + " x\n",
                      "[SD-CARD]\nDRIVE=/media/card" + std::string(300, ' ') + "\nSIZE= 4000000000 \n",
                      "[FILES]\nRECENT_1=/a b/c.zor \0\nRECENT_2=\0/x.zor\n"s,
                      "[SETTINGS]\r\nLANGUAGE=English\r0000\r\nSOUND-PREVIEW=-1\r \r\n"s,
                      // A relative name that grows beside the program, up to and past the limit.
                      "[FILES]\nLASTFILE=" + std::string(245, 'n') + "\n",
                      "[FILES]\nLASTFILE=" + std::string(settings_value_limit - 5, 'n') + "\n",
                      "[FILES]\nLASTFILE=" + std::string(settings_value_limit + 5, 'n') + "  x\n",
                      "[FILES]\nRECENT_3=/" + std::string(settings_value_limit - 1, 'r') + "   x\n"));

}  // namespace
}  // namespace orbelle
