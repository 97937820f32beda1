/*
 * Keeps the project's light-switch table: one 16-bit value per row whose low 13 bits are the cells
 * of columns 1..13, and two list indexes that limit the shown rows above and below the row of
 * position 0. Visibility is derived from those indexes, gathered into the shown rows and turned
 * into the grid height. Cell reads and toggles check row and column first, and a toggle writes the
 * whole row value back.
 */
#include "core/sequences/light_switch.h"

namespace orbelle {
namespace {

constexpr int up_entries = 7;    // "6" .. "0"
constexpr int down_entries = 5;  // "0" .. "-4"

struct ColumnHeader {
    int text_id;
    bool suffixed;  // followed by text 615
};
constexpr int header_suffix_id = 615;
constexpr std::array<ColumnHeader, light_switch_columns> column_headers{{
    {202, false}, {411, false}, {412, false}, {413, false}, {414, false}, {415, false}, {60, true},
    {61, true}, {555, true}, {611, false}, {612, false}, {613, false}, {614, false},
}};

// Counts down from first: (6, 7) gives "6" .. "0" and (0, 5) gives "0" .. "-4".
std::vector<std::string> numbers_from(int first, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back(std::to_string(first - i));
    return list;
}

// Column 0 names the row and is not a cell, so columns start at 1.
bool is_cell(int row, int column) {
    return row >= 0 && row < light_switch_row_count && column >= 1 && column <= light_switch_columns;
}

}  // namespace

const std::vector<std::string>& light_switch_up_entries() {
    static const std::vector<std::string> list = numbers_from(6, up_entries);
    return list;
}

const std::vector<std::string>& light_switch_down_entries() {
    static const std::vector<std::string> list = numbers_from(0, down_entries);
    return list;
}

std::string light_switch_row_label(const SequenceCaptions& captions, int row) {
    return captions.light_switch_position + ": " + std::to_string(light_switch_position(row));
}

bool light_switch_row_shown(int row, int up_index, int down_index) {
    if (row < 0 || row >= light_switch_row_count) return false;
    // Up index i means highest position 6 − i, which is row i, so the rows above it are hidden:
    // index 2 hides rows 0 and 1.
    if (row < light_switch_zero_row && row < up_index) return false;
    // Down index i means lowest position −i, row 6 + i: index 2 keeps rows 7 and 8 and hides 9 and
    // 10. Row 6 passes both tests.
    if (row > light_switch_zero_row && row > down_index + light_switch_zero_row) return false;
    return true;
}

bool light_switch_row_shown(const Project& project, int row) {
    return light_switch_row_shown(row, project.list(ListControl::lichtschalter_up),
                                  project.list(ListControl::lichtschalter_down));
}

std::vector<int> shown_light_switch_rows(const Project& project) {
    std::vector<int> rows;
    for (int r = 0; r < light_switch_row_count; ++r)
        if (light_switch_row_shown(project, r)) rows.push_back(r);
    return rows;
}

int light_switch_grid_height_twips(const Project& project) {
    // After a reset both indexes are 0, so rows 0..6 are shown: 7 × 320 + 86 = 2326.
    return static_cast<int>(shown_light_switch_rows(project).size()) * light_switch_row_height_twips + 86;
}

bool light_switch_cell(const Project& project, int row, int column) {
    if (!is_cell(row, column)) return false;
    return (project.light_switch_rows[static_cast<std::size_t>(row)] >> (column - 1)) & 1u;
}

bool toggle_light_switch_cell(Project& project, int row, int column) {
    if (!is_cell(row, column)) return false;
    std::uint16_t value = 0;
    for (int c = 1; c <= light_switch_columns; ++c) {
        // Example: a row value of 5 (columns 1 and 3) with a click on column 3 becomes 1.
        const bool on = c == column ? !light_switch_cell(project, row, c) : light_switch_cell(project, row, c);
        if (on) value = static_cast<std::uint16_t>(value | (1u << (c - 1)));
    }
    project.light_switch_rows[static_cast<std::size_t>(row)] = value;
    return true;
}

void reset_light_switch(Project& project) {
    project.set_list(ListControl::lichtschalter_up, 0);
    project.set_list(ListControl::lichtschalter_down, 0);
    project.light_switch_rows = light_switch_reset_rows;
}

std::string light_switch_column_header(const TextTable& texts, int column) {
    if (column < 1 || column > light_switch_columns) return {};
    const ColumnHeader& header = column_headers[static_cast<std::size_t>(column - 1)];
    // Columns 7, 8 and 9 get the suffix text appended with no separator.
    return header.suffixed ? texts[header.text_id] + texts[header_suffix_id] : texts[header.text_id];
}

}  // namespace orbelle
