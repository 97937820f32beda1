/*
 * Presents one output-sequence block as a table for the page: rows map to steps through
 * sequence_grid::step_of_row, and output columns are rebuilt from the block's take-part bytes on
 * every call, so ticking or unticking an output shifts the columns at once. Reads format the
 * stored codes as text. Edits, whether typed, picked from a list or run from the context menu, are
 * checked for a step cell and then written through block_, a view into the project's image. Step
 * and output commands pass on to the editing functions of output_sequence.h.
 */
#include "core/sequences/output_sequence_grid.h"

#include "core/sequences/duration_codes.h"

namespace orbelle {
namespace {

constexpr auto scale = DurationScale::output_sequence;

// A static empty list lets list_entries return a reference for columns that have no list.
const std::vector<std::string> no_entries;

}  // namespace

OutputSequenceGrid::OutputSequenceGrid(OutputSequenceBlock block, SequenceCaptions captions)
    : block_(block), captions_(std::move(captions)) {}

// The header row plus one row without a step: N = 5 gives 7 rows.
int OutputSequenceGrid::row_count() const { return block_.shown_steps() + 2; }

int OutputSequenceGrid::column_count() const {
    // With outputs 3 and 7 ticked there are 4 columns: column 2 shows output 3 and column 3 shows
    // output 7.
    return first_output_column + static_cast<int>(block_.taking_part_outputs().size());
}

int OutputSequenceGrid::step_of_row(int row) const { return sequence_grid::step_of_row(row, block_.shown_steps()); }

int OutputSequenceGrid::output_of_column(int column) const {
    const std::vector<int> outputs = block_.taking_part_outputs();
    const int index = column - first_output_column;
    // 0 is never an output number (outputs are 1..22), so callers test it to reject the step and
    // duration columns.
    if (index < 0 || index >= static_cast<int>(outputs.size())) return 0;
    return outputs[static_cast<std::size_t>(index)];
}

std::optional<int> OutputSequenceGrid::column_of_output(int output) const {
    const std::vector<int> outputs = block_.taking_part_outputs();
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i] == output) return first_output_column + static_cast<int>(i);
    return std::nullopt;
}

int OutputSequenceGrid::column_width(int column) const {
    return column == sequence_grid::step_column ? step_column_width_twips : column_width_twips;
}

bool OutputSequenceGrid::is_step_cell(int row, int column) const {
    // Column 0 is excluded, and the row must map to a step, so the header row and the stepless row
    // are never step cells.
    return step_of_row(row) != 0 && column >= duration_column && column < column_count();
}

std::string OutputSequenceGrid::cell_text(int row, int column) const {
    if (column < 0 || column >= column_count()) return {};
    if (row == sequence_grid::header_row) {
        if (column == sequence_grid::step_column) return captions_.step;
        if (column == duration_column) return captions_.duration;
        return captions_.output + " " + std::to_string(output_of_column(column));
    }
    const int step = step_of_row(row);
    if (step == 0) return {};
    if (column == sequence_grid::step_column) return sequence_grid::step_number_text(step);
    if (column == duration_column) return duration_text(scale, block_.duration_code(step));
    return level_text(block_.level(output_of_column(column), step));
}

CellShade OutputSequenceGrid::cell_shade(int row, int column) const {
    if (!is_step_cell(row, column)) return CellShade::header;
    // in_loop compares against the stored loop fields, not normalised ones.
    return block_.in_loop(step_of_row(row)) ? CellShade::inside_loop : CellShade::outside_loop;
}

CellEditor OutputSequenceGrid::cell_editor(int row, int column) const {
    return is_step_cell(row, column) ? CellEditor::list : CellEditor::none;
}

const std::vector<std::string>& OutputSequenceGrid::list_entries(int column) const {
    if (column == duration_column) return duration_list(scale);
    if (column >= first_output_column && column < column_count()) return level_list();
    return no_entries;
}

std::optional<int> OutputSequenceGrid::list_position(int row, int column) const {
    if (!is_step_cell(row, column)) return std::nullopt;
    const int step = step_of_row(row);
    if (column == duration_column) return duration_list_position(scale, block_.duration_code(step));
    const int level = block_.level(output_of_column(column), step);
    // A damaged byte above the highest level code has no list entry, so nothing is selected.
    if (level > max_level_code) return std::nullopt;
    return level;
}

bool OutputSequenceGrid::choose_list_entry(int row, int column, int position) {
    if (!is_step_cell(row, column)) return false;
    const int step = step_of_row(row);
    if (column == duration_column) {
        const auto code = duration_code_at(scale, position);
        if (!code) return false;
        block_.set_duration_code(step, *code);
        return true;
    }
    // For levels the list position is the level code itself, matching list_position. Position 18
    // stores code 18, which is 36% duty.
    if (position < 0 || position > max_level_code) return false;
    block_.set_level(output_of_column(column), step, position);
    return true;
}

bool OutputSequenceGrid::set_cell_text(int row, int column, std::string_view text) {
    if (!is_step_cell(row, column)) return false;
    const int step = step_of_row(row);
    if (column == duration_column) {
        const auto code = duration_code_of_text(scale, text);
        if (!code) return false;
        block_.set_duration_code(step, *code);
        return true;
    }
    const auto level = level_code_of_text(text);
    if (!level) return false;
    block_.set_level(output_of_column(column), step, *level);
    return true;
}

// A row without a step gives step 0, which delete_step refuses.
bool OutputSequenceGrid::delete_step_at(int row) { return delete_step(block_, step_of_row(row)); }

bool OutputSequenceGrid::insert_step_at(int row) { return insert_step(block_, step_of_row(row)); }

bool OutputSequenceGrid::copy_output_of_column(int column, int target_output) {
    const int source = output_of_column(column);
    // Columns 0 and 1 give source 0 and are refused here, and copy_output checks the target range.
    if (source == 0) return false;
    return copy_output(block_, source, target_output);
}

}  // namespace orbelle
