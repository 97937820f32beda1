#pragma once
// The grid of the page "Funktionssequenz" as data: N + 2 rows and 4 columns:
// step number, function name, switch ("Ein" / "Aus"), duration. Function
// names come from the caller (they depend on the project's sound files and
// output names). The grid is a view: every edit goes straight into the block.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sequences/function_sequence.h"
#include "core/sequences/sequence_captions.h"
#include "core/sequences/sequence_grid.h"

namespace orbelle {

// Name of a function code as the function slots show it.
using FunctionNamer = std::function<std::string(int code)>;

class FunctionSequenceGrid {
public:
    static constexpr int function_column = 1;
    static constexpr int switch_column = 2;
    static constexpr int duration_column = 3;
    static constexpr int columns = 4;
    static constexpr int column_widths_twips[columns] = {600, 2910, 990, 990};
    // The function-selection control the window uses for this grid's cells.
    static constexpr int function_picker_slot = 204;

    // Without a namer the function column shows the code as a number.
    FunctionSequenceGrid(FunctionSequenceBlock block, SequenceCaptions captions, FunctionNamer namer = {});

    FunctionSequenceBlock block() const { return block_; }

    int row_count() const;  // N + 2
    int column_count() const { return columns; }
    int step_of_row(int row) const;
    int column_width(int column) const;
    // Column 1 is left-aligned (its header centred); the others are centred.
    bool left_aligned(int row, int column) const;

    std::string cell_text(int row, int column) const;
    // In the loop modes step cells are shaded by the loop; in the "once" modes white.
    CellShade cell_shade(int row, int column) const;
    CellEditor cell_editor(int row, int column) const;

    // The duration list (codes 1..249) for column 3; empty for the others.
    const std::vector<std::string>& list_entries(int column) const;
    std::optional<int> list_position(int row, int column) const;
    bool choose_list_entry(int row, int column, int position);
    // Column 2: the off text (text 120) switches off, any other text on.
    // Column 3: a duration text. Column 1 takes no text: use choose_function.
    bool set_cell_text(int row, int column, std::string_view text);

    // The code the picker opens with, and the code the user picked (130..137 refused).
    std::optional<int> function_of_row(int row) const;
    bool choose_function(int row, int code);
    // A left click on a switch cell.
    bool toggle_switch_at(int row);

    bool delete_step_at(int row);
    bool insert_step_at(int row);

private:
    bool is_step_cell(int row, int column) const;

    FunctionSequenceBlock block_;
    SequenceCaptions captions_;
    FunctionNamer namer_;
};

}  // namespace orbelle
