// The light-switch table: range lists, shown rows, toggling cells.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/sequences/light_switch.h"

namespace orbelle {
namespace {

// Each case holds the indexes chosen in the up and down lists, and the rows expected to be shown
// for them.
struct RangeCase {
    int up_index;
    int down_index;
    std::vector<int> shown;
    friend std::ostream& operator<<(std::ostream& os, const RangeCase& c) {
        return os << "up " << c.up_index << " down " << c.down_index;
    }
};
class SequenceLightSwitchRange : public ::testing::TestWithParam<RangeCase> {};
// Each shown row adds 320 twips, plus 86 for the rest of the grid. All 7 rows give 7 × 320 + 86 =
// 2326.
TEST_P(SequenceLightSwitchRange, ShowsOnlyTheRowsInRange) {
    Project p;
    p.set_list(ListControl::lichtschalter_up, GetParam().up_index);
    p.set_list(ListControl::lichtschalter_down, GetParam().down_index);
    EXPECT_EQ(shown_light_switch_rows(p), GetParam().shown);
    EXPECT_EQ(light_switch_grid_height_twips(p), static_cast<int>(GetParam().shown.size()) * 320 + 86);
}
// Row r stands for position 6 − r. Up index u starts the rows at row u, and down index d adds rows
// 7 to 6 + d. For example, {6, 4} shows rows 6 to 10, that is positions 0 to −4.
INSTANTIATE_TEST_SUITE_P(Sequence, SequenceLightSwitchRange,
                         ::testing::Values(RangeCase{0, 0, {0, 1, 2, 3, 4, 5, 6}},
                                           // highest position 3 hides positions 6, 5 and 4
                                           RangeCase{3, 0, {3, 4, 5, 6}}, RangeCase{6, 0, {6}},
                                           RangeCase{6, 4, {6, 7, 8, 9, 10}}, RangeCase{2, 1, {2, 3, 4, 5, 6, 7}},
                                           RangeCase{0, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

// The up list runs from 6 down to 0 and the down list from 0 to −4. Row labels follow the same
// mapping: row 0 is position 6 and row 10 is position −4.
TEST(SequenceLightSwitch, ListsAndRowLabels) {
    EXPECT_EQ(light_switch_up_entries(), (std::vector<std::string>{"6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(light_switch_down_entries(), (std::vector<std::string>{"0", "-1", "-2", "-3", "-4"}));
    SequenceCaptions c;
    c.light_switch_position = "Stufe";
    EXPECT_EQ(light_switch_row_label(c, 0), "Stufe: 6");
    EXPECT_EQ(light_switch_row_label(c, 10), "Stufe: -4");
}

// The reset also puts the up list back to index 0 and clears row 7, position −1. Row 0 is set to
// the value 502 described below.
TEST(SequenceLightSwitch, ResetGivesPositionMinusOneNoColumn) {
    Project p;
    p.set_list(ListControl::lichtschalter_up, 3);
    reset_light_switch(p);
    EXPECT_EQ(p.list(ListControl::lichtschalter_up), 0);
    EXPECT_EQ(p.light_switch_rows[7], 0);
    for (int c = 1; c <= light_switch_columns; ++c) EXPECT_FALSE(light_switch_cell(p, 7, c));
    // 502 = bits 1, 2, 4..8: columns 2, 3 and 5..9
    for (int c = 1; c <= light_switch_columns; ++c)
        EXPECT_EQ(light_switch_cell(p, 0, c), c == 2 || c == 3 || (c >= 5 && c <= 9)) << c;
}

// Column c is bit c − 1, so column 13 is 4096 and column 1 is 1. Each click flips its bit, so two
// clicks on the same cell cancel out.
TEST(SequenceLightSwitch, ClickingACellTwiceRestoresTheRow) {
    Project p;
    reset_light_switch(p);
    ASSERT_TRUE(toggle_light_switch_cell(p, 7, 13));
    EXPECT_EQ(p.light_switch_rows[7], 1 << 12);
    ASSERT_TRUE(toggle_light_switch_cell(p, 7, 1));
    EXPECT_EQ(p.light_switch_rows[7], (1 << 12) | 1);
    ASSERT_TRUE(toggle_light_switch_cell(p, 7, 13));
    ASSERT_TRUE(toggle_light_switch_cell(p, 7, 1));
    EXPECT_EQ(p.light_switch_rows[7], 0);
}

// The value 0xE001 has bit 0 plus three bits above column 13. The toggle rebuilds the row from its
// 13 cells only: bit 0 plus the new bit 1 gives 3. Column 0, column 14 and row 11 are refused, and
// the project stays unchanged.
TEST(SequenceLightSwitch, RowIsRebuiltFromItsThirteenCells) {
    Project p;
    p.light_switch_rows[2] = 0xE001;  // bits beyond column 13 from a damaged file
    ASSERT_TRUE(toggle_light_switch_cell(p, 2, 2));
    EXPECT_EQ(p.light_switch_rows[2], 3);
    const Project before = p;
    EXPECT_FALSE(toggle_light_switch_cell(p, 2, 0));
    EXPECT_FALSE(toggle_light_switch_cell(p, 2, 14));
    EXPECT_FALSE(toggle_light_switch_cell(p, 11, 1));
    EXPECT_EQ(p, before);
}

// Column 1 takes text 202 and column 13 takes text 614. Column 7 joins texts 60 and 615 into one
// header. A column past 13 gets an empty header.
TEST(SequenceLightSwitch, ColumnHeadersComeFromTheTextTable) {
    TextTable texts;
    texts.apply("202=Stand\n60=Fern\n615=licht\n614=Nebel\n");
    EXPECT_EQ(light_switch_column_header(texts, 1), "Stand");
    EXPECT_EQ(light_switch_column_header(texts, 7), "Fernlicht");
    EXPECT_EQ(light_switch_column_header(texts, 13), "Nebel");
    EXPECT_EQ(light_switch_column_header(texts, 14), "");
}

}  // namespace
}  // namespace orbelle
