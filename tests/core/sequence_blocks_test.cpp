// The two sequence images: start-up contents, the three fields, delete and
// insert step, copy an output.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/sequences/function_sequence.h"
#include "core/sequences/output_sequence.h"
#include "core/sequences/startup_images.h"

namespace orbelle {
namespace {

// The output image is a run of 854-byte blocks, one per sequence. Every block starts with fields
// 10, 1, 10 in bytes 0 to 2 and zero levels. Its last 36 bytes, 818 to 853, hold one duration code
// per step, each set to 1.
TEST(SequenceStartupImage, OutputSequenceBlocksByteByByte) {
    const OutputSequenceImage image = startup_output_sequence_image();
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::size_t at = i % 854;
        int expected = 0;
        if (at == 0 || at == 2) expected = 10;
        if (at == 1) expected = 1;
        if (at >= 818) expected = 1;
        ASSERT_EQ(image[i], expected) << "byte " << i;
    }
}

// Function blocks are 112 bytes: three field bytes, a byte 3 left at 0, then 36 steps of three
// bytes from offset 4, so 4 + 36 * 3 = 112. Only the third byte of each step starts at 1.
TEST(SequenceStartupImage, FunctionSequenceBlocksByteByByte) {
    const FunctionSequenceImage image = startup_function_sequence_image();
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::size_t at = i % 112;
        int expected = 0;
        if (at == 0 || at == 2) expected = 10;
        if (at == 1) expected = 1;
        if (at >= 4 && (at - 4) % 3 == 2) expected = 1;  // duration code of every step
        ASSERT_EQ(image[i], expected) << "byte " << i;
    }
}

TEST(SequenceStartupImage, FillsBothImagesOfTheProject) {
    Project p;
    fill_startup_sequence_images(p);
    for (int q = 1; q <= sequence_count; ++q) {
        EXPECT_EQ(output_sequence(p, q).fields(), (SequenceFields{10, 1, 10}));
        EXPECT_EQ(function_sequence(p, q).mode(), FunctionSequenceMode::once);
        EXPECT_EQ(function_sequence(p, q).duration_code(36), 1);
    }
    // Sequence 9 is one past the last output block and 0 is below the first, so both throw instead
    // of reaching outside the image.
    EXPECT_THROW(output_sequence(p, 9), std::out_of_range);
    EXPECT_THROW(function_sequence(p, 0), std::out_of_range);
}

TEST(SequenceBlock, BlockOfSequenceQStartsAtItsOffset) {
    Project p;
    // Blocks write straight into the project's image. The level of output 22, step 36 in sequence
    // 3 lands at 854 * 2 (the two earlier blocks) + 26 + 36 * 21 + 35, so a level sits at 26 + 36
    // * (output - 1) + (step - 1).
    output_sequence(p, 3).set_level(22, 36, 50);
    EXPECT_EQ(p.output_sequence_image[854 * 2 + 26 + 36 * 21 + 35], 50);
    // Step 36's duration code in sequence 8 is the image's final byte, which makes sequence 8 the
    // last block.
    output_sequence(p, 8).set_duration_code(36, 7);
    EXPECT_EQ(p.output_sequence_image.back(), 7);
    // In a function block, step s's duration is at 4 + 3 * (s - 1) + 2. For step 36 that is 111,
    // after the 112-byte block of sequence 1.
    function_sequence(p, 2).set_duration_code(36, 9);
    EXPECT_EQ(p.function_sequence_image[112 + 111], 9);
}

// ---- the three fields ------------------------------------------------------------

TEST(SequenceFields, StepCountLowersTheLoopAndRefusesOutOfRange) {
    Project p;
    fill_startup_sequence_images(p);
    OutputSequenceBlock block = output_sequence(p, 1);
    // Starting from loop 3..8 lets the test see both loop ends being pulled in.
    block.set_fields({10, 3, 8});
    // Lowering N to 5 cuts loop end 8 down to 5 and keeps start 3. Lowering N to 2 then pulls the
    // start down as well.
    EXPECT_TRUE(set_step_count(block, 5));
    EXPECT_EQ(block.fields(), (SequenceFields{5, 3, 5}));
    EXPECT_TRUE(set_step_count(block, 2));
    EXPECT_EQ(block.fields(), (SequenceFields{2, 2, 2}));
    // Counts outside 1 to 36 return false and leave all three fields as they were.
    EXPECT_FALSE(set_step_count(block, 0));
    EXPECT_FALSE(set_step_count(block, 37));
    EXPECT_EQ(block.fields(), (SequenceFields{2, 2, 2}));
}

