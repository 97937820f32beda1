/*
 * Presents a function-sequence block as grid cells: N + 2 rows, of which those that step_of_row
 * maps to 0 carry no step. Each query turns the row into a step and reads the block directly. Each
 * edit first checks that the cell belongs to a step, then writes through the block or the editing
 * functions of function_sequence.h, so the grid keeps no copy of its own. Durations use the
 * function-sequence scale throughout.
 */
#include "core/sequences/function_sequence_grid.h"

#include "core/sequences/duration_codes.h"

namespace orbelle {
namespace {

constexpr auto scale = DurationScale::function_sequence;

// It lives at namespace scope so the reference that list_entries returns for columns without a
// list stays valid.
const std::vector<std::string> no_entries;

}  // namespace

FunctionSequenceGrid::FunctionSequenceGrid(FunctionSequenceBlock block, SequenceCaptions captions, FunctionNamer namer)
    : block_(block), captions_(std::move(captions)), namer_(std::move(namer)) {}

int FunctionSequenceGrid::row_count() const { return block_.shown_steps() + 2; }

int FunctionSequenceGrid::step_of_row(int row) const { return sequence_grid::step_of_row(row, block_.shown_steps()); }

int FunctionSequenceGrid::column_width(int column) const {
    if (column < 0 || column >= columns) return 0;
    return column_widths_twips[column];
}

bool FunctionSequenceGrid::left_aligned(int row, int column) const {
    return column == function_column && row != sequence_grid::header_row;
}

bool FunctionSequenceGrid::is_step_cell(int row, int column) const {
    // Column 0 is excluded, so step numbers are neither shaded by the loop nor editable.
    return step_of_row(row) != 0 && column >= function_column && column < columns;
}

std::string FunctionSequenceGrid::cell_text(int row, int column) const {
    if (column < 0 || column >= columns) return {};
    if (row == sequence_grid::header_row) {
        switch (column) {
            case sequence_grid::step_column: return captions_.step;
            case function_column: return captions_.function;
            case switch_column: return captions_.switching;
            default: return captions_.duration;
        }
    }
    const int step = step_of_row(row);
    if (step == 0) return {};
    switch (column) {
        case sequence_grid::step_column: return sequence_grid::step_number_text(step);
        case function_column: {
            const int code = block_.function_code(step);
            return namer_ ? namer_(code) : std::to_string(code);
        }
        case switch_column: return block_.switched_on(step) ? captions_.on : captions_.off;
        default: return duration_text(scale, block_.duration_code(step));
    }
}

CellShade FunctionSequenceGrid::cell_shade(int row, int column) const {
    if (!is_step_cell(row, column)) return CellShade::header;
    // In the once modes the loop bounds do not apply, so every step cell is plain.
    if (!plays_loop(block_.mode())) return CellShade::plain;
    return block_.in_loop(step_of_row(row)) ? CellShade::inside_loop : CellShade::outside_loop;
}

CellEditor FunctionSequenceGrid::cell_editor(int row, int column) const {
    if (!is_step_cell(row, column)) return CellEditor::none;
    switch (column) {
        case function_column: return CellEditor::function_picker;
        case switch_column: return CellEditor::toggle;
        default: return CellEditor::list;
    }
}

const std::vector<std::string>& FunctionSequenceGrid::list_entries(int column) const {
    return column == duration_column ? duration_list(scale) : no_entries;
}

std::optional<int> FunctionSequenceGrid::list_position(int row, int column) const {
    if (!is_step_cell(row, column) || column != duration_column) return std::nullopt;
    // Returns nullopt when the stored code has no entry, such as 0 or 250..255 on this scale;
    // otherwise the position is code − 1.
    return duration_list_position(scale, block_.duration_code(step_of_row(row)));
}

bool FunctionSequenceGrid::choose_list_entry(int row, int column, int position) {
    if (!is_step_cell(row, column) || column != duration_column) return false;
    // Position 0 gives code 1 and position 248 gives code 249; any position past the list is
    // refused.
    const auto code = duration_code_at(scale, position);
    if (!code) return false;
    block_.set_duration_code(step_of_row(row), *code);
    return true;
}

bool FunctionSequenceGrid::set_cell_text(int row, int column, std::string_view text) {
    if (!is_step_cell(row, column)) return false;
    const int step = step_of_row(row);
    if (column == switch_column) {
        // Any text other than the off caption switches the step on, the empty text included.
        block_.set_switched_on(step, text != captions_.off);
        return true;
    }
    if (column != duration_column) return false;
    // Typed text may give any code in 1..255, so codes 250..255 can be reached here even though
    // the list stops at 249.
    const auto code = duration_code_of_text(scale, text);
    if (!code) return false;
    block_.set_duration_code(step, *code);
    return true;
}

std::optional<int> FunctionSequenceGrid::function_of_row(int row) const {
    const int step = step_of_row(row);
    if (step == 0) return std::nullopt;
    return block_.function_code(step);
}

bool FunctionSequenceGrid::choose_function(int row, int code) {
    const int step = step_of_row(row);
    // The step is checked first, so a row with no step is refused before set_function is called.
    return step != 0 && set_function(block_, step, code);
}

bool FunctionSequenceGrid::toggle_switch_at(int row) {
    const int step = step_of_row(row);
    return step != 0 && toggle_switch(block_, step);
}

// A row with no step gives step 0, which the is_step_of check in delete_step refuses.
bool FunctionSequenceGrid::delete_step_at(int row) { return delete_step(block_, step_of_row(row)); }

bool FunctionSequenceGrid::insert_step_at(int row) { return insert_step(block_, step_of_row(row)); }

}  // namespace orbelle
