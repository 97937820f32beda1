/*
 * Keeps servo sequence k in the project and presents it as a grid. The step count, once-or-loop
 * option, extended-travel flag and sound option live in project fields, options and flags. Each
 * step's position and time are texts in project.servo_sequences. Fixed pick lists of position and
 * time texts map back to list indices by value, rounded and clamped. ServoSequenceGrid holds a
 * pointer to the project and reads and writes those texts on every call, so its rows follow any
 * change to the step count or travel flag.
 */
#include "core/sequences/servo_sequence.h"

#include "core/model/rules.h"

#include <algorithm>
#include <stdexcept>

#include "core/sequences/sequence_layout.h"
#include "core/text/numbers.h"

namespace orbelle {
namespace {

std::size_t index_of(int k) {
    // Every accessor goes through this, so an out-of-range k throws std::out_of_range instead of
    // indexing past the tables.
    if (k < 1 || k > servo_sequence_count) throw std::out_of_range("servo sequence " + std::to_string(k));
    return static_cast<std::size_t>(k - 1);
}

// Used in the grid's initialiser list, so a grid with a bad k is never constructed.
int checked_sequence(int k) {
    index_of(k);
    return k;
}

const ServoSequenceInfo& info(int k) { return servo_sequences[index_of(k)]; }
// Servo sequence k runs on the module's servo output k and shares its options.
const ServoInfo& servo_of(int k) { return servos[index_of(k)]; }

constexpr int narrow_first_position = 100;  // 1,000 ms in 0,010 ms steps
constexpr int narrow_last_position = 200;
constexpr int wide_first_position = 70;  // 0,700 ms
constexpr int wide_last_position = 230;

// Entry i is i hundredths of a millisecond, so 150 gives "1,500 ms". The narrow list has 101
// entries (100..200) and the wide one 161 (70..230).
std::vector<std::string> make_position_list(int first, int last) {
    std::vector<std::string> list;
    for (int i = first; i <= last; ++i)
        list.push_back(format_number(i / 100.0, "0.000", sequence_decimal_separator) + " ms");
    return list;
}

// Entry i is i tenths of a second, starting at 1, so list index 0 is "0,1 s".
std::vector<std::string> make_time_list() {
    std::vector<std::string> list;
    for (int i = 1; i <= max_servo_time_code; ++i)
        list.push_back(format_number(i / 10.0, "0.0", sequence_decimal_separator) + " s");
    return list;
}

int limited_position(double value, std::size_t entries) {
    // Rounding is half to even, so 2.5 gives entry 2. The clamp makes any value below or above the
    // list pick the first or last entry.
    const std::int64_t position = round_half_even(value);
    return static_cast<int>(std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(entries) - 1));
}

}  // namespace

std::int64_t servo_position_code(std::string_view position_text) {
    // The text in milliseconds is first rounded to whole microseconds, and then scaled to servo
    // units and rounded again.
    const std::int64_t microseconds = round_half_even(decimal_value(position_text) * 1000);
    return round_half_even(static_cast<double>(microseconds) * servo_units_per_microsecond);
}

// The code is the value in tenths of a second; a text worth 0.5 gives 5.
std::int64_t servo_time_code(std::string_view time_text) { return round_half_even(decimal_value(time_text) * 10); }

const std::vector<std::string>& servo_position_list(bool extended_travel) {
    // Both lists are built once, on the first call, and live for the rest of the program, so
    // callers may keep the returned reference.
    static const std::vector<std::string> narrow = make_position_list(narrow_first_position, narrow_last_position);
    static const std::vector<std::string> wide = make_position_list(wide_first_position, wide_last_position);
    return extended_travel ? wide : narrow;
}

int servo_position_list_position(std::string_view position_text, bool extended_travel) {
    const int first = extended_travel ? wide_first_position : narrow_first_position;
    // For example, "1,500 ms" gives 150 - 100 = 50 in the narrow list and 150 - 70 = 80 in the
    // wide one. Both are the entry "1,500 ms".
    return limited_position(100 * decimal_value(position_text) - first, servo_position_list(extended_travel).size());
}