TEST(SequenceFields, LoopFieldsStayWithinTheSteps) {
    Project p;
    fill_startup_sequence_images(p);
    OutputSequenceBlock block = output_sequence(p, 1);  // 10 steps, loop 1..10
    // Loop values are clamped rather than refused: start 0 becomes 1 and end 20 becomes N = 10.
    set_loop_start(block, 0);
    EXPECT_EQ(block.fields().loop_start, 1);
    set_loop_end(block, 20);
    EXPECT_EQ(block.fields().loop_end, 10);
    set_loop_end(block, 4);
    set_loop_start(block, 7);  // behind the end: the end follows
    EXPECT_EQ(block.fields(), (SequenceFields{10, 7, 7}));
    set_loop_end(block, 2);  // before the start: held at the start
    EXPECT_EQ(block.fields(), (SequenceFields{10, 7, 7}));
}

TEST(SequenceFields, FunctionSequenceThatPlaysOnceEndsItsLoopAtN) {
    Project p;
    fill_startup_sequence_images(p);
    FunctionSequenceBlock block = function_sequence(p, 1);
    // In mode 2 the loop end can be set freely to 4. Switching to mode 1 resets it to N, the later
    // loop-end edit has no effect, and raising N to 12 carries the end along.
    ASSERT_TRUE(set_mode(block, 2));
    set_loop_end(block, 4);
    EXPECT_EQ(block.fields(), (SequenceFields{10, 1, 4}));
    ASSERT_TRUE(set_mode(block, 1));  // "Einmal/Sofortstopp"
    EXPECT_EQ(block.fields(), (SequenceFields{10, 1, 10}));
    set_loop_end(block, 4);
    EXPECT_TRUE(set_step_count(block, 12));
    EXPECT_EQ(block.fields(), (SequenceFields{12, 1, 12}));
    // Mode 4 returns false and the mode byte keeps its 1.
    EXPECT_FALSE(set_mode(block, 4));
    EXPECT_EQ(block.mode_byte(), 1);
}

// ---- delete and insert -------------------------------------------------------------

enum class Kind { output, function };
enum class Op { remove, insert };

// Steps carry their number as duration code, so the expected order shows what moved.
struct StepCase {
    Kind kind;
    int steps;
    Op op;
    int step;
    // applies is the expected return value of the edit, and steps_after the expected N afterwards.
    bool applies;
    int steps_after;
    std::vector<int> durations_after;  // steps 1.. as far as listed
    // Gives each parameterised case a readable label in failure output, such as "output N=5 delete
    // 2".
    friend std::ostream& operator<<(std::ostream& os, const StepCase& c) {
        return os << (c.kind == Kind::output ? "output" : "function") << " N=" << c.steps
                  << (c.op == Op::remove ? " delete " : " insert ") << c.step;
    }
};

// The codes a..b, after the codes listed first.
std::vector<int> then_range(std::vector<int> head, int a, int b) {
    for (int s = a; s <= b; ++s) head.push_back(s);
    return head;
}
// Codes 1 to 36, every step still holding its own number.
std::vector<int> unchanged() { return then_range({}, 1, 36); }

class SequenceStepEdit : public ::testing::TestWithParam<StepCase> {
protected:
    template <typename Block>
    void run(Block block) {
        const StepCase& c = GetParam();
        // All 36 steps get their number, not just the first N, so the cases also see whether steps
        // beyond N are touched.
        for (int s = 1; s <= max_sequence_steps; ++s) block.set_duration_code(s, s);
        block.set_fields({c.steps, 1, c.steps});
        const bool applied = c.op == Op::remove ? delete_step(block, c.step) : insert_step(block, c.step);
        EXPECT_EQ(applied, c.applies);
        EXPECT_EQ(block.step_count(), c.steps_after);
        // Only the listed steps are checked.
        for (std::size_t i = 0; i < c.durations_after.size(); ++i)
            EXPECT_EQ(block.duration_code(static_cast<int>(i) + 1), c.durations_after[i]) << "step " << i + 1;
    }
};

TEST_P(SequenceStepEdit, MovesTheSteps) {
    Project p;
    fill_startup_sequence_images(p);
    // Both kinds edit sequence 4, so each edit must land inside that sequence's block of the
    // image.
    if (GetParam().kind == Kind::output)
        run(output_sequence(p, 4));
    else
        run(function_sequence(p, 4));
}

