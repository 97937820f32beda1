/*
 * Tests TextTable, which turns lines of the form id=text into numbered entries. apply reads lines
 * from a string and apply_file reads them from a file, converting Windows-1252 to UTF-8, taking
 * UTF-8 with a BOM as it is and stopping at a size bound. A later line or file overlays earlier
 * entries and leaves the rest in place. The same header's helpers are covered too: choosing a
 * language file with a fallback to English, listing further languages, stripping access keys,
 * per-language caption placement and which switch-input rows show for each mode.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>

#include "core/lang/text_table.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

// One line given to apply, with the id it should land on and the text expected there.
struct LineCase {
    const char* line;
    int id;
    const char* text;  // nullptr: the line stores nothing
    friend std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << '"' << c.line << '"'; }
};

class LanguageLine : public ::testing::TestWithParam<LineCase> {};
TEST_P(LanguageLine, IsStoredByTheFileRules) {
    TextTable table;
    // Entries 0 and 700 are seeded first, so a line that must store nothing can be checked by both
    // still reading their seeded texts.
    table.apply("0=zero\r\n700=last\r\n");
    table.apply(GetParam().line);
    if (GetParam().text) {
        EXPECT_EQ(table[GetParam().id], GetParam().text);
    } else {
        EXPECT_EQ(table[0], "zero");
        EXPECT_EQ(table[700], "last");
    }
}
// The cases show the line rules. Tabs are dropped everywhere, while blanks are kept in the text
// but not around the id. Only the first '=' splits, and a leading digit run is the id ("9x" is 9).
// With no digits the id is 0. Ids of 2000 and up, negative ids and overflowing ids store nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, LanguageLine,
    ::testing::Values(LineCase{"12=Projekt\tspeichern", 12, "Projektspeichern"},
                      LineCase{"\t13\t=\tA\tB\t", 13, "AB"},
                      LineCase{"5=a=b", 5, "a=b"},
                      LineCase{"  7  =  x ", 7, "  x "},  // blanks of the text are kept
                      LineCase{"8=", 8, ""},
                      LineCase{"9x=nine", 9, "nine"},
                      LineCase{"comment=text", 0, "text"},  // no numeric part: id 0
                      LineCase{"=empty id", 0, "empty id"},
                      LineCase{"700=end", 700, "end"},
                      LineCase{"just a comment line", 0, nullptr},
                      LineCase{"", 0, nullptr},
                      LineCase{"1999=program text", 1999, "program text"},
                      LineCase{"2000=too far", 0, nullptr},
                      LineCase{"-1=negative", 0, nullptr},
                      LineCase{"99999999999999999999999=huge", 0, nullptr}));

// For a repeated id the last line wins. CRLF, LF alone and CR alone each end a line, so "6=lf
// only" and "7=cr only" stay apart.
TEST(TextTable, LaterLineWinsAndLineEndsOfAnyKindSplit) {
    TextTable table;
    table.apply("4=first\r\n4=second\n6=lf only\r7=cr only\r\n");
    EXPECT_EQ(table[4], "second");
    EXPECT_EQ(table[6], "lf only");
    EXPECT_EQ(table[7], "cr only");
}

// Reading an unset or out-of-range id gives an empty string rather than failing, here for -1, 701
// and the unset 30.
TEST(TextTable, IdsOutsideTheTableReadEmpty) {
    const TextTable table;
    EXPECT_EQ(table[-1], "");
    EXPECT_EQ(table[701], "");
    EXPECT_EQ(table[30], "");
}

// A fresh program folder per test, removed afterwards.
class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // new_temp_folder keeps drawing new random numbers until create_directory makes a folder
        // that did not exist before.
        dir_ = test::new_temp_folder("orbelle-lang-");
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string folder() const { return dir_.string(); }
    // Binary mode writes the bytes unchanged, so CRLF endings and lone high bytes reach the parser
    // as given.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string p = (dir_ / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path dir_;
};

TEST_F(LanguageFiles, Windows1252FileIsConverted) {
    TextTable table;
    // "\xF6" is closed before "ffnen" because a hex escape would otherwise take in the following
    // hex letters 'f'. Byte F6 must come out as the UTF-8 "ö".
    ASSERT_TRUE(table.apply_file(write("Deutsch.lang", "0=Datei\r\n5=Projekt \xF6" "ffnen\r\n30=Status\r\n")));
    EXPECT_EQ(table[5], "Projekt öffnen");
    EXPECT_EQ(table[30], "Status");
}

// The second file overlays the first: id 30, which it lacks, keeps the earlier text, and id 31 is
// replaced.
TEST_F(LanguageFiles, NewerFileKeepsEntriesItLacks) {
    TextTable table;
    ASSERT_TRUE(table.apply_file(write("Deutsch.lang", "30=Status\r\n31=Speicher\r\n")));
    ASSERT_TRUE(table.apply_file(write("Dansk.lang", "31=Hukommelse\r\n")));
    EXPECT_EQ(table[30], "Status");
    EXPECT_EQ(table[31], "Hukommelse");
}

TEST_F(LanguageFiles, MissingFileLeavesTableUnchanged) {
    TextTable table;
    table.apply("1=one");
    // A file that is not there and a path that names a folder both return false and leave entry 1
    // as it was.
    EXPECT_FALSE(table.apply_file(folder() + "/Klingon.lang"));
    EXPECT_FALSE(table.apply_file(folder()));
    EXPECT_EQ(table[1], "one");
}

// 300000 seeded random bytes must load without a crash and still return true. A 100000-character
// text is then stored whole, and a last line with no line end ("11=elev") is still taken.
TEST_F(LanguageFiles, BadFilesDoNotCrash) {
    std::mt19937 random(99);
    std::string binary(300000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    TextTable table;
    EXPECT_TRUE(table.apply_file(write("binary.lang", binary)));

    EXPECT_TRUE(table.apply_file(write("long.lang", "3=" + std::string(100000, 'x') + "\r\n4=next\r\n")));
    EXPECT_EQ(table[3].size(), 100000u);
    EXPECT_EQ(table[4], "next");

    EXPECT_TRUE(table.apply_file(write("cut.lang", "10=ten\r\n11=elev")));
    EXPECT_EQ(table[11], "elev");
}

// Each filler line is 2+1000+2 = 1004 bytes, appended until the file is 100000 bytes past
// max_file_size. Reading stops at the bound and drops the cut-off partial line, so entry 2 holds a
// whole line and entry 3, past the bound, stays empty.
TEST_F(LanguageFiles, HugeFileIsReadOnlyUpToTheBound) {
    std::string bytes = "1=start\r\n";
    const std::string filler = "2=" + std::string(1000, 'f') + "\r\n";
    while (bytes.size() < TextTable::max_file_size + 100000) bytes += filler;
    bytes += "3=beyond the bound\r\n";
    TextTable table;
    EXPECT_TRUE(table.apply_file(write("huge.lang", bytes)));
    EXPECT_EQ(table[1], "start");
    EXPECT_EQ(table[2], std::string(1000, 'f'));  // no half line at the cut
    EXPECT_EQ(table[3], "");
}

TEST_F(LanguageFiles, Utf8FileWithBomIsTakenAsItIs) {
    TextTable table;
    // The three BOM bytes are skipped and the rest is used without the Windows-1252 conversion, so
    // the Czech letters arrive unchanged.
    ASSERT_TRUE(table.apply_file(write("Cesky.lang", "\xEF\xBB\xBF" "1=Soubor ěšč\r\n")));
    EXPECT_EQ(table[1], "Soubor ěšč");
}

// A language is kept only when its .lang file exists in the folder. Unknown and empty names fall
// back to English, and so does a name climbing out with "../", even though it leads back to the
// same Deutsch file.
TEST_F(LanguageFiles, EffectiveLanguageFallsBackToEnglish) {
    write("Deutsch.lang", "0=Datei\r\n");
    write("English.lang", "0=File\r\n");
    EXPECT_EQ(effective_language("Deutsch", folder()), "Deutsch");
    EXPECT_EQ(effective_language("Francais", folder()), "English");
    EXPECT_EQ(effective_language("", folder()), "English");
    EXPECT_EQ(effective_language("../" + dir_.filename().string() + "/Deutsch", folder()), "English");
    EXPECT_EQ(language_file_path(folder(), "Deutsch"), folder() + "/Deutsch.lang");
}

// Only regular files named exactly stem.lang with a non-empty stem are counted, leaving out
// Deutsch and English, and the result is sorted. The folder "Folder.lang", ".lang", "notes.txt"
// and "Deutsch.lang.bak" are left out, and a missing folder gives an empty list.
TEST_F(LanguageFiles, FurtherLanguagesAreTheOtherStemsSorted) {
    for (const char* name : {"Deutsch.lang", "English.lang", "Francais.lang", "Dansk.lang", ".lang", "Zulu.lang",
                             "notes.txt", "Deutsch.lang.bak"})
        write(name, "0=x\r\n");
    fs::create_directory(dir_ / "Folder.lang");
    EXPECT_EQ(further_languages(folder()), (std::vector<std::string>{"Dansk", "Francais", "Zulu"}));
    EXPECT_TRUE(further_languages(folder() + "/missing").empty());
}

// Every '&' is removed, so a stripped menu caption can go straight to effective_language. With a
// folder that does not exist, the result is English.
TEST(LanguageMenu, AccessKeysAreRemoved) {
    EXPECT_EQ(strip_access_keys("&Fran&cais"), "Francais");
    EXPECT_EQ(effective_language(strip_access_keys("E&nglish"), "/nonexistent"), "English");
}

// Placement values exist only for some names, and the match is case sensitive: "deutsch" gives no
// value, and neither does Zulu.
TEST(CaptionPlacement, KnownLanguagesOnly) {
    const std::optional<CaptionPlacement> fr = caption_placement("Francais");
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->blink_count_offset, 2270);
    EXPECT_EQ(fr->afterglow_left, 2380);
    EXPECT_EQ(fr->anchor_delay_left, 4900);
    EXPECT_EQ(fr->anchor_unit_offset, 510);
    EXPECT_EQ(fr->anchor_check_width, 4855);
    EXPECT_EQ(caption_placement("Dansk")->afterglow_left, 1480);
    EXPECT_FALSE(caption_placement("Zulu"));
    EXPECT_FALSE(caption_placement("deutsch"));
}

struct RowsCase {
    OperatingMode mode;
    bool two_motors;
    const char* rows;  // six entries: the connector of a shown row, "-" for a hidden one
    friend std::ostream& operator<<(std::ostream& os, const RowsCase& c) {
        return os << static_cast<int>(c.mode) << (c.two_motors ? " two motors" : " one motor");
    }
};

// Renders the six rows as their connector, or "-" when hidden, each followed by '|', the form the
// expected strings use.
std::string describe(const std::array<SwitchInputRow, 6>& rows) {
    std::string out;
    for (const SwitchInputRow& row : rows) out += (row.visible ? row.connector : std::string("-")) + "|";
    return out;
}

class SwitchInputs : public ::testing::TestWithParam<RowsCase> {};
TEST_P(SwitchInputs, RowsFollowModeAndMotors) {
    EXPECT_EQ(describe(switch_input_rows(GetParam().mode, GetParam().two_motors)), GetParam().rows);
}
// Analog with one motor shows all six rows, and with two motors it hides the last two. The
// digital, dmv and ruroriruvire cases show X1/4 to X1/7. Mix shows only X1/6 and X1/7 with one
// motor and nothing with two.
INSTANTIATE_TEST_SUITE_P(
    Modes, SwitchInputs,
    ::testing::Values(
        RowsCase{OperatingMode::analog, false, " X2/1:| X2/2:| X2/3:| X2/4:| X1/6:| X1/7:|"},
        RowsCase{OperatingMode::analog, true, " X2/1:| X2/2:| X2/3:| X2/4:|-|-|"},
        RowsCase{OperatingMode::digital, false, " X1/4:| X1/5:| X1/6:| X1/7:|-|-|"},
        RowsCase{OperatingMode::digital, true, " X1/4:| X1/5:| X1/6:| X1/7:|-|-|"},
        RowsCase{OperatingMode::dmv, false, " X1/4:| X1/5:| X1/6:| X1/7:|-|-|"},
        RowsCase{OperatingMode::ruroriruvire, true, " X1/4:| X1/5:| X1/6:| X1/7:|-|-|"},
        RowsCase{OperatingMode::mix, false, "-|-| X1/6:| X1/7:|-|-|"},
        RowsCase{OperatingMode::mix, true, "-|-|-|-|-|-|"}));

}  // namespace
}  // namespace orbelle
