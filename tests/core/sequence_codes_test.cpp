// Duration and level codes of the sequence images, both ways.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/sequences/duration_codes.h"

namespace orbelle {
namespace {

// Short names for the two scales, used by every parameter list in this file.
constexpr auto out = DurationScale::output_sequence;
constexpr auto fun = DurationScale::function_sequence;

// There are only two scales, so anything not output is named function.
const char* name_of(DurationScale s) { return s == out ? "output" : "function"; }

// A duration text and the code it gives.
struct TextToCode {
    DurationScale scale;
    const char* text;
    int code;
    friend std::ostream& operator<<(std::ostream& os, const TextToCode& c) {
        return os << name_of(c.scale) << " \"" << c.text << "\"";
    }
};
class SequenceDurationTextToCode : public ::testing::TestWithParam<TextToCode> {};
TEST_P(SequenceDurationTextToCode, GivesTheCode) {
    // Returns an optional that is empty when the text gives no code.
    const auto code = duration_code_of_text(GetParam().scale, GetParam().text);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, GetParam().code);
}
// On both scales, codes 1 to 9 are 0,01 s to 0,09 s, and from 10 each code adds 0,1 s, so 14 is
// 0,50 s and 109 is 10 s. Output codes keep 0,1 s steps up to 255 = 24,6 s. Function codes count
// whole seconds from 109 (111 = 12 s, 198 = 99 s), then 10 s steps from 199, so 255 = 100 + 56 *
// 10 = 660 s. Comma and dot both work as the decimal sign.
INSTANTIATE_TEST_SUITE_P(
    Sequence, SequenceDurationTextToCode,
    ::testing::Values(TextToCode{out, "10 s", 109}, TextToCode{fun, "10 s", 109}, TextToCode{out, "10,00 s", 109},
                      TextToCode{out, "0,50 s", 14}, TextToCode{out, "0.50 s", 14}, TextToCode{fun, "0,5 s", 14},
                      TextToCode{out, "0,01 s", 1}, TextToCode{out, "0,09 s", 9}, TextToCode{fun, "0,09 s", 9},
                      TextToCode{out, "0,1 s", 10}, TextToCode{fun, "0,1 s", 10}, TextToCode{out, "24,6 s", 255},
                      TextToCode{fun, "9,9 s", 108}, TextToCode{fun, "99 s", 198}, TextToCode{fun, "100 s", 199},
                      TextToCode{fun, "660 s", 255},
                      // a duration in milliseconds counts as such
                      TextToCode{out, "500 ms", 14}, TextToCode{fun, "500 ms", 14}, TextToCode{out, "50 ms", 5},
                      // 12 s lies in the whole-second piece of function sequences only
                      TextToCode{fun, "12 s", 111}, TextToCode{out, "12 s", 129}));

// A code and the text it shows.
struct CodeToText {
    DurationScale scale;
    int code;
    const char* text;
    friend std::ostream& operator<<(std::ostream& os, const CodeToText& c) {
        return os << name_of(c.scale) << " code " << c.code;
    }
};
class SequenceDurationCodeToText : public ::testing::TestWithParam<CodeToText> {};
TEST_P(SequenceDurationCodeToText, ShowsTheText) {
    EXPECT_EQ(duration_text(GetParam().scale, GetParam().code), GetParam().text);
}
// The expected texts all carry two decimals after a comma, even for whole seconds: code 10 gives
// "0,10 s" and function code 255 gives "660,00 s".
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceDurationCodeToText,
                         ::testing::Values(CodeToText{out, 1, "0,01 s"}, CodeToText{out, 9, "0,09 s"},
                                           CodeToText{out, 10, "0,10 s"}, CodeToText{out, 14, "0,50 s"},
                                           CodeToText{out, 109, "10,00 s"}, CodeToText{out, 255, "24,60 s"},
                                           CodeToText{fun, 108, "9,90 s"}, CodeToText{fun, 109, "10,00 s"},
                                           CodeToText{fun, 198, "99,00 s"}, CodeToText{fun, 199, "100,00 s"},
                                           CodeToText{fun, 255, "660,00 s"}));

// Parameterised over the scale, so every check below runs for output and function sequences alike.
class SequenceDurationScale : public ::testing::TestWithParam<DurationScale> {};

// Every code survives its own text: what the grid shows stores the same code.
TEST_P(SequenceDurationScale, EveryCodeReadsBackFromItsText) {
    // Walks the whole code range, so a text that parses to a neighbouring code would fail here.
    for (int code = min_duration_code; code <= max_duration_code; ++code) {
        const std::string text = duration_text(GetParam(), code);
        EXPECT_EQ(duration_code_of_text(GetParam(), text), code) << text;
    }
}

