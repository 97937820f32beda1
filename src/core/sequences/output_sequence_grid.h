#pragma once
// The grid of the page "Ausgangs-Sequenz" as data: N + 2 rows; column 0 the step
// number, column 1 the duration, then one column per output that takes part,
// ascending. The grid is a view: every edit goes straight into the block.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sequences/output_sequence.h"
#include "core/sequences/sequence_captions.h"
#include "core/sequences/sequence_grid.h"

namespace orbelle {

class OutputSequenceGrid {
public:
    static constexpr int duration_column = 1;
    static constexpr int first_output_column = 2;
    static constexpr int step_column_width_twips = 600;
    static constexpr int column_width_twips = 990;

    OutputSequenceGrid(OutputSequenceBlock block, SequenceCaptions captions);

    OutputSequenceBlock block() const { return block_; }

    int row_count() const;     // N + 2
    int column_count() const;  // 2 + outputs taking part
    int step_of_row(int row) const;  // 0 for rows without a step
    // Output shown in a column, 0 for columns 0 and 1 and columns beyond the grid.
    int output_of_column(int column) const;
    std::optional<int> column_of_output(int output) const;
    int column_width(int column) const;

    // Header: text 429, text 433, text 51 + " " + output. Step rows: "01",
    // duration text, level texts. Empty outside the grid and in row 1.
    std::string cell_text(int row, int column) const;
    // Step cells of columns 1 and up by the loop; the rest is fixed.
    CellShade cell_shade(int row, int column) const;
    CellEditor cell_editor(int row, int column) const;

    // The in-cell list of a column: 255 durations or 51 levels; empty for column 0.
    const std::vector<std::string>& list_entries(int column) const;
    // The entry the cell's value selects, nullopt when the list has none.
    std::optional<int> list_position(int row, int column) const;
    // Stores the chosen entry; false when cell or entry do not exist.
    bool choose_list_entry(int row, int column, int position);
    // Stores a typed or pasted text ("0,50 s", "500 ms", "36%"); false, and
    // nothing stored, when it is no value of that column.
    bool set_cell_text(int row, int column, std::string_view text);

    // The commands of the context menu, on the cell the user clicked.
    bool delete_step_at(int row);
    bool insert_step_at(int row);
    // "Diesen Ausgang zu einem anderen Ausgang kopieren": not in the duration column.
    bool copy_output_of_column(int column, int target_output);

private:
    bool is_step_cell(int row, int column) const;

    OutputSequenceBlock block_;
    SequenceCaptions captions_;
};

}  // namespace orbelle