std::vector<StepCase> step_cases() {
    std::vector<StepCase> cases;
    for (const Kind kind : {Kind::output, Kind::function}) {
        // one step cannot get fewer
        cases.push_back({kind, 1, Op::remove, 1, true, 1, unchanged()});
        // the last step keeps its value; steps beyond N stay
        cases.push_back({kind, 5, Op::remove, 2, true, 4, then_range({1, 3, 4, 5, 5}, 6, 36)});
        // Deleting the last step drops N to 4 and moves no code, since no step lies behind step 5.
        cases.push_back({kind, 5, Op::remove, 5, true, 4, unchanged()});
        // 36 steps stay 36 and the old step 36 is lost
        cases.push_back({kind, 36, Op::insert, 1, true, 36, then_range({1}, 1, 35)});
        // Inserting at step 36 of 36 has nowhere to shift to, so every code stays and the edit
        // still counts as applied.
        cases.push_back({kind, 36, Op::insert, 36, true, 36, unchanged()});
        // Below 36 steps an insert raises N by one. Step 2 is doubled, steps 3 to 5 move to 4 to
        // 6, and step 7 onward is untouched.
        cases.push_back({kind, 5, Op::insert, 2, true, 6, then_range({1, 2, 2, 3, 4, 5}, 7, 36)});
        // a row without a step does nothing
        cases.push_back({kind, 5, Op::remove, 6, false, 5, unchanged()});
        // Step 0 lies outside 1..N, so the insert returns false, as the delete at step 6 of 5
        // does.
        cases.push_back({kind, 5, Op::insert, 0, false, 5, unchanged()});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceStepEdit, ::testing::ValuesIn(step_cases()));

TEST(SequenceStepEdit, OutputLevelsMoveWithTheirStepsTakingPartOrNot) {
    Project p;
    fill_startup_sequence_images(p);
    OutputSequenceBlock block = output_sequence(p, 1);
    // Only output 2 takes part, which shows that levels of outputs not taking part move as well.
    block.set_takes_part(2, true);
    for (int s = 1; s <= 10; ++s) {
        block.set_level(2, s, s);
        block.set_level(9, s, 20 + s);  // output 9 does not take part
    }
    // Deleting step 3 pulls step 4's levels up, giving 4 on output 2 and 24 on output 9.
    ASSERT_TRUE(delete_step(block, 3));
    EXPECT_EQ(block.level(2, 3), 4);
    EXPECT_EQ(block.level(9, 3), 24);
    // Inserting at 1 doubles step 1, so output 2 holds 1 in steps 1 and 2. It also pushes output
    // 9's 24 from step 3 on to step 4.
    ASSERT_TRUE(insert_step(block, 1));
    EXPECT_EQ(block.level(2, 1), 1);
    EXPECT_EQ(block.level(2, 2), 1);
    EXPECT_EQ(block.level(9, 2), 21);
    EXPECT_EQ(block.level(9, 4), 24);
}

TEST(SequenceStepEdit, FunctionStepsMoveWithAllThreeBytes) {
    Project p;
    fill_startup_sequence_images(p);
    FunctionSequenceBlock block = function_sequence(p, 1);
    // Step 2 gets values in all three bytes, so deleting step 1 shows each of them arriving in
    // step 1.
    block.set_function_code(2, 31);
    block.set_switched_on(2, true);
    block.set_duration_code(2, 109);
    ASSERT_TRUE(delete_step(block, 1));
    EXPECT_EQ(block.function_code(1), 31);
    EXPECT_TRUE(block.switched_on(1));
    EXPECT_EQ(block.duration_code(1), 109);
}

// ---- copy an output ------------------------------------------------------------------

class SequenceCopyOutput : public ::testing::Test {
protected:
    // Runs after the members are built, so block already refers to p when the images are filled
    // and the levels written.
    void SetUp() override {
        fill_startup_sequence_images(p);
        block.set_takes_part(3, true);
        for (int s = 1; s <= max_sequence_steps; ++s) {
            // s % 51 keeps levels in 0..50 and makes them differ by step. Output 7 holds 50
            // everywhere, so any copied value shows.
            block.set_level(3, s, s % 51);
            block.set_level(7, s, 50);
        }
    }
    Project p;
    // p is declared before block, so p exists when block is made from it. Block edits go into p's
    // output image.
    OutputSequenceBlock block = output_sequence(p, 2);
};

TEST_F(SequenceCopyOutput, CopiesAll36StepsAndTicksTheTarget) {
    // Copying output 3 onto 7 ticks 7 and replaces all 36 of its levels, not only the first N.
    ASSERT_TRUE(copy_output(block, 3, 7));
    EXPECT_TRUE(block.takes_part(7));
    for (int s = 1; s <= max_sequence_steps; ++s) EXPECT_EQ(block.level(7, s), s % 51) << "step " << s;
}

TEST_F(SequenceCopyOutput, OutputToItselfChangesNoLevel) {
    const Project before = p;
    // Output 3 is already ticked, so copying it onto itself leaves the whole project equal to the
    // copy.
    ASSERT_TRUE(copy_output(block, 3, 3));
    EXPECT_EQ(p, before);
    // Copying onto itself still sets the target's tick: output 5 goes from unticked to ticked.
    block.set_takes_part(5, false);
    ASSERT_TRUE(copy_output(block, 5, 5));
    EXPECT_TRUE(block.takes_part(5));  // only the tick
}

TEST_F(SequenceCopyOutput, TargetOutsideTheOutputsChangesNothing) {
    const Project before = p;
    // Outputs run 1 to 22. Targets 0 and 23 return false and leave the project equal to its copy.
    EXPECT_FALSE(copy_output(block, 3, 0));
    EXPECT_FALSE(copy_output(block, 3, 23));
    EXPECT_EQ(p, before);
}

}  // namespace
}  // namespace orbelle