const std::vector<std::string>& servo_time_list() {
    static const std::vector<std::string> list = make_time_list();
    return list;
}

int servo_time_list_position(std::string_view time_text) {
    // For example, "0,1 s" gives 10 * 0.1 - 1 = 0, the first entry.
    return limited_position(10 * decimal_value(time_text) - 1, servo_time_list().size());
}

int servo_step_count(const Project& project, int k) {
    const std::int64_t steps = leading_number(project.field(info(k).steps_cv));
    // Whatever text the field holds, the count is clamped to 1..servo_sequence_steps.
    return static_cast<int>(std::clamp<std::int64_t>(steps, 1, servo_sequence_steps));
}

bool set_servo_step_count(Project& project, int k, int steps) {
    // Counts outside 1..servo_sequence_steps are refused and leave the field unchanged.
    if (steps < 1 || steps > servo_sequence_steps) return false;
    project.set_field(info(k).steps_cv, std::to_string(steps));
    return true;
}

// Option value 0 means play once; any other value loops.
bool servo_sequence_plays_once(const Project& project, int k) { return project.option(info(k).loop) == 0; }

void set_servo_sequence_plays_once(Project& project, int k, bool once) { project.set_option(info(k).loop, once ? 0 : 1); }

bool servo_sequence_extended_travel(const Project& project, int k) { return project.flag(servo_of(k).extended_travel); }

// Through the box's rule: unticking it brings the servo's positions back into
// the normal travel, whoever unticks it (the page or an imported file).
void set_servo_sequence_extended_travel(Project& project, int k, bool on) {
    set_flag_with_rules(project, servo_of(k).extended_travel, on);
}

bool servo_sequence_sound_on_movement(const Project& project, int k) {
    // Inverted like the loop option: option value 0 means sound on movement.
    return project.option(servo_of(k).sound_option) == 0;
}

void set_servo_sequence_sound_on_movement(Project& project, int k, bool on) {
    project.set_option(servo_of(k).sound_option, on ? 0 : 1);
}

const ServoSequence& servo_sequence(const Project& project, int k) { return project.servo_sequences[index_of(k)]; }

ServoSequence& servo_sequence(Project& project, int k) { return project.servo_sequences[index_of(k)]; }

bool delete_servo_step(Project& project, int k, int step) {
    const int n = servo_step_count(project, k);
    if (step < 1 || step > n) return false;
    ServoSequence& sequence = servo_sequence(project, k);
    // Each later step moves down one place. The texts of the old last step stay in their slot
    // beyond the new count. For example, with 4 steps, deleting step 2 moves 3 to 2 and 4 to 3 and
    // sets the count to 3.
    for (int s = step; s < n; ++s) {
        const auto to = static_cast<std::size_t>(s - 1);
        sequence.positions[to] = sequence.positions[to + 1];
        sequence.times[to] = sequence.times[to + 1];
    }
    // The count never drops below 1. Deleting the only step still returns true but changes
    // nothing.
    if (n > 1) set_servo_step_count(project, k, n - 1);
    return true;
}

bool insert_servo_step(Project& project, int k, int step) {
    const int n = servo_step_count(project, k);
    if (step < 1 || step > n) return false;
    ServoSequence& sequence = servo_sequence(project, k);
    // Steps from `step` up move one place higher, working from the top so nothing is overwritten
    // before it is copied. The step at `step` keeps its texts, so the new step starts as a copy of
    // it. At the full count, the loop starts one below the top, so the last step's texts are lost
    // and the count stays.
    for (int s = std::min(n, servo_sequence_steps - 1); s >= step; --s) {
        const auto from = static_cast<std::size_t>(s - 1);
        sequence.positions[from + 1] = sequence.positions[from];
        sequence.times[from + 1] = sequence.times[from];
    }
    if (n < servo_sequence_steps) set_servo_step_count(project, k, n + 1);
    return true;
}

// ---- grid ----------------------------------------------------------------------