TEST_P(SequenceDurationScale, ListEntryOfACodeIsItsText) {
    const auto& list = duration_list(GetParam());
    for (int position = 0; position < static_cast<int>(list.size()); ++position) {
        // Position to code and code back to position must agree for every entry, and the entry
        // must equal that code's text.
        const auto code = duration_code_at(GetParam(), position);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(list[static_cast<std::size_t>(position)], duration_text(GetParam(), *code));
        EXPECT_EQ(duration_list_position(GetParam(), *code), position);
    }
}

// "0,50 s" is code 14 on both scales and sits at position 13, one below its code.
TEST_P(SequenceDurationScale, HalfASecondIsListPosition13) {
    EXPECT_EQ(duration_list_position(GetParam(), *duration_code_of_text(GetParam(), "0,50 s")), 13);
    EXPECT_EQ(duration_list(GetParam())[13], "0,50 s");
}

TEST_P(SequenceDurationScale, RefusesDurationsNoByteHolds) {
    // 0 s lies below code 1 and 1000 s above 660 s. Hours, a minus sign and empty text give no
    // code either.
    EXPECT_FALSE(duration_code_of_text(GetParam(), "0 s").has_value());
    EXPECT_FALSE(duration_code_of_text(GetParam(), "1000 s").has_value());
    EXPECT_FALSE(duration_code_of_text(GetParam(), "").has_value());
    EXPECT_FALSE(duration_code_of_text(GetParam(), "1 h").has_value());
    EXPECT_FALSE(duration_code_of_text(GetParam(), "-1 s").has_value());
    // Code 0 has no list position and position -1 has no code.
    EXPECT_FALSE(duration_list_position(GetParam(), 0).has_value());
    EXPECT_FALSE(duration_code_at(GetParam(), -1).has_value());
}
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceDurationScale, ::testing::Values(out, fun));

TEST(SequenceDurationList, OutputListOffersAllCodesFunctionListStopsAt249) {
    // The output list holds all 255 codes, so code 255 is at position 254.
    EXPECT_EQ(duration_list(out).size(), 255u);
    EXPECT_EQ(duration_list(out).back(), "24,60 s");
    // With 249 entries the function list ends at code 249, which is 100 + 50 * 10 = 600 s. Codes
    // 250 to 255 still have texts but cannot be picked from the list.
    EXPECT_EQ(duration_list(fun).size(), 249u);
    EXPECT_FALSE(duration_list_position(fun, 250).has_value());
    EXPECT_EQ(duration_list_position(out, 255), 254);
    // Output sequences end at 24,6 s; 25 s is too long for them but not for function sequences.
    EXPECT_FALSE(duration_code_of_text(out, "25 s").has_value());
    // In the function scale 25 s is 109 + 15 = 124, inside the whole-second range.
    EXPECT_EQ(duration_code_of_text(fun, "25 s"), 124);
}

struct LevelCase {
    const char* text;
    std::optional<int> code;
    friend std::ostream& operator<<(std::ostream& os, const LevelCase& c) { return os << '"' << c.text << '"'; }
};
class SequenceLevelCode : public ::testing::TestWithParam<LevelCase> {};
// An empty optional in a case means the text must be refused.
TEST_P(SequenceLevelCode, ReadsTheText) { EXPECT_EQ(level_code_of_text(GetParam().text), GetParam().code); }
// A level code is half the percent: 36% is 18 and 100% is 50. Odd percents land on a neighbour,
// 37% on 18 and 39% on 20. A space before % is allowed, while values above 100%, negative values,
// empty text and seconds are refused.
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceLevelCode,
                         ::testing::Values(LevelCase{"0%", 0}, LevelCase{"36%", 18}, LevelCase{"100%", 50},
                                           LevelCase{"36 %", 18}, LevelCase{"37%", 18}, LevelCase{"39%", 20},
                                           LevelCase{"101%", std::nullopt}, LevelCase{"200%", std::nullopt},
                                           LevelCase{"", std::nullopt}, LevelCase{"-2%", std::nullopt},
                                           LevelCase{"36 s", std::nullopt}));

TEST(SequenceLevelList, FiftyOneEntriesInStepsOfTwoPercent) {
    const auto& list = level_list();
    // 51 entries cover codes 0 to 50 at 2% each, so entry 18 is 36%.
    ASSERT_EQ(list.size(), 51u);
    EXPECT_EQ(list.front(), "0%");
    EXPECT_EQ(list[18], "36%");
    EXPECT_EQ(list.back(), "100%");
    // Every level code must read back from its own text.
    for (int code = 0; code <= max_level_code; ++code) EXPECT_EQ(level_code_of_text(level_text(code)), code);
}

}  // namespace
}  // namespace orbelle
