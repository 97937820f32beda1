// Checks the language files delivered with the program (data/lang). They are
// parsed here on their own, byte by byte, so that a broken file is caught even
// when the text table would silently skip or mangle a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../other_language_words.h"
#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/lang/text_table.h"
#include "core/text/cp1252.h"

namespace orbelle {
namespace {

const std::vector<std::string> kLanguages = {"Deutsch", "English"};

std::string lang_path(const std::string& language) {
    return std::string(ORBELLE_LANG_DIR) + "/" + language + ".lang";
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned byte_at(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

struct ParsedFile {
    std::map<int, std::string> texts;  // id -> text, raw Windows-1252 bytes
    std::vector<std::string> problems; // one entry per offending line
};

// Splits at CR LF (the only line end these files may use) and reads "id=text"
// lines strictly: the id is plain decimal digits right before the first '='.
ParsedFile parse(const std::string& bytes) {
    ParsedFile parsed;
    std::size_t start = 0;
    int line_no = 0;
    int previous_id = -1;
    while (start < bytes.size()) {
        ++line_no;
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 2;

        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;  // comment or empty line
        const std::string id_text = line.substr(0, eq);
        const std::string where = "line " + std::to_string(line_no) + ": " + line;
        if (id_text.empty() || id_text.size() > 4 ||
            !std::all_of(id_text.begin(), id_text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            parsed.problems.push_back(where + " (id is not a number)");
            continue;
        }
        const int id = std::stoi(id_text);
        if (id >= TextTable::size) parsed.problems.push_back(where + " (id outside the table)");
        if (parsed.texts.count(id)) parsed.problems.push_back(where + " (id repeated)");
        if (id <= previous_id) parsed.problems.push_back(where + " (ids not ascending)");
        previous_id = id;
        parsed.texts[id] = line.substr(eq + 1);
    }
    return parsed;
}

class LangFileFormat : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        bytes_ = read_bytes(lang_path(GetParam()));
        ASSERT_FALSE(bytes_.empty()) << lang_path(GetParam()) << " is missing or empty";
    }
    std::string bytes_;
};

TEST_P(LangFileFormat, AreWindows1252WithoutBomOrUtf8Sequences) {
    ASSERT_NE(bytes_.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 byte order mark";
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        const unsigned b = byte_at(bytes_, i);
        // Bytes Windows-1252 leaves undefined, and control characters other than CR LF.
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        const bool control = (b < 0x20 && b != '\r' && b != '\n') || b == 0x7F;
        EXPECT_FALSE(undefined || control) << "byte " << b << " at offset " << i;
        // A UTF-8 lead byte followed by a continuation byte is an umlaut written as
        // UTF-8 ("\xC3\xA4" for "ä"), which the program would show as two letters.
        if (b >= 0xC2 && b <= 0xF4 && i + 1 < bytes_.size()) {
            const unsigned next = byte_at(bytes_, i + 1);
            EXPECT_FALSE(next >= 0x80 && next <= 0xBF) << "UTF-8 sequence at offset " << i;
        }
    }
}

TEST_P(LangFileFormat, UseCrLfLineEndsOnly) {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (bytes_[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes_[i - 1] == '\r') << "bare LF at offset " << i;
        }
        if (bytes_[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes_.size() && bytes_[i + 1] == '\n') << "bare CR at offset " << i;
        }
    }
    EXPECT_EQ(bytes_.substr(bytes_.size() - 2), "\r\n") << "last line not ended";
}

TEST_P(LangFileFormat, EveryTextLineIsAnAscendingIdInRangeWithText) {
    const ParsedFile parsed = parse(bytes_);
    for (const std::string& problem : parsed.problems) ADD_FAILURE() << problem;
    EXPECT_GT(parsed.texts.size(), 300u);
    for (const auto& [id, text] : parsed.texts) EXPECT_FALSE(text.empty()) << "id " << id << " has no text";
}

INSTANTIATE_TEST_SUITE_P(LangFiles, LangFileFormat, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

std::map<int, std::string> texts_of(const std::string& language) {
    return parse(read_bytes(lang_path(language))).texts;
}

TEST(LangFilesTogether, DefineTheSameIds) {
    const auto german = texts_of("Deutsch");
    const auto english = texts_of("English");
    std::set<int> only_german, only_english;
    for (const auto& entry : german)
        if (!english.count(entry.first)) only_german.insert(entry.first);
    for (const auto& entry : english)
        if (!german.count(entry.first)) only_english.insert(entry.first);
    EXPECT_EQ(only_german, std::set<int>{}) << "ids only in Deutsch.lang";
    EXPECT_EQ(only_english, std::set<int>{}) << "ids only in English.lang";
}

TEST(LangFilesTogether, DefineTheIdsTheMainWindowReliesOn) {
    const int ids[] = {0, 1, 2, 3, 19, 23, 30, 51, 333, 340, 353, 448, 449, 450, 451};
    for (const std::string& language : kLanguages) {
        const auto texts = texts_of(language);
        for (int id : ids) {
            const auto it = texts.find(id);
            EXPECT_TRUE(it != texts.end() && !it->second.empty()) << language << ": id " << id;
        }
    }
}

// How the program joins a text with fixed parts. A text that breaks its rule
// shows up as "&&Datei", "Ausgang: 1:", "Ausgangs-Sequenz1" and the like.
enum class Shape {
    no_access_key,      // "&" is put before it by the menu, or it is a tooltip
    bare_word,          // a number, ":" or a suffix follows: no ":" and no digit at its end
    ends_with_blank,    // a number or path follows without a separator
    one_smoke_number,   // "1 " occurs once: removed or replaced by "2 "
    ampere_unit,        // "(A)" is replaced by " TWB-3 (A)"
};

struct ShapeCase {
    int id;
    Shape shape;
};

std::ostream& operator<<(std::ostream& os, const ShapeCase& c) { return os << "id " << c.id; }

class LangFileShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LangFileShapes, FitHowTheProgramJoinsThem) {
    const ShapeCase c = GetParam();
    for (const std::string& language : kLanguages) {
        const auto texts = texts_of(language);
        const auto it = texts.find(c.id);
        ASSERT_TRUE(it != texts.end()) << language << " lacks id " << c.id;
        const std::string& t = it->second;
        ASSERT_FALSE(t.empty());
        switch (c.shape) {
            case Shape::no_access_key:
                EXPECT_EQ(t.find('&'), std::string::npos) << language << ": " << t;
                break;
            case Shape::bare_word:
                EXPECT_TRUE(t.back() != ':' && t.back() != ' ' && !(t.back() >= '0' && t.back() <= '9'))
                    << language << ": " << t;
                EXPECT_EQ(t.find('&'), std::string::npos) << language << ": " << t;
                break;
            case Shape::ends_with_blank:
                EXPECT_EQ(t.back(), ' ') << language << ": '" << t << "'";
                break;
            case Shape::one_smoke_number: {
                const std::size_t first = t.find("1 ");
                EXPECT_NE(first, std::string::npos) << language << ": " << t;
                EXPECT_EQ(t.find("1 ", first + 1), std::string::npos) << language << ": " << t;
                break;
            }
            case Shape::ampere_unit:
                EXPECT_NE(t.find("(A)"), std::string::npos) << language << ": " << t;
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LangFiles, LangFileShapes,
    ::testing::Values(
        // menus "&" + text; toolbar and button tooltips
        ShapeCase{0, Shape::bare_word}, ShapeCase{1, Shape::no_access_key}, ShapeCase{2, Shape::bare_word},
        ShapeCase{3, Shape::bare_word}, ShapeCase{4, Shape::no_access_key}, ShapeCase{5, Shape::no_access_key},
        ShapeCase{6, Shape::no_access_key}, ShapeCase{7, Shape::no_access_key}, ShapeCase{16, Shape::no_access_key},
        ShapeCase{43, Shape::no_access_key}, ShapeCase{268, Shape::no_access_key},
        ShapeCase{365, Shape::no_access_key}, ShapeCase{366, Shape::no_access_key},
        ShapeCase{367, Shape::no_access_key}, ShapeCase{368, Shape::no_access_key},
        ShapeCase{445, Shape::no_access_key},
        // text + " 2", " 1:", " k ", " #1:", " X2/1:", " " + number
        ShapeCase{19, Shape::bare_word}, ShapeCase{51, Shape::bare_word}, ShapeCase{113, Shape::bare_word},
        ShapeCase{122, Shape::bare_word}, ShapeCase{125, Shape::bare_word}, ShapeCase{353, Shape::bare_word},
        ShapeCase{354, Shape::bare_word}, ShapeCase{383, Shape::bare_word}, ShapeCase{466, Shape::bare_word},
        ShapeCase{606, Shape::bare_word}, ShapeCase{607, Shape::bare_word}, ShapeCase{629, Shape::bare_word},
        // text + number or path with no separator in between
        ShapeCase{425, Shape::ends_with_blank}, ShapeCase{490, Shape::ends_with_blank},
        ShapeCase{328, Shape::ends_with_blank}, ShapeCase{581, Shape::ends_with_blank},
        ShapeCase{635, Shape::one_smoke_number}, ShapeCase{232, Shape::ampere_unit}));

TEST(LangFilesTogether, GermanTextsKeepTheWindowsOwnCaptions) {
    // The captions the window shows before any file is read; the German file
    // must not change them, and must hold its umlauts as single bytes.
    const auto texts = texts_of("Deutsch");
    const std::map<int, std::string> built_in = {
        {0, "Datei"},
        {5, "Projekt \xF6" "ffnen"},
        {6, "Projekt speichern"},
        {16, "Bedienungsanleitung"},
        {19, "Fahrsound"},
        {51, "Ausgang"},
        {365, "Sound-Simulation"},
        {430, "Schritt l\xF6schen"},
        {592, "Funktionsauswahl"},
    };
    for (const auto& [id, text] : built_in) {
        const auto it = texts.find(id);
        ASSERT_TRUE(it != texts.end()) << "id " << id;
        EXPECT_EQ(it->second, text) << "id " << id;
    }
}

// A German word in English.lang, or an English one in Deutsch.lang, is a text
// left untranslated (or translated back): each language reads as one language.
TEST(LangFilesTogether, HoldNoWordsOfTheOtherLanguage) {
    struct Check {
        const char* language;
        const std::set<std::string>& foreign;
    };
    for (const Check& check : {Check{"English", test::german_only_words()}, Check{"Deutsch", test::english_only_words()}}) {
        for (const auto& [id, bytes] : texts_of(check.language)) {
            const std::string text = cp1252_to_utf8(bytes);
            EXPECT_EQ(test::listed_words(text, check.foreign), "") << check.language << " id " << id << ": " << text;
            if (std::string(check.language) == "English") {
                EXPECT_EQ(text.find_first_of("\xC3"), std::string::npos) << "umlaut in English id " << id << ": " << text;
            }
        }
    }
}

// Failure boxes put their captions together in code ("State: 3", "Error: 70"):
// they too read in the chosen language.
TEST(LangFilesTogether, FailureBoxCaptionsFollowTheLanguage) {
    for (const std::string& language : kLanguages) {
        TextTable table;
        table.apply_file(ORBELLE_LANG_DIR "/" + language + ".lang");
        const TextLookup text = text_lookup(table);
        const auto& foreign = language == "English" ? test::german_only_words() : test::english_only_words();
        const std::string box = operation_error_text({3, 70, ""}, text) + text_or(text, text_error_data, "");
        EXPECT_EQ(test::listed_words(box, foreign), "") << language << ": " << box;
        EXPECT_NE(box.find('3'), std::string::npos);
    }
}

TEST(LangFilesTogether, HoldNoKnownTypos) {
    for (const std::string& language : kLanguages)
        for (const auto& [id, bytes] : texts_of(language)) {
            const std::string text = cp1252_to_utf8(bytes);
            for (const char* typo : {"Augänge", "Hystersis", "Uberwachung", "Ubertrage"})
                EXPECT_EQ(text.find(typo), std::string::npos) << language << " id " << id << ": " << text;
        }
}

}  // namespace
}  // namespace orbelle
