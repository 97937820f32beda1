// Servo sequences: codes for the configuration image, lists, step edits, grid.
#include <gtest/gtest.h>

#include <ostream>

#include "core/image/configuration_image.h"
#include "core/sequences/servo_sequence.h"
#include "image_test_support.h"

namespace orbelle {
namespace {

// Each case pairs a typed position text with the code expected for it; the printer quotes the text
// in test names.
struct PositionCase {
    const char* text;
    int code;
    friend std::ostream& operator<<(std::ostream& os, const PositionCase& c) { return os << '"' << c.text << '"'; }
};
class SequenceServoPositionCode : public ::testing::TestWithParam<PositionCase> {};
// Both a comma and a point work as the decimal mark. "1,5 ms" reads as 1500 µs, the same as "1,500
// ms".
TEST_P(SequenceServoPositionCode, GivesTheModuleUnits) {
    EXPECT_EQ(servo_position_code(GetParam().text), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceServoPositionCode,
                         ::testing::Values(PositionCase{"1,500 ms", 1857}, PositionCase{"1.500 ms", 1857},
                                           PositionCase{"1,000 ms", 1238}, PositionCase{"2,300 ms", 2847},
                                           PositionCase{"0,700 ms", 867}, PositionCase{"1,5 ms", 1857},
                                           PositionCase{"1,0005 ms", 1238}));  // 1000.5 µs rounds to 1000

// Each case pairs a typed time text with its expected code in tenths of a second.
struct TimeCase {
    const char* text;
    int code;
    friend std::ostream& operator<<(std::ostream& os, const TimeCase& c) { return os << '"' << c.text << '"'; }
};
class SequenceServoTimeCode : public ::testing::TestWithParam<TimeCase> {};
// Codes are tenths of a second: "2 s" gives 20. Halves do not all round the same way: 0,25 s gives
// 2, while 0,35 s gives 4. "30 s" gives 300, which lies above the list's highest code of 255.
TEST_P(SequenceServoTimeCode, GivesTenthsOfASecond) { EXPECT_EQ(servo_time_code(GetParam().text), GetParam().code); }
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceServoTimeCode,
                         ::testing::Values(TimeCase{"0,1 s", 1}, TimeCase{"25,5 s", 255}, TimeCase{"2 s", 20},
                                           TimeCase{"0,25 s", 2}, TimeCase{"0,35 s", 4}, TimeCase{"30 s", 300}));

// The image builder must store exactly these codes for both sequences.
TEST(SequenceServoImage, BuilderStoresTheSameCodes) {
    // The project starts from zeros. Each servo's ten steps take list entries at strides of 17 and
    // 25, offset by k, so every step and servo holds a different value. The largest indexes, 9 ×
    // 17 + 2 = 155 and 9 × 25 + 2 = 227, stay inside both lists.
    Project p = testing_support::zero_project();
    for (int k = 1; k <= servo_sequence_count; ++k) {
        for (std::size_t s = 0; s < servo_sequence_steps; ++s) {
            servo_sequence(p, k).positions[s] = servo_position_list(true)[s * 17 + static_cast<std::size_t>(k)];
            servo_sequence(p, k).times[s] = servo_time_list()[s * 25 + static_cast<std::size_t>(k)];
        }
        set_servo_step_count(p, k, 10);
    }
    const ConfigurationImage image = testing_support::built(p);
    for (int k = 1; k <= servo_sequence_count; ++k) {
        const ServoSequenceInfo& info = servo_sequences[static_cast<std::size_t>(k - 1)];
        for (int s = 1; s <= servo_sequence_steps; ++s) {
            const auto index = static_cast<std::size_t>(s - 1);
            const std::int64_t position = servo_position_code(servo_sequence(p, k).positions[index]);
            // Each position takes two CVs per step, high byte first. Times take one CV per step,
            // starting at time_cv.
            const int cv = info.position_cv + 2 * (s - 1);
            EXPECT_EQ(testing_support::cv(image, cv), position >> 8) << "servo " << k << " step " << s;
            EXPECT_EQ(testing_support::cv(image, cv + 1), position & 0xFF) << "servo " << k << " step " << s;
            EXPECT_EQ(testing_support::cv(image, info.time_cv + s - 1), servo_time_code(servo_sequence(p, k).times[index]));
        }
    }
    // 1,500 ms of step 1 of servo 1 is CV410/411 = 7, 65
    servo_sequence(p, 1).positions[0] = "1,500 ms";
    // Rebuilding after one change checks a fixed address: 1857 = 7 × 256 + 65.
    const ConfigurationImage again = testing_support::built(p);
    EXPECT_EQ(testing_support::cv(again, 410), 7);
    EXPECT_EQ(testing_support::cv(again, 411), 65);
}

// Both lists go in 10 µs steps. The narrow list runs from 1000 to 2000 µs and the wide list from
// 700 to 2300 µs. For example, 700 + 80 × 10 = 1500 µs is wide entry 80.
TEST(SequenceServoLists, PositionListFollowsTheTravel) {
    const auto& narrow = servo_position_list(false);
    const auto& wide = servo_position_list(true);
    ASSERT_EQ(narrow.size(), 101u);
    ASSERT_EQ(wide.size(), 161u);
    EXPECT_EQ(narrow.front(), "1,000 ms");
    EXPECT_EQ(narrow[50], default_servo_position_text);
    EXPECT_EQ(wide.front(), "0,700 ms");
    EXPECT_EQ(wide.back(), "2,300 ms");
    // a position the narrow list cannot show selects its nearest end
    EXPECT_EQ(servo_position_list_position("0,800 ms", false), 0);
    EXPECT_EQ(servo_position_list_position("0,800 ms", true), 10);
    EXPECT_EQ(servo_position_list_position("2,300 ms", false), 100);
    EXPECT_EQ(servo_position_list_position("1,510 ms", false), 51);
}

// Position equals tenths − 1: 2,5 s is 25 tenths, so position 24. Times outside the list go to its
// nearest end. Each entry's code is its index + 1.
TEST(SequenceServoLists, TimeListPositionIsTenTimesTMinusOne) {
    const auto& times = servo_time_list();
    ASSERT_EQ(times.size(), 255u);
    EXPECT_EQ(times.front(), default_servo_time_text);
    EXPECT_EQ(times.back(), "25,5 s");
    EXPECT_EQ(servo_time_list_position("0,1 s"), 0);
    EXPECT_EQ(servo_time_list_position("2,5 s"), 24);
    EXPECT_EQ(servo_time_list_position("25,5 s"), 254);
    EXPECT_EQ(servo_time_list_position("99 s"), 254);
    EXPECT_EQ(servo_time_list_position("0 s"), 0);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(servo_time_code(times[i]), static_cast<int>(i) + 1);
}

// Step texts carry their step number, so the order shows what moved.
class SequenceServoSteps : public ::testing::Test {
protected:
    // Marker texts p1 to p10 and t1 to t10 fill all ten slots of servo 2, whatever the step count
    // is.
    void SetUp() override {
        for (int s = 1; s <= 10; ++s) {
            servo_sequence(p, 2).positions[static_cast<std::size_t>(s - 1)] = std::string("p").append(std::to_string(s));
            servo_sequence(p, 2).times[static_cast<std::size_t>(s - 1)] = std::string("t").append(std::to_string(s));
        }
    }
    // The helper joins all ten position slots, each followed by a space, so slots beyond the step
    // count show up too.
    std::string positions() const {
        std::string all;
        for (const auto& text : servo_sequence(p, 2).positions) all += text + " ";
        return all;
    }
    Project p;
};

// With ten steps, inserting at step 3 doubles p3 and t3 and pushes p10 out. The count stays at 10.
TEST_F(SequenceServoSteps, InsertIntoTenStepsKeepsTenAndLosesTheLast) {
    set_servo_step_count(p, 2, 10);
    ASSERT_TRUE(insert_servo_step(p, 2, 3));
    EXPECT_EQ(servo_step_count(p, 2), 10);
    EXPECT_EQ(positions(), "p1 p2 p3 p3 p4 p5 p6 p7 p8 p9 ");
    EXPECT_EQ(servo_sequence(p, 2).times[3], "t3");
}

// Only steps up to the new count shift: p4 is doubled into slot 5, and slots 6 to 10 keep their
// texts. Field 402 holds the new count as text.
TEST_F(SequenceServoSteps, InsertBelowTenGrows) {
    set_servo_step_count(p, 2, 4);
    ASSERT_TRUE(insert_servo_step(p, 2, 4));
    EXPECT_EQ(servo_step_count(p, 2), 5);
    EXPECT_EQ(p.field(402), "5");
    EXPECT_EQ(positions(), "p1 p2 p3 p4 p4 p6 p7 p8 p9 p10 ");
}

// Deleting step 1 of 10 moves every step up one, and the last slot keeps p10. With a single step,
// the delete reports success but the count stays at 1. Step 2, beyond the count, is refused, as is
// a count of 11.
TEST_F(SequenceServoSteps, DeleteKeepsTheLastStepAndOneStepAtLeast) {
    set_servo_step_count(p, 2, 10);
    ASSERT_TRUE(delete_servo_step(p, 2, 1));
    EXPECT_EQ(servo_step_count(p, 2), 9);
    EXPECT_EQ(positions(), "p2 p3 p4 p5 p6 p7 p8 p9 p10 p10 ");
    set_servo_step_count(p, 2, 1);
    ASSERT_TRUE(delete_servo_step(p, 2, 1));
    EXPECT_EQ(servo_step_count(p, 2), 1);
    EXPECT_FALSE(delete_servo_step(p, 2, 2));
    EXPECT_FALSE(set_servo_step_count(p, 2, 11));
    EXPECT_EQ(servo_step_count(p, 2), 1);
}

// Three steps give 5 rows, so row 4 is step 3. The position list follows the servo's travel flag
// on every call: 101 entries, then 161 once extended travel is set. Wide entry 80 is 1,500 ms. Row
// 5 is past the last step, and servo 3 throws out_of_range when the grid is constructed.
TEST_F(SequenceServoSteps, GridShowsTheStepsAndItsListsFollowTheTravel) {
    set_servo_step_count(p, 2, 3);
    SequenceCaptions c;
    c.step = "Schritt";
    c.position = "Position";
    c.duration = "Dauer";
    ServoSequenceGrid grid(p, 2, c);
    EXPECT_EQ(grid.row_count(), 5);
    EXPECT_EQ(grid.cell_text(0, 1), "Position");
    EXPECT_EQ(grid.cell_text(0, 2), "Dauer");
    EXPECT_EQ(grid.cell_text(4, 0), "03");
    EXPECT_EQ(grid.cell_text(4, 2), "t3");
    EXPECT_EQ(grid.list_entries(1).size(), 101u);
    set_servo_sequence_extended_travel(p, 2, true);
    EXPECT_TRUE(p.flag(Flag::servo2_extended_travel));
    EXPECT_EQ(grid.list_entries(1).size(), 161u);
    ASSERT_TRUE(grid.choose_list_entry(2, 1, 80));
    EXPECT_EQ(servo_sequence(p, 2).positions[0], "1,500 ms");
    EXPECT_EQ(grid.list_position(2, 1), 80);
    ASSERT_TRUE(grid.choose_list_entry(3, 2, 254));
    EXPECT_EQ(grid.cell_text(3, 2), "25,5 s");
    EXPECT_FALSE(grid.choose_list_entry(5, 2, 0));
    ASSERT_TRUE(grid.insert_step_at(2));
    EXPECT_EQ(grid.row_count(), 6);
    EXPECT_THROW(ServoSequenceGrid(p, 3, c), std::out_of_range);
}

}  // namespace
}  // namespace orbelle
