#pragma once
// What the step grids of the sequence pages have in common: row 0 holds the
// headers, row 1 is kept at height 0 and never shown, row s + 1 holds step s;
// column 0 shows the step number. Colours are data here, the window maps them.
#include <cstdint>
#include <string>

namespace orbelle {

namespace sequence_grid {
inline constexpr int header_row = 0;
inline constexpr int hidden_row = 1;  // height 0
inline constexpr int step_column = 0;
inline constexpr int step_row_height_twips = 320;

// Row of step s and step of a row (0 for the header and hidden rows).
constexpr int row_of_step(int step) { return step + 1; }
constexpr int step_of_row(int row, int steps) { return row >= 2 && row <= steps + 1 ? row - 1 : 0; }
// "01" .. "36".
std::string step_number_text(int step);
}  // namespace sequence_grid

// How a cell is shaded: by its place relative to the loop, or not at all.
enum class CellShade {
    header,        // row 0 and column 0: the grid's fixed cells
    plain,         // white
    outside_loop,  // a step before the loop start or after the loop end
    inside_loop,   // loop start <= step <= loop end
};

// The colours as the window has always stored them (0x00BBGGRR) ...
inline constexpr std::uint32_t outside_loop_colour_value = 13684991;  // light red
inline constexpr std::uint32_t inside_loop_colour_value = 0xD0FFD0;   // light green
// ... and as 0xRRGGBB for a toolkit; header cells keep the toolkit's own colour.
constexpr std::uint32_t rgb_of(CellShade shade) {
    switch (shade) {
        case CellShade::outside_loop: return 0xFFD0D0;
        case CellShade::inside_loop: return 0xD0FFD0;
        default: return 0xFFFFFF;
    }
}

// What entering a cell offers.
enum class CellEditor {
    none,             // headers, step numbers, the hidden row
    list,             // an in-cell list (list_entries / list_position / choose_list_entry)
    function_picker,  // the function selection window (function sequences)
    toggle,           // a click flips the cell (switch column, light switch)
};

}  // namespace orbelle
