/*
 * Tests fahrsoundtabelle, which turns the text fields of the stage settings into a 256-step table.
 * For each step the table holds a sound slot and a pitch divisor, and it also holds the neutral
 * step, the dead band limits and the gear boundary bytes. The result also names the boundary
 * fields the caller should reset, the stages that have no sound, and any failure when a value does
 * not fit a byte, in which case no resets are reported. store_stage_table copies the table's bytes
 * into a memory image at fixed offsets. Across the tests, stages 1..5 use shift slots 35, 37, 39,
 * 41 and 43 and steady slots 21, 24, 27, 30 and 33.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/curves/stage_table.h"

namespace orbelle {
namespace {

// Both ends are included.
std::vector<int> slots_between(const StageTable& table, int first, int last) {
    std::vector<int> slots;
    for (int s = first; s <= last; ++s) slots.push_back(table.slots[static_cast<std::size_t>(s)]);
    return slots;
}

bool all_equal(const std::vector<int>& values, int value) {
    for (int v : values)
        if (v != value) return false;
    return true;
}

int divisor(const StageTable& table, int s) { return table.divisors[static_cast<std::size_t>(s)]; }
int slot(const StageTable& table, int s) { return table.slots[static_cast<std::size_t>(s)]; }

// The stage fields of a new project: N 127, D 5, H 5, one stage each way, 100 % to 200 %.
TEST(StageTable, NewProject) {
    const StageTableInput input;
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure);
    const StageTable& t = result.table;

    EXPECT_EQ(t.neutral, 127);
    // The dead band limits are 127 - 5 and 127 + 5.
    EXPECT_EQ(t.dead_band_low, 122);
    EXPECT_EQ(t.dead_band_high, 132);
    // The boundary bytes are taken over before unused boundaries are reset.
    EXPECT_EQ(t.gear_bounds, (std::array<std::uint8_t, 8>{255, 190, 210, 230, 0, 70, 50, 30}));
    // With one stage each way, all four forward fields (16..19) are reset to 255 and all four
    // reverse fields (20..23) to 0.
    EXPECT_EQ(result.field_resets, (std::map<int, std::string>{{16, "255"}, {17, "255"}, {18, "255"}, {19, "255"},
                                                                {20, "0"}, {21, "0"}, {22, "0"}, {23, "0"}}));
    EXPECT_EQ(result.stages_without_sound, std::vector<int>{1});  // a new project has no sounds

    // Steps strictly inside the dead band get slot 3, and both dead band limits are shift steps of
    // stage 1.
    EXPECT_TRUE(all_equal(slots_between(t, 123, 131), 3));
    EXPECT_EQ(slot(t, 132), 35);
    EXPECT_TRUE(all_equal(slots_between(t, 133, 255), 21));
    EXPECT_EQ(slot(t, 122), 35);
    EXPECT_TRUE(all_equal(slots_between(t, 0, 121), 21));

    // The pitch holds for H steps after the shift, then rises to just below 200 %.
    EXPECT_EQ(divisor(t, 132), 112);
    EXPECT_EQ(divisor(t, 138), 112);
    EXPECT_EQ(divisor(t, 139), 111);
    EXPECT_EQ(divisor(t, 255), 56);
    EXPECT_EQ(divisor(t, 117), 112);
    EXPECT_EQ(divisor(t, 116), 112);
    EXPECT_EQ(divisor(t, 115), 111);
    EXPECT_EQ(divisor(t, 0), 56);
    // Moving away from neutral, the divisor never grows, so the pitch never falls within a stage.
    for (int s = 133; s < 255; ++s) EXPECT_GE(divisor(t, s), divisor(t, s + 1)) << s;
    for (int s = 121; s > 0; --s) EXPECT_GE(divisor(t, s), divisor(t, s - 1)) << s;
}

TEST(StageTable, OneForwardStageWithoutHysteresis) {
    StageTableInput input;
    input.neutral = "128";
    input.hysteresis = "0";
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure);
    const StageTable& t = result.table;
    // N 128 and D 5 put the upper limit at 133. With H 0 the pitch starts rising at 135, right
    // after the first steady step.
    EXPECT_TRUE(all_equal(slots_between(t, 128, 132), 3));
    EXPECT_EQ(slot(t, 133), 35);
    EXPECT_TRUE(all_equal(slots_between(t, 134, 255), 21));
    EXPECT_EQ(divisor(t, 134), 112);
    EXPECT_EQ(divisor(t, 135), 111);
    EXPECT_EQ(divisor(t, 255), 56);
}

TEST(StageTable, WithoutDeadBandTheNeutralStepIsTheFirstShift) {
    StageTableInput input;
    input.neutral = "128";
    input.dead_band = "0";
    const auto t = fahrsoundtabelle(input).table;
    // With D 0 both limits fall on the neutral step, so step 128 itself is the shift step and both
    // of its neighbours are stage 1 steady steps.
    EXPECT_EQ(slot(t, 128), 35);
    EXPECT_EQ(divisor(t, 128), 112);
    EXPECT_EQ(slot(t, 127), 21);
    EXPECT_EQ(slot(t, 129), 21);
}

// Pitch fields come in pairs, start then end, one pair per stage: stage 1 runs 100 → 200, stage 2
// 120 → 180, stage 3 150 → 250. Only bounds 150 and 200 are used, so fields 18 and 19 are reset.
TEST(StageTable, ThreeForwardStagesShiftAtTheirBoundaries) {
    StageTableInput input;
    input.forward_stages = 3;
    input.forward_bounds = {"150", "200", "210", "230"};
    input.pitches[0] = "100";
    input.pitches[1] = "200";
    input.pitches[2] = "120";
    input.pitches[3] = "180";
    input.pitches[4] = "150";
    input.pitches[5] = "250";
    input.stage_sound_present = {true, true, true, false, false};
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure);
    const StageTable& t = result.table;

    EXPECT_TRUE(result.stages_without_sound.empty());
    EXPECT_EQ(result.field_resets, (std::map<int, std::string>{{18, "255"}, {19, "255"}, {20, "0"}, {21, "0"},
                                                                {22, "0"}, {23, "0"}}));
    EXPECT_EQ(t.gear_bounds[0], 150);
    EXPECT_EQ(t.gear_bounds[1], 200);
    EXPECT_EQ(t.gear_bounds[2], 210);  // as it stood

    EXPECT_EQ(slot(t, 132), 35);
    EXPECT_TRUE(all_equal(slots_between(t, 133, 149), 21));
    EXPECT_EQ(slot(t, 150), 37);
    EXPECT_TRUE(all_equal(slots_between(t, 151, 199), 24));
    EXPECT_EQ(slot(t, 200), 39);
    EXPECT_TRUE(all_equal(slots_between(t, 201, 255), 27));

    EXPECT_EQ(divisor(t, 149), 58);  // stage 1 ends near 192 %
    // The shift step carries 112, while stage 2's steady steps start at 11200 / 120 ≈ 93.3, which
    // gives 93.
    EXPECT_EQ(divisor(t, 150), 112);
    EXPECT_EQ(divisor(t, 151), 93);  // stage 2 restarts at 120 %
    EXPECT_EQ(divisor(t, 156), 93);
    EXPECT_EQ(divisor(t, 199), 63);
    // 11200 / 150 ≈ 74.7 gives 75, and at step 255, 11200 / 250 = 44.8 gives 45.
    EXPECT_EQ(divisor(t, 201), 75);  // stage 3 at 150 %
    EXPECT_EQ(divisor(t, 207), 74);
    EXPECT_EQ(divisor(t, 255), 45);
}

TEST(StageTable, FourReverseStagesRunTheLastDownToStepZero) {
    StageTableInput input;
    input.hysteresis = "0";
    input.reverse_stages = 4;
    input.reverse_bounds = {"100", "70", "40", "30"};
    input.pitches[16] = "100";  // field 40
    input.pitches[17] = "200";  // field 41
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure);
    const StageTable& t = result.table;
    // Four reverse stages use three bounds (100, 70 and 40), so only the fourth reverse field, 23,
    // is reset.
    EXPECT_EQ(result.field_resets.count(23), 1u);
    EXPECT_EQ(result.field_resets.count(22), 0u);
    EXPECT_EQ(slot(t, 122), 35);
    EXPECT_TRUE(all_equal(slots_between(t, 101, 121), 21));
    EXPECT_EQ(slot(t, 100), 37);
    EXPECT_TRUE(all_equal(slots_between(t, 71, 99), 24));
    EXPECT_EQ(slot(t, 70), 39);
    EXPECT_TRUE(all_equal(slots_between(t, 41, 69), 27));
    EXPECT_EQ(slot(t, 40), 41);
    // The last stage has no lower bound, so its steady slot 30 runs all the way down to step 0.
    EXPECT_TRUE(all_equal(slots_between(t, 0, 39), 30));
    EXPECT_EQ(divisor(t, 39), 112);
    EXPECT_EQ(divisor(t, 0), 57);  // 197,5 %
}

TEST(StageTable, FiveStagesKeepEveryBoundary) {
    StageTableInput input;
    input.forward_stages = 5;
    input.reverse_stages = 5;
    input.forward_bounds = {"150", "180", "210", "230"};
    input.reverse_bounds = {"100", "70", "50", "30"};
    input.stage_sound_present = {true, false, true, true, false};
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure);
    // All eight bounds are in use, so there is nothing to reset. stage_sound_present false at
    // indexes 1 and 4 gives stages 2 and 5, numbered from 1.
    EXPECT_TRUE(result.field_resets.empty());
    EXPECT_EQ(result.stages_without_sound, (std::vector<int>{2, 5}));
    EXPECT_EQ(slot(result.table, 230), 43);
    EXPECT_EQ(slot(result.table, 255), 33);
    EXPECT_EQ(slot(result.table, 30), 43);
    EXPECT_EQ(slot(result.table, 0), 33);
}

// A stage whose pitch would rise over zero steps counts as one step wide: the
// table is built (a card write must not fail on settings the curve allows),
// the shift step is in place and the stage's steady sound follows it.
struct ZeroWidthCase {
    // The bounds are text fields, as in StageTableInput.
    const char* name;
    int forward_stages;
    std::array<const char*, 4> forward_bounds;
    int reverse_stages;
    std::array<const char*, 4> reverse_bounds;
    int next_shift_step;  // where the stage after the narrow one starts
    int next_shift_slot;
    friend std::ostream& operator<<(std::ostream& os, const ZeroWidthCase& c) { return os << c.name; }
};
class StageTableZeroWidth : public ::testing::TestWithParam<ZeroWidthCase> {};
TEST_P(StageTableZeroWidth, CountsAsOneStep) {
    const ZeroWidthCase& c = GetParam();
    StageTableInput input;  // N 127, D 5, H 5
    input.forward_stages = c.forward_stages;
    input.reverse_stages = c.reverse_stages;
    for (std::size_t k = 0; k < 4; ++k) {
        input.forward_bounds[k] = c.forward_bounds[k];
        input.reverse_bounds[k] = c.reverse_bounds[k];
    }
    // 138 is 132 + H + 1 and 116 is 122 - H - 1, the last held step, so stage 1 is left with no
    // step to rise over.
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure) << result.failure->description;
    // The narrow first stage holds its shift sound and its steady sound, and the
    // table goes on with the next stage.
    EXPECT_EQ(slot(result.table, 132), 35);
    EXPECT_EQ(slot(result.table, 122), 35);
    EXPECT_EQ(slot(result.table, c.next_shift_step), c.next_shift_slot);
    EXPECT_EQ(slot(result.table, c.next_shift_step + (c.next_shift_step > 127 ? -1 : 1)), 21);
    // Each stage beyond the first uses one bound, so with two forward stages and one reverse
    // stage, 8 - 1 - 0 = 7 fields are reset.
    EXPECT_EQ(result.field_resets.size(), static_cast<std::size_t>(8 - (c.forward_stages - 1) - (c.reverse_stages - 1)));
}
INSTANTIATE_TEST_SUITE_P(
    StageWidths, StageTableZeroWidth,
    ::testing::Values(
        ZeroWidthCase{"forward_stage_1", 2, {"138", "255", "255", "255"}, 1, {"0", "0", "0", "0"}, 138, 37},
        ZeroWidthCase{"reverse_stage_1", 1, {"255", "255", "255", "255"}, 2, {"116", "0", "0", "0"}, 116, 37}));

struct OverflowCase {
    const char* name;
    const char* neutral;
    const char* dead_band;
    const char* first_bound;
    friend std::ostream& operator<<(std::ostream& os, const OverflowCase& c) { return os << c.name; }
};
class StageTableOverflow : public ::testing::TestWithParam<OverflowCase> {};
TEST_P(StageTableOverflow, ByteThatCannotBeStoredFailsBeforeAnythingChanges) {
    StageTableInput input;
    input.neutral = GetParam().neutral;
    input.dead_band = GetParam().dead_band;
    input.forward_bounds[0] = GetParam().first_bound;
    const auto result = fahrsoundtabelle(input);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->state_code, state_stage_bytes);
    EXPECT_EQ(result.failure->error_number, error_overflow);
    EXPECT_TRUE(result.field_resets.empty());
}
// Neutral 252 with dead band -5 puts the lower limit at 257, and 300 or -3 cannot be a bound byte.
// Every case fails with state_stage_bytes and error_overflow.
INSTANTIATE_TEST_SUITE_P(StageValues, StageTableOverflow,
                         ::testing::Values(OverflowCase{"neutral_256", "256", "5", "255"},
                                           OverflowCase{"neutral_negative", "-1", "5", "255"},
                                           OverflowCase{"low_limit_above_255", "252", "-5", "255"},
                                           OverflowCase{"bound_300", "127", "5", "300"},
                                           OverflowCase{"bound_negative", "127", "5", "-3"}));

TEST(StageTable, DivisorThatDoesNotFitLeavesItsEntry) {
    StageTableInput input;
    // A divisor that does not fit a byte, or a pitch of 0, leaves the entry at 0 instead of
    // failing. The slots are unaffected, and dead-band step 127 keeps 112.
    input.pitches[0] = "40";  // 11200 / 40 = 280
    input.pitches[1] = "40";
    input.pitches[10] = "0";  // no pitch at all
    input.pitches[11] = "0";
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(slot(result.table, 200), 21);
    EXPECT_EQ(divisor(result.table, 200), 0);
    EXPECT_EQ(slot(result.table, 50), 21);
    EXPECT_EQ(divisor(result.table, 50), 0);
    EXPECT_EQ(divisor(result.table, 127), 112);
}

TEST(StageTable, TextsAreReadWithCommaOrPointAndRounded) {
    StageTableInput input;
    input.neutral = "127,0";
    // Both separators are accepted, and the upper limit becomes 127 + 4 = 131.
    input.dead_band = "4.5";  // rounds to 4 (halves to even)
    const auto t = fahrsoundtabelle(input).table;
    EXPECT_EQ(t.neutral, 127);
    EXPECT_EQ(t.dead_band_high, 131);
}

TEST(StageTable, StageCountsOutsideOneToFiveAreClamped) {
    StageTableInput input;
    // 0 forward stages becomes 1, so field 16 is reset. 9 reverse stages becomes 5, so field 20 is
    // kept, and the five stage numbers without sound show that the count is clamped rather than
    // kept at 9.
    input.forward_stages = 0;
    input.reverse_stages = 9;
    input.reverse_bounds = {"100", "70", "50", "30"};
    const auto result = fahrsoundtabelle(input);
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(result.field_resets.count(16), 1u);
    EXPECT_EQ(result.field_resets.count(20), 0u);
    EXPECT_EQ(result.stages_without_sound.size(), 5u);
}

// Boundaries as choosing the gear counts places them, over the whole neutral range.
TEST(StageTable, EveryStepGetsAStageSlotForEvenlySpreadGears) {
    const std::set<int> valid{3, 21, 24, 27, 30, 33, 35, 37, 39, 41, 43};
    // The bounds are spread evenly on each side, for example N 126 with 3 gears gives forward
    // bounds 169 and 212 and reverse bounds 84 and 42, and the unused bounds are 255 or 0. Every
    // step must end up in the dead band or in a stage's shift or steady slot.
    for (int neutral = 0; neutral <= 255; neutral += 3) {
        for (int dead_band : {1, 5, 30}) {
            for (int hysteresis : {1, 5, 10}) {
                for (int gears = 1; gears <= 5; ++gears) {
                    StageTableInput input;
                    input.neutral = std::to_string(neutral);
                    input.dead_band = std::to_string(dead_band);
                    input.hysteresis = std::to_string(hysteresis);
                    input.forward_stages = gears;
                    input.reverse_stages = gears;
                    for (int i = 1; i <= 4; ++i) {
                        const auto k = static_cast<std::size_t>(i - 1);
                        input.forward_bounds[k] =
                            i < gears ? std::to_string(neutral + (255 - neutral) * i / gears) : "255";
                        input.reverse_bounds[k] = i < gears ? std::to_string(neutral - neutral * i / gears) : "0";
                    }
                    const auto result = fahrsoundtabelle(input);
                    ASSERT_FALSE(result.failure);
                    for (int s = 0; s <= 255; ++s)
                        ASSERT_TRUE(valid.count(slot(result.table, s)))
                            << "N " << neutral << " D " << dead_band << " H " << hysteresis << " gears " << gears
                            << " step " << s;
                }
            }
        }
    }
}

TEST(StageTable, WritesItsBytesIntoTheImage) {
    const auto table = fahrsoundtabelle(StageTableInput{}).table;
    // Offsets written: 16..23 for the bounds, 44..46 for neutral, low and high limit, 1024 + step
    // for the slots and 1280 + step for the divisors. The 0xEE bytes around them show that nothing
    // else is touched.
    std::vector<std::uint8_t> image(2560, 0xEE);
    store_stage_table(table, image);
    EXPECT_EQ(image[15], 0xEE);
    EXPECT_EQ(image[16], 255);
    EXPECT_EQ(image[23], 30);
    EXPECT_EQ(image[24], 0xEE);
    EXPECT_EQ(image[44], 127);
    EXPECT_EQ(image[45], 122);
    EXPECT_EQ(image[46], 132);
    EXPECT_EQ(image[47], 0xEE);
    EXPECT_EQ(image[1023], 0xEE);
    EXPECT_EQ(image[1024 + 132], 35);
    EXPECT_EQ(image[1280 + 255], 56);
    EXPECT_EQ(image[1536], 0xEE);

    // The 1000-byte image is left as it was, even at offset 44.
    std::vector<std::uint8_t> short_image(1000, 0xEE);
    store_stage_table(table, short_image);
    EXPECT_EQ(short_image[44], 0xEE);
}

TEST(StageTable, MissingStageSoundMessage) {
    std::map<int, std::string> store;
    // Each id renders as "T" plus the id. It is kept in the map so the reference returned stays
    // valid, and try_emplace leaves an entry that is already stored as it is.
    const TextLookup text = [&store](int id) -> const std::string& {
        return store.try_emplace(id, std::to_string(id).insert(0, 1, 'T')).first->second;
    };
    const auto message = missing_stage_sound_message(3, 5, text);
    EXPECT_EQ(message.title, "T250");
    // Texts 250..257 make up the message: 5 is placed after text 251, 3 after texts 253 and 256,
    // and blank lines (CR LF CR LF) separate the parts.
    EXPECT_EQ(message.text, "T2515T252\r\n\r\nT2533T254\r\n\r\nT255\r\n\r\nT2563T257");
}

}  // namespace
}  // namespace orbelle
