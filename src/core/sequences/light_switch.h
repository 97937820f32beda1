#pragma once
// The light-switch table: for each position of a multi-position light switch
// (rows 0..10 = positions 6 .. −4) a 16-bit value whose bit c − 1 says that
// column c (1..13) is on. Two lists give the used range, "Stufen +:" ("6" .. "0")
// and "Stufen -:" ("0" .. "-4"); rows outside the range are not shown.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/lang/text_table.h"
#include "core/model/project.h"
#include "core/sequences/sequence_captions.h"

namespace orbelle {

inline constexpr int light_switch_columns = 13;  // columns 1..13; column 0 names the row
inline constexpr int light_switch_zero_row = 6;  // the row of position 0
inline constexpr std::array<std::uint16_t, light_switch_row_count> light_switch_reset_rows{
    502, 470, 462, 454, 450, 449, 448, 0, 5120, 512, 7680};

// Grid measures in twips.
inline constexpr int light_switch_name_column_width_twips = 900;
inline constexpr int light_switch_column_width_twips = 400;
inline constexpr int light_switch_row_height_twips = 320;
// A set cell shows this character of the font "Wingdings".
inline constexpr char light_switch_font[] = "Wingdings";
inline constexpr int light_switch_mark_character = 173;

// List entries: "6", "5", .. "0" (index i = highest position 6 − i) and
// "0", "-1", .. "-4" (index i = lowest position −i).
const std::vector<std::string>& light_switch_up_entries();
const std::vector<std::string>& light_switch_down_entries();

// Position of a row: 6 − row.
constexpr int light_switch_position(int row) { return light_switch_zero_row - row; }
// Column 0: text 616, ": " and the position ("Stufe: -2").
std::string light_switch_row_label(const SequenceCaptions& captions, int row);

// Whether a row is shown for the chosen range (list indexes as stored).
bool light_switch_row_shown(int row, int up_index, int down_index);
bool light_switch_row_shown(const Project& project, int row);
// Rows shown with the project's range, ascending.
std::vector<int> shown_light_switch_rows(const Project& project);
// Height of the grid: shown rows × 320 + 86 twips.
int light_switch_grid_height_twips(const Project& project);

// Cell (row 0..10, column 1..13) is set; false outside the table.
bool light_switch_cell(const Project& project, int row, int column);
// A click on a cell: flips it and rebuilds the row value from the row's 13 cells
// (bit c − 1 for column c; bits beyond column 13 are dropped). False, nothing
// changed, outside row 0..10 / column 1..13.
bool toggle_light_switch_cell(Project& project, int row, int column);

// The reset button and a new project: both lists at index 0, the reset rows.
void reset_light_switch(Project& project);

// Header above column c (1..13): texts 202, 411..415, then texts 60, 61 and 555
// each followed by text 615, then texts 611..614.
std::string light_switch_column_header(const TextTable& texts, int column);

}  // namespace orbelle