ServoSequenceGrid::ServoSequenceGrid(Project& project, int k, SequenceCaptions captions)
    : project_(&project), k_(checked_sequence(k)), captions_(std::move(captions)) {}

// Two extra rows: the header row and the hidden row.
int ServoSequenceGrid::row_count() const { return servo_step_count(*project_, k_) + 2; }

int ServoSequenceGrid::step_of_row(int row) const {
    return sequence_grid::step_of_row(row, servo_step_count(*project_, k_));
}

int ServoSequenceGrid::column_width(int column) const {
    // Columns outside the grid have width 0 instead of indexing past the width table.
    if (column < 0 || column >= columns) return 0;
    return column_widths_twips[column];
}

bool ServoSequenceGrid::is_step_cell(int row, int column) const {
    // Only the position and time cells of rows 2..N+1 can be edited. Headers, step numbers and the
    // hidden row cannot.
    return step_of_row(row) != 0 && (column == position_column || column == time_column);
}

// Returns a reference into the project's texts, so assigning to it changes the project. step must
// lie in 1..N, which callers ensure through is_step_cell.
std::string& ServoSequenceGrid::text_of(int step, int column) const {
    ServoSequence& sequence = servo_sequence(*project_, k_);
    const auto index = static_cast<std::size_t>(step - 1);
    return column == position_column ? sequence.positions[index] : sequence.times[index];
}

std::string ServoSequenceGrid::cell_text(int row, int column) const {
    if (column < 0 || column >= columns) return {};
    if (row == sequence_grid::header_row) {
        if (column == sequence_grid::step_column) return captions_.step;
        // Any other column in the header row is the time column and takes the duration caption.
        return column == position_column ? captions_.position : captions_.duration;
    }
    const int step = step_of_row(row);
    // The hidden row and rows past the step count show nothing.
    if (step == 0) return {};
    if (column == sequence_grid::step_column) return sequence_grid::step_number_text(step);
    return text_of(step, column);
}

CellEditor ServoSequenceGrid::cell_editor(int row, int column) const {
    return is_step_cell(row, column) ? CellEditor::list : CellEditor::none;
}

const std::vector<std::string>& ServoSequenceGrid::list_entries(int column) const {
    static const std::vector<std::string> none;
    // The position list follows the current extended-travel flag, so it is chosen again on each
    // call. Other columns get a shared empty list.
    if (column == position_column) return servo_position_list(servo_sequence_extended_travel(*project_, k_));
    if (column == time_column) return servo_time_list();
    return none;
}

std::optional<int> ServoSequenceGrid::list_position(int row, int column) const {
    if (!is_step_cell(row, column)) return std::nullopt;
    const std::string& text = text_of(step_of_row(row), column);
    // A text that is not exactly in the list still maps to the nearest entry, clamped to the
    // list's ends.
    if (column == position_column)
        return servo_position_list_position(text, servo_sequence_extended_travel(*project_, k_));
    return servo_time_list_position(text);
}

bool ServoSequenceGrid::choose_list_entry(int row, int column, int position) {
    if (!is_step_cell(row, column)) return false;
    const auto& entries = list_entries(column);
    // A position outside the list is refused and leaves the text unchanged.
    if (position < 0 || position >= static_cast<int>(entries.size())) return false;
    text_of(step_of_row(row), column) = entries[static_cast<std::size_t>(position)];
    return true;
}

bool ServoSequenceGrid::set_cell_text(int row, int column, std::string_view text) {
    if (!is_step_cell(row, column)) return false;
    // Any text is stored without matching it against the lists. list_position later maps it to the
    // nearest entry.
    text_of(step_of_row(row), column) = std::string(text);
    return true;
}

// Rows that are not step rows give step 0, which delete_servo_step and insert_servo_step refuse.
bool ServoSequenceGrid::delete_step_at(int row) { return delete_servo_step(*project_, k_, step_of_row(row)); }

bool ServoSequenceGrid::insert_step_at(int row) { return insert_servo_step(*project_, k_, step_of_row(row)); }

}  // namespace orbelle
