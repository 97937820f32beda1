/*
 * Checks the field rules of the model editor: which keys each numbered field accepts, and what
 * happens when a field is left or changed. leave_field takes a field number, the texts of that
 * field and its partners (as a FieldTexts map or a FieldReader) and the text before editing. Its
 * result says whether the value was refused, with a range message and refocus, which fields get
 * new texts and which pages need renewing. change_field applies the couplings while typing, and
 * the remaining tests cover the field table, field_value parsing, the sound volume check and the
 * servo slider labels and ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <string>

#include "core/model/fields.h"

namespace orbelle {
namespace {

// Answers each text id with T followed by the id, so 328 gives T328 and joined messages show which
// ids were used. try_emplace keeps one string per id in store, so the returned references stay
// valid while store lives.
TextLookup fake_texts(std::map<int, std::string>& store) {
    return [&store](int id) -> const std::string& {
        return store.try_emplace(id, std::to_string(id).insert(0, 1, 'T')).first->second;
    };
}

// ---- key filter ---------------------------------------------------------------------------

struct KeyCase {
    int field;
    char key;
    std::optional<char> typed;
    // Prints the key as a number so control keys such as backspace read clearly in gtest failure
    // output.
    friend std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
        return os << "field " << c.field << " key " << static_cast<int>(c.key);
    }
};

class FieldKeys : public ::testing::TestWithParam<KeyCase> {};
TEST_P(FieldKeys, AcceptTranslateOrDiscard) {
    // typed is the character the field receives: the key itself, a translated one, or nullopt when
    // the key is discarded.
    EXPECT_EQ(filter_field_key(GetParam().field, GetParam().key), GetParam().typed);
}
INSTANTIATE_TEST_SUITE_P(FieldKeys, FieldKeys,
    ::testing::Values(KeyCase{10, '0', '0'}, KeyCase{10, '9', '9'}, KeyCase{10, '\b', '\b'},
                      KeyCase{10, '.', std::nullopt}, KeyCase{10, ',', std::nullopt},
                      KeyCase{10, '-', std::nullopt}, KeyCase{10, 'a', std::nullopt}, KeyCase{10, ' ', std::nullopt},
                      KeyCase{212, '.', ','}, KeyCase{213, ',', ','}, KeyCase{48, '.', ','}, KeyCase{96, '.', ','},
                      KeyCase{212, '-', std::nullopt}, KeyCase{47, '-', '-'}, KeyCase{1047, '-', '-'},
                      KeyCase{324, '-', '-'}, KeyCase{347, '-', '-'}, KeyCase{47, '.', std::nullopt},
                      KeyCase{47, '+', std::nullopt}, KeyCase{108, '\b', '\b'}, KeyCase{44, '-', std::nullopt},
                      KeyCase{640, '7', '7'}, KeyCase{5000, '-', std::nullopt}, KeyCase{5000, '3', '3'}));

TEST(FieldKeys, VolumeFieldsTakeDigitsAndBackspaceOnly) {
    EXPECT_EQ(filter_volume_key('7'), '7');
    EXPECT_EQ(filter_volume_key('\b'), '\b');
    // Volume fields drop the point as well as the minus.
    EXPECT_EQ(filter_volume_key('.'), std::nullopt);
    EXPECT_EQ(filter_volume_key('-'), std::nullopt);
}

// ---- ranges on leaving ------------------------------------------------------------------

struct RangeCase {
    int field;
    const char* text;
    const char* range_text;  // nullptr: the value passes
    // Range refusals use message id 330 unless a case names 329.
    int message_id = 330;
    friend std::ostream& operator<<(std::ostream& os, const RangeCase& c) {
        return os << "field " << c.field << " \"" << c.text << '"';
    }
};

class FieldRanges : public ::testing::TestWithParam<RangeCase> {};
TEST_P(FieldRanges, RefuseWithMessageAndRestore) {
    const RangeCase& c = GetParam();
    // The text old is what a refused field must get back.
    const auto result = leave_field(c.field, {{c.field, c.text}}, "old");
    if (!c.range_text) {
        EXPECT_FALSE(result.failed);
        EXPECT_FALSE(result.message.has_value());
        EXPECT_FALSE(result.refocus);
        return;
    }
    ASSERT_TRUE(result.failed);
    ASSERT_TRUE(result.message.has_value());
    // The text is compared as a C string, so message->text must hold exactly the range wording.
    EXPECT_STREQ(result.message->text, c.range_text);
    EXPECT_EQ(result.message->message_id, c.message_id);
    EXPECT_EQ(result.new_texts.at(c.field), "old");
    EXPECT_TRUE(result.refocus);
}
INSTANTIATE_TEST_SUITE_P(
    FieldValues, FieldRanges,
    ::testing::Values(
        RangeCase{108, "1000", "1 - 999", 329}, RangeCase{123, "0", "1 - 999", 329}, RangeCase{109, "999", nullptr},
        RangeCase{200, "0", "1 - 255", 329}, RangeCase{219, "256", "1 - 255", 329}, RangeCase{214, "255", nullptr},
        RangeCase{130, "4", "5 - 100"}, RangeCase{692, "101", "5 - 100"}, RangeCase{141, "100", nullptr},
        RangeCase{204, "31", "1 - 30"}, RangeCase{10, "", "1 - 30"}, RangeCase{97, "30", nullptr},
        RangeCase{11, "11", "1 - 10"}, RangeCase{13, "0", "1 - 30"}, RangeCase{94, "0", nullptr},
        RangeCase{197, "256", "0 - 255"}, RangeCase{208, "19", "20 - 127"}, RangeCase{208, "127", nullptr},
        RangeCase{203, "9", "10 - 255"}, RangeCase{210, "101", "10 - 100"}, RangeCase{698, "10", nullptr},
        RangeCase{696, "101", "0 - 100"}, RangeCase{89, "3", "4 - 16"}, RangeCase{88, "4", "1 - 3"},
        RangeCase{82, "255", nullptr}, RangeCase{212, "4,4", "4,5 - 14,0"}, RangeCase{213, "14.0", nullptr},
        RangeCase{48, "14,5", "3,0 - 14,0"}, RangeCase{48, "3,0", nullptr}, RangeCase{96, "2,01", "1,00 - 2,00"},
        RangeCase{96, "0,99", "1,00 - 2,00"}, RangeCase{98, "301", "60 - 300"}, RangeCase{47, "-51", "-50 - +50"},
        RangeCase{1047, "51", "-50 - +50"}, RangeCase{47, "-50", nullptr}, RangeCase{350, "37", "1 - 36"},
        RangeCase{353, "0", "1 - 36"}, RangeCase{401, "11", "1 - 10"}, RangeCase{480, "2501", "10 - 2500"},
        RangeCase{485, "10", nullptr}, RangeCase{324, "-101", "-100 - +100"}, RangeCase{347, "-100", nullptr},
        // Not range-checked at all.
        RangeCase{44, "300", nullptr}, RangeCase{486, "9999", nullptr}, RangeCase{600, "999", nullptr},
        RangeCase{650, "999", nullptr}, RangeCase{20, "999", nullptr}, RangeCase{395, "999", nullptr}));

TEST(FieldRanges, MessageIsLeadRangeAndMessageJoined) {
    std::map<int, std::string> store;
    // 14,5 is above field 48's range of 3,0 - 14,0, so leave_field refuses it and restores 12,0.
    const auto result = leave_field(48, {{48, "14,5"}}, "12,0");
    ASSERT_TRUE(result.message);
    // The message joins text 328, the range and text 330 with nothing between them: T328 + 3,0 -
    // 14,0 + T330.
    EXPECT_EQ(field_range_message(*result.message, fake_texts(store)), "T3283,0 - 14,0T330");
    // Dialogs for these messages take their title from text 331.
    EXPECT_EQ(field_message_title_id, 331);
    EXPECT_EQ(result.new_texts.at(48), "12,0");
}

// ---- rewrite formats ----------------------------------------------------------------------

struct RewriteCase {
    int field;
    const char* typed;
    const char* shown;
    friend std::ostream& operator<<(std::ostream& os, const RewriteCase& c) {
        return os << "field " << c.field << " \"" << c.typed << '"';
    }
};
class FieldRewrite : public ::testing::TestWithParam<RewriteCase> {};
TEST_P(FieldRewrite, OnLeaving) {
    // Valid decimal values are rewritten on leaving, and the old text x is never used.
    const auto result = leave_field(GetParam().field, {{GetParam().field, GetParam().typed}}, "x");
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.new_texts.at(GetParam().field), GetParam().shown);
}
// 212 and 213 pad to two integer digits and round to one decimal, so 5,56 gives 05,6. 48 adds one
// decimal without padding, and 96 always shows two.
INSTANTIATE_TEST_SUITE_P(FieldFormats, FieldRewrite,
                         ::testing::Values(RewriteCase{212, "4,8", "04,8"}, RewriteCase{212, "5", "05,0"},
                                           RewriteCase{213, "14", "14,0"}, RewriteCase{213, "5,56", "05,6"},
                                           RewriteCase{48, "12", "12,0"}, RewriteCase{48, "3", "3,0"},
                                           RewriteCase{96, "1,5", "1,50"}, RewriteCase{96, "2", "2,00"}));

TEST(FieldRewrite, WholeNumberFieldsAreLeftAsTyped) {
    // 05 is in range for field 10 and gets no rewrite, so new_texts stays empty.
    EXPECT_TRUE(leave_field(10, {{10, "05"}}, "5").new_texts.empty());
}

TEST(FieldRewrite, BatteryFieldRedrawsTheStageCurveEvenWhenRefused) {
    // 12 is accepted and 20 refused, yet both results list stage_curve in renew.
    for (const char* text : {"12", "20"}) {
        const auto result = leave_field(48, {{48, text}}, "12,0");
        EXPECT_NE(std::find(result.renew.begin(), result.renew.end(), PageRenewal::stage_curve), result.renew.end());
    }
}

// ---- random-sound pause pairs ---------------------------------------------------------------

struct PairCase {
    int field;
    const char* value;
    const char* partner_before;
    const char* partner_after;  // nullptr: partner unchanged
    friend std::ostream& operator<<(std::ostream& os, const PairCase& c) {
        return os << "field " << c.field << " = " << c.value;
    }
};
class FieldPausePair : public ::testing::TestWithParam<PairCase> {};
TEST_P(FieldPausePair, MinStaysBelowMax) {
    const PairCase& c = GetParam();
    // Pause fields pair by number: an odd field's partner is the one below and an even field's the
    // one above, e.g. 109 with 108 and 122 with 123.
    const int partner = c.field % 2 == 1 ? c.field - 1 : c.field + 1;
    const auto result = leave_field(c.field, {{c.field, c.value}, {partner, c.partner_before}}, "1");
    if (c.partner_after) {
        EXPECT_EQ(result.new_texts.at(partner), c.partner_after);
    } else {
        EXPECT_EQ(result.new_texts.count(partner), 0u);
    }
}
// The even field is the lower bound. Lowering 109 to 20 under 108's 30 pulls 108 down to 20, and
// raising 108 to 40 over 109's 30 pushes 109 up. Equal values and refused values leave the partner
// alone.
INSTANTIATE_TEST_SUITE_P(FieldPairs, FieldPausePair,
                         ::testing::Values(PairCase{109, "20", "30", "20"}, PairCase{109, "30", "20", nullptr},
                                           PairCase{108, "40", "30", "40"}, PairCase{108, "20", "30", nullptr},
                                           PairCase{123, "5", "250", "5"}, PairCase{122, "250", "250", nullptr},
                                           PairCase{108, "1000", "30", nullptr}));

TEST(FieldPausePair, RefusedValueRestoresOnlyItself) {
    const auto result = leave_field(108, {{108, "1000"}, {109, "250"}}, "1");
    EXPECT_TRUE(result.failed);
    // Only 108 returns to its old text 1; the partner 109 is not written.
    EXPECT_EQ(result.new_texts, (FieldTexts{{108, "1"}}));
}

TEST(FieldPausePair, ReadsTheTextsWhereTheModelKeepsThem) {
    std::array<std::string, 760> model_fields{};  // texts by CV, as a project holds them
    model_fields[108] = "30";
    model_fields[109] = "20";
    // The reader fetches texts on demand; numbers outside the array read as empty.
    const FieldReader read = [&model_fields](int field) {
        return field >= 0 && field < 760 ? model_fields[static_cast<std::size_t>(field)] : std::string{};
    };
    // 109 at 20 is below 108 at 30, so 108 is rewritten to 20, just as with a FieldTexts map.
    EXPECT_EQ(leave_field(109, read, "250").new_texts, (FieldTexts{{108, "20"}}));
}

// ---- sequence fields ----------------------------------------------------------------------

TEST(FieldSequence, LoopFieldsStayWithinTheSteps) {
    // 351 and 352 are clamped to 1 up to the step count in 350, and 354 and 355 to 1 up to the
    // count in 353. 0 and empty become 1, 20 becomes 10, and 5 within 10 is left unchanged.
    EXPECT_EQ(leave_field(351, {{351, "0"}, {350, "10"}}, "1").new_texts.at(351), "1");
    EXPECT_EQ(leave_field(351, {{351, ""}, {350, "10"}}, "1").new_texts.at(351), "1");
    EXPECT_EQ(leave_field(352, {{352, "20"}, {350, "10"}}, "1").new_texts.at(352), "10");
    EXPECT_TRUE(leave_field(352, {{352, "5"}, {350, "10"}}, "1").new_texts.empty());
    EXPECT_EQ(leave_field(354, {{354, "0"}, {353, "8"}}, "1").new_texts.at(354), "1");
    EXPECT_EQ(leave_field(355, {{355, "9"}, {353, "8"}}, "1").new_texts.at(355), "8");

    // A loop value already inside the steps renews only the output sequence page.
    const auto loop = leave_field(351, {{351, "3"}, {350, "10"}}, "1");
    EXPECT_EQ(loop.renew, std::vector<PageRenewal>{PageRenewal::output_sequence});
}

TEST(FieldSequence, FewerStepsLowerTheLoopFields) {
    // Lowering the steps to 8 pulls 351 down from 10 to 8, while 352 at 5 still fits.
    const auto result = leave_field(350, {{350, "8"}, {351, "10"}, {352, "5"}}, "10");
    EXPECT_EQ(result.new_texts, (FieldTexts{{351, "8"}}));
    EXPECT_EQ(result.renew, std::vector<PageRenewal>{PageRenewal::output_sequence});

    // 40 is outside 1 - 36, so 350 is restored to 10 and nothing is renewed.
    const auto refused = leave_field(350, {{350, "40"}, {351, "10"}, {352, "10"}}, "10");
    EXPECT_EQ(refused.new_texts, (FieldTexts{{350, "10"}}));
    EXPECT_TRUE(refused.renew.empty());
}

TEST(FieldSequence, FunctionSequencePlayedOnceEndsItsLoopAtTheLastStep) {
    const FieldTexts texts{{353, "6"}, {354, "8"}, {355, "3"}};
    // Lowering 353 to 6 clamps 354 from 8 to 6. With the fourth argument set, 355 is also set to 6
    // even though 3 was inside.
    EXPECT_EQ(leave_field(353, texts, "10").new_texts, (FieldTexts{{354, "6"}}));
    EXPECT_EQ(leave_field(353, texts, "10", {true}).new_texts, (FieldTexts{{354, "6"}, {355, "6"}}));
}

TEST(FieldSequence, ServoSequenceStepsRenewTheirPageWhenValid) {
    // 401 at 5 is inside 1 - 10 and renews the servo sequence page; 402 at 11 is refused and
    // renews nothing.
    EXPECT_EQ(leave_field(401, {{401, "5"}}, "1").renew, std::vector<PageRenewal>{PageRenewal::servo_sequence});
    EXPECT_TRUE(leave_field(402, {{402, "11"}}, "1").renew.empty());
}

// ---- coupling while typing ----------------------------------------------------------------

TEST(FieldCoupling, SpeedChangeFieldsMirrorEachOther) {
    // Typing in 47 copies its text to 1047, and typing in 1047 copies back to 47.
    EXPECT_EQ(change_field(47, {{47, "-20"}, {1047, "0"}}).new_texts, (FieldTexts{{1047, "-20"}}));
    EXPECT_EQ(change_field(1047, {{1047, "15"}, {47, "-20"}}).new_texts, (FieldTexts{{47, "15"}}));
    // A lone "-" reads 0: the other field follows, and the echo back changes nothing.
    EXPECT_EQ(change_field(47, {{47, "-"}, {1047, "-20"}}).new_texts, (FieldTexts{{1047, "0"}}));
    EXPECT_TRUE(change_field(1047, {{1047, "0"}, {47, "-"}}).new_texts.empty());
    // A field without a coupling writes nothing.
    EXPECT_TRUE(change_field(10, {{10, "5"}}).new_texts.empty());
}

struct RenewCase {
    int field;
    FieldTexts texts;
    std::optional<PageRenewal> renew;
    friend std::ostream& operator<<(std::ostream& os, const RenewCase& c) {
        os << "field " << c.field << ":";
        for (const auto& [n, t] : c.texts) os << " " << n << "=" << t;
        return os;
    }
};
class FieldCouplingRenew : public ::testing::TestWithParam<RenewCase> {};
TEST_P(FieldCouplingRenew, WhileTyping) {
    // renew is the page to redraw while typing, or nullopt when there is none.
    EXPECT_EQ(change_field(GetParam().field, GetParam().texts).renew, GetParam().renew);
}
INSTANTIATE_TEST_SUITE_P(FieldSequences, FieldCouplingRenew,
    ::testing::Values(RenewCase{401, {{401, "10"}}, PageRenewal::servo_sequence},
                      RenewCase{402, {{402, "11"}}, std::nullopt}, RenewCase{401, {{401, "0"}}, std::nullopt},
                      RenewCase{350, {{350, "36"}}, PageRenewal::output_sequence},
                      RenewCase{350, {{350, "37"}}, std::nullopt},
                      RenewCase{351, {{351, "4"}, {350, "4"}}, PageRenewal::output_sequence},
                      RenewCase{351, {{351, "5"}, {350, "4"}}, std::nullopt},
                      RenewCase{352, {{352, "3"}, {351, "2"}, {350, "10"}}, PageRenewal::output_sequence},
                      RenewCase{352, {{352, "1"}, {351, "2"}, {350, "10"}}, std::nullopt},
                      RenewCase{353, {{353, "1"}}, PageRenewal::function_sequence},
                      RenewCase{354, {{354, "1"}, {353, "3"}}, PageRenewal::function_sequence},
                      RenewCase{355, {{355, "4"}, {354, "1"}, {353, "3"}}, std::nullopt},
                      RenewCase{10, {{10, "4"}}, std::nullopt}));

// ---- the table itself ----------------------------------------------------------------------

TEST(FieldTable, EveryFieldAppearsOnceAndRangesAreOrdered) {
    // numeric_fields must have no two equal neighbours, and each entry must resolve through
    // field_info.
    const auto fields = numeric_fields();
    EXPECT_TRUE(std::adjacent_find(fields.begin(), fields.end()) == fields.end());
    for (int field : fields) {
        const auto info = field_info(field);
        ASSERT_TRUE(info) << field;
        if (info->range) {
            // A range must be strictly ordered, with min below max.
            EXPECT_LT(info->range->min, info->range->max) << field;
        }
    }
    // These numbers have no field_info entry.
    for (int field : {0, 1, 9, 14, 15, 49, 143, 209, 211, 217, 693, 2000}) EXPECT_FALSE(field_info(field)) << field;
}

TEST(FieldTable, DecimalFieldsReadCommaOrPointOthersTheirLeadingNumber) {
    // Decimal fields accept a point or a comma; field 10 reads only the leading 12 of 12,5, and an
    // empty text reads 0.
    EXPECT_DOUBLE_EQ(field_value(212, "4.8"), 4.8);
    EXPECT_DOUBLE_EQ(field_value(48, "12,0"), 12.0);
    EXPECT_DOUBLE_EQ(field_value(10, "12,5"), 12.0);
    EXPECT_DOUBLE_EQ(field_value(47, "-20"), -20.0);
    EXPECT_DOUBLE_EQ(field_value(10, ""), 0.0);
}

// ---- sound volume and sliders -------------------------------------------------------------

TEST(FieldSoundVolume, AcceptsTenToThreeHundred) {
    // Volume must lie in 10 .. 300 inclusive, and an empty text is refused as well.
    EXPECT_EQ(check_sound_volume("100"), 100);
    EXPECT_EQ(check_sound_volume("10"), 10);
    EXPECT_EQ(check_sound_volume("300"), 300);
    EXPECT_EQ(check_sound_volume("9"), std::nullopt);
    EXPECT_EQ(check_sound_volume("301"), std::nullopt);
    EXPECT_EQ(check_sound_volume(""), std::nullopt);
    std::map<int, std::string> store;
    // The volume message follows the range message pattern: T328, then 10 - 300, then T330.
    EXPECT_EQ(sound_volume_message(fake_texts(store)), "T32810 - 300T330");
}

struct SliderCase {
    int microseconds;
    const char* text;
    bool red;
    friend std::ostream& operator<<(std::ostream& os, const SliderCase& c) { return os << c.microseconds; }
};
class FieldServoSliderLabel : public ::testing::TestWithParam<SliderCase> {};
TEST_P(FieldServoSliderLabel, MillisecondsInBlackOrRed) {
    // The label gives the position in milliseconds with three decimals after a comma, so 1234
    // gives 1,234ms. Red marks values outside 1000 .. 2000.
    const auto label = servo_position_label(GetParam().microseconds);
    EXPECT_EQ(label.text, GetParam().text);
    EXPECT_EQ(label.red, GetParam().red);
}
INSTANTIATE_TEST_SUITE_P(FieldPositions, FieldServoSliderLabel,
                         ::testing::Values(SliderCase{1500, "1,500ms", false}, SliderCase{1000, "1,000ms", false},
                                           SliderCase{2000, "2,000ms", false}, SliderCase{999, "0,999ms", true},
                                           SliderCase{2300, "2,300ms", true}, SliderCase{700, "0,700ms", true},
                                           SliderCase{1234, "1,234ms", false}));

TEST(FieldServoSliders, Ranges) {
    // With false the slider spans 1000 .. 2000 microseconds; with true it spans 700 .. 2300,
    // covering the values whose labels turn red.
    EXPECT_EQ(servo_position_range(false).min, 1000);
    EXPECT_EQ(servo_position_range(false).max, 2000);
    EXPECT_EQ(servo_position_range(true).min, 700);
    EXPECT_EQ(servo_position_range(true).max, 2300);
    // Servo speed runs from 1 to 20.
    EXPECT_EQ(servo_speed_range().min, 1);
    EXPECT_EQ(servo_speed_range().max, 20);
}

}  // namespace
}  // namespace orbelle
