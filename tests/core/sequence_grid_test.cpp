// The step grids as data: texts, shades, lists and edits through cells.
#include <gtest/gtest.h>

#include "core/sequences/function_sequence_grid.h"
#include "core/sequences/output_sequence_grid.h"
#include "core/sequences/startup_images.h"

namespace orbelle {
namespace {

// The German captions here are the texts that the grids use for headers and switch states. Every
// expected header string below, such as "Ausgang 3" or "Ein", is built from these fields.
SequenceCaptions captions() {
    SequenceCaptions c;
    c.step = "Schritt";
    c.duration = "Dauer";
    c.output = "Ausgang";
    c.function = "Funktion";
    c.switching = "Ein/Aus";
    c.off = "Aus";
    c.on = "Ein";
    c.position = "Position";
    c.light_switch_position = "Stufe";
    return c;
}

// SetUp configures output sequence 1 through fields {4, 2, 3}. The shading test shows this gives
// four steps, with steps 2 and 3 inside the loop. Outputs 12 and 3 take part, output 12 is at
// level 18 in step 2, and step 2's duration code is 14.
class SequenceOutputGrid : public ::testing::Test {
protected:
    void SetUp() override {
        fill_startup_sequence_images(p);
        OutputSequenceBlock block = output_sequence(p, 1);
        block.set_fields({4, 2, 3});
        block.set_takes_part(12, true);
        block.set_takes_part(3, true);
        block.set_level(12, 2, 18);
        block.set_duration_code(2, 14);
    }
    Project p;
    // The grid is built before SetUp runs, yet the tests expect it to show SetUp's edits. So it
    // must read the project through the block on every call. The member p is declared first so
    // that it exists before the grid refers to it.
    OutputSequenceGrid grid{output_sequence(p, 1), captions()};
};

// There are six rows: the header row, one hidden row and four step rows, so step n is row n + 1.
// Outputs that take part get columns in ascending order: output 3 is column 2 and output 12 is
// column 3.
TEST_F(SequenceOutputGrid, ShowsOneColumnPerTakingPartOutputAscending) {
    EXPECT_EQ(grid.row_count(), 6);
    ASSERT_EQ(grid.column_count(), 4);
    EXPECT_EQ(grid.cell_text(0, 0), "Schritt");
    EXPECT_EQ(grid.cell_text(0, 1), "Dauer");
    EXPECT_EQ(grid.cell_text(0, 2), "Ausgang 3");
    EXPECT_EQ(grid.cell_text(0, 3), "Ausgang 12");
    EXPECT_EQ(grid.cell_text(1, 1), "");  // the hidden row
    EXPECT_EQ(grid.cell_text(3, 0), "02");
    EXPECT_EQ(grid.cell_text(3, 1), "0,50 s");
    EXPECT_EQ(grid.cell_text(3, 3), "36%");
    EXPECT_EQ(grid.output_of_column(3), 12);
    EXPECT_EQ(grid.column_of_output(3), 2);
    EXPECT_FALSE(grid.column_of_output(4).has_value());
}

TEST_F(SequenceOutputGrid, ShadesStepsByTheLoop) {
    EXPECT_EQ(grid.cell_shade(2, 1), CellShade::outside_loop);  // step 1
    EXPECT_EQ(grid.cell_shade(3, 2), CellShade::inside_loop);   // step 2
    EXPECT_EQ(grid.cell_shade(4, 3), CellShade::inside_loop);   // step 3
    EXPECT_EQ(grid.cell_shade(5, 1), CellShade::outside_loop);  // step 4
    EXPECT_EQ(grid.cell_shade(3, 0), CellShade::header);
    EXPECT_EQ(grid.cell_shade(0, 2), CellShade::header);
    EXPECT_EQ(rgb_of(CellShade::inside_loop), 0xD0FFD0u);
}

// The duration list has 255 entries and its position is code − 1, so code 14 is at 13. The level
// list has 51 entries, levels 0 to 50, and its position equals the code. Level 18 shows as 36% and
// level 50 as 100%. Index 255 is past the duration list, and the hidden row takes no choice.
TEST_F(SequenceOutputGrid, ListsSelectTheCellsValueAndStoreTheChoice) {
    EXPECT_EQ(grid.cell_editor(3, 1), CellEditor::list);
    EXPECT_EQ(grid.cell_editor(1, 1), CellEditor::none);
    EXPECT_EQ(grid.cell_editor(3, 0), CellEditor::none);
    EXPECT_EQ(grid.list_entries(1).size(), 255u);
    EXPECT_EQ(grid.list_entries(2).size(), 51u);
    EXPECT_EQ(grid.list_position(3, 1), 13);
    EXPECT_EQ(grid.list_position(3, 3), 18);
    ASSERT_TRUE(grid.choose_list_entry(3, 3, 50));
    EXPECT_EQ(output_sequence(p, 1).level(12, 2), 50);
    EXPECT_EQ(grid.cell_text(3, 3), "100%");
    ASSERT_TRUE(grid.choose_list_entry(2, 1, 254));
    EXPECT_EQ(grid.cell_text(2, 1), "24,60 s");
    EXPECT_FALSE(grid.choose_list_entry(2, 1, 255));
    EXPECT_FALSE(grid.choose_list_entry(1, 1, 3));
}

// "100%" is stored as level 50 and "500 ms" as duration code 14. Each refused text, wrong column
// or row past the last step must leave the project equal to the copy taken before.
TEST_F(SequenceOutputGrid, TypedTextsAreStoredOrRefused) {
    EXPECT_TRUE(grid.set_cell_text(2, 2, "100%"));
    EXPECT_EQ(output_sequence(p, 1).level(3, 1), 50);
    EXPECT_TRUE(grid.set_cell_text(2, 1, "500 ms"));
    EXPECT_EQ(output_sequence(p, 1).duration_code(1), 14);
    const Project before = p;
    EXPECT_FALSE(grid.set_cell_text(2, 2, "120%"));
    EXPECT_FALSE(grid.set_cell_text(2, 2, "half"));
    EXPECT_FALSE(grid.set_cell_text(2, 1, "soon"));
    EXPECT_FALSE(grid.set_cell_text(2, 1, "30 s"));
    EXPECT_FALSE(grid.set_cell_text(0, 1, "1 s"));
    EXPECT_FALSE(grid.set_cell_text(6, 1, "1 s"));  // beyond the last step
    EXPECT_EQ(p, before);
}

// After inserting at row 3, step 2's 36% moves down to row 4. Copying output 12 to output 5 adds a
// column that sorts between outputs 3 and 12, so it lands at index 3. Its row 3 shows 36%, taken
// from output 12.
TEST_F(SequenceOutputGrid, MenuCommandsWorkOnTheClickedCell) {
    ASSERT_TRUE(grid.insert_step_at(3));
    EXPECT_EQ(grid.row_count(), 7);
    EXPECT_EQ(grid.cell_text(4, 3), "36%");
    EXPECT_FALSE(grid.copy_output_of_column(1, 5));  // not in the duration column
    ASSERT_TRUE(grid.copy_output_of_column(3, 5));
    EXPECT_EQ(grid.column_count(), 5);
    EXPECT_EQ(grid.cell_text(0, 3), "Ausgang 5");
    EXPECT_EQ(grid.cell_text(3, 3), "36%");
    ASSERT_TRUE(grid.delete_step_at(2));
    EXPECT_EQ(grid.row_count(), 6);
}

// A step count of 200 from damaged fields is shown as 36 steps: 2 + 36 = 38 rows. Row 37 is step
// 36, and asking for row 38 gives an empty text.
TEST(SequenceOutputGridDamaged, StepCountShowsAtMost36Steps) {
    Project p;
    output_sequence(p, 1).set_fields({200, 1, 200});
    OutputSequenceGrid grid(output_sequence(p, 1), captions());
    EXPECT_EQ(grid.row_count(), 38);
    EXPECT_EQ(grid.cell_text(37, 0), "36");
    EXPECT_EQ(grid.cell_text(38, 0), "");
}

// Function sequence 5 has three steps. Step 1 runs function 31, switched on, with duration code
// 109. The name callback turns code 31 into "Ausgang 1" and every other code into "-".
class SequenceFunctionGrid : public ::testing::Test {
protected:
    void SetUp() override {
        fill_startup_sequence_images(p);
        FunctionSequenceBlock block = function_sequence(p, 5);
        block.set_fields({3, 2, 3});
        block.set_function_code(1, 31);
        block.set_switched_on(1, true);
        block.set_duration_code(1, 109);
    }
    Project p;
    FunctionSequenceGrid grid{function_sequence(p, 5), captions(),
                              [](int code) { return code == 31 ? std::string("Ausgang 1") : std::string("-"); }};
};

// The columns are step, function, switch and duration. Duration code 109 shows as "10,00 s" at
// list position 108 (code − 1). Only the body cells of the function column are left aligned.
TEST_F(SequenceFunctionGrid, ShowsNameSwitchAndDuration) {
    EXPECT_EQ(grid.row_count(), 5);
    EXPECT_EQ(grid.column_count(), 4);
    EXPECT_EQ(grid.cell_text(0, 2), "Ein/Aus");
    EXPECT_EQ(grid.cell_text(2, 1), "Ausgang 1");
    EXPECT_EQ(grid.cell_text(2, 2), "Ein");
    EXPECT_EQ(grid.cell_text(2, 3), "10,00 s");
    EXPECT_EQ(grid.cell_text(3, 1), "-");
    EXPECT_EQ(grid.cell_text(3, 2), "Aus");
    EXPECT_TRUE(grid.left_aligned(2, 1));
    EXPECT_FALSE(grid.left_aligned(0, 1));
    EXPECT_EQ(grid.cell_editor(2, 1), CellEditor::function_picker);
    EXPECT_EQ(grid.cell_editor(2, 2), CellEditor::toggle);
    EXPECT_EQ(grid.cell_editor(2, 3), CellEditor::list);
    EXPECT_EQ(grid.list_position(2, 3), 108);
}

// With the block in mode 3, step 1 (row 2) lies outside the loop and step 2 (row 3) lies inside
// it.
TEST_F(SequenceFunctionGrid, ShadesOnlyInTheLoopModes) {
    EXPECT_EQ(grid.cell_shade(2, 1), CellShade::plain);  // "Einmal"
    ASSERT_TRUE(set_mode(grid.block(), 3));
    EXPECT_EQ(grid.cell_shade(2, 1), CellShade::outside_loop);
    EXPECT_EQ(grid.cell_shade(3, 3), CellShade::inside_loop);
}

TEST_F(SequenceFunctionGrid, ClickingTheSwitchTwiceRestoresIt) {
    ASSERT_TRUE(grid.toggle_switch_at(2));
    EXPECT_EQ(grid.cell_text(2, 2), "Aus");
    ASSERT_TRUE(grid.toggle_switch_at(2));
    EXPECT_EQ(grid.cell_text(2, 2), "Ein");
    EXPECT_TRUE(grid.set_cell_text(3, 2, "Aus"));
    EXPECT_FALSE(function_sequence(p, 5).switched_on(2));
    EXPECT_TRUE(grid.set_cell_text(3, 2, "Ein"));
    EXPECT_TRUE(function_sequence(p, 5).switched_on(2));
}

// Codes 130 to 137 are refused and leave code 31 in place. The neighbours 129 and 138 are
// accepted. A typed function name is never taken: functions are chosen only by code.
TEST_F(SequenceFunctionGrid, StepsCannotStartFunctionSequences) {
    for (int code = 130; code <= 137; ++code) EXPECT_FALSE(grid.choose_function(2, code)) << code;
    EXPECT_EQ(grid.function_of_row(2), 31);
    EXPECT_TRUE(grid.choose_function(2, 129));
    EXPECT_TRUE(grid.choose_function(2, 138));
    EXPECT_EQ(grid.function_of_row(2), 138);
    EXPECT_FALSE(grid.set_cell_text(2, 1, "Ausgang 2"));
}

// The duration column's list stops at 249 entries, and other columns have no list. Code 255 has no
// list position, yet its text is still formatted.
TEST_F(SequenceFunctionGrid, DurationListStopsAtCode249) {
    EXPECT_EQ(grid.list_entries(3).size(), 249u);
    EXPECT_TRUE(grid.list_entries(1).empty());
    function_sequence(p, 5).set_duration_code(2, 255);
    EXPECT_FALSE(grid.list_position(3, 3).has_value());
    EXPECT_EQ(grid.cell_text(3, 3), "660,00 s");
}

}  // namespace
}  // namespace orbelle
