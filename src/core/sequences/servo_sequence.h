#pragma once
// Servo sequences 1 and 2: up to 10 steps, each a position text in milliseconds
// ("1,500 ms") and a time text in seconds ("0,1 s") to reach it. The texts live
// in Project::servo_sequences; the step count is field 401 / 402; "Einmal" /
// "Schleife", the extended travel and the sound option belong to servo 1 / 2.
//
// The functions taking a sequence number k expect 1 or 2 and throw
// std::out_of_range otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/project.h"
#include "core/sequences/sequence_captions.h"
#include "core/sequences/sequence_grid.h"

namespace orbelle {

inline constexpr int servo_sequence_count = 2;

// ---- codes of the configuration image (CV401..469) ------------------------------

// Position code: the milliseconds × 1000 rounded to whole microseconds, then
// × 1.238 rounded (halves to even). "1,500 ms" gives 1857. Not limited here.
std::int64_t servo_position_code(std::string_view position_text);
// Time code: seconds × 10 rounded (halves to even). "0,1 s" gives 1, "25,5 s" 255.
// Not limited here: a code above 255 cannot be stored (the image build refuses it).
std::int64_t servo_time_code(std::string_view time_text);
inline constexpr int max_servo_time_code = 255;

// ---- texts and in-cell lists ----------------------------------------------------

// "0,700 ms" .. "2,300 ms" (161 entries) with extended travel, otherwise
// "1,000 ms" .. "2,000 ms" (101 entries), in 0,010 ms steps.
const std::vector<std::string>& servo_position_list(bool extended_travel);
// Entry of a position text: 100 t − 70 (extended) or 100 t − 100, limited to the list.
int servo_position_list_position(std::string_view position_text, bool extended_travel);
// "0,1 s" .. "25,5 s" (255 entries).
const std::vector<std::string>& servo_time_list();
// Entry of a time text: 10 t − 1, limited to the list.
int servo_time_list_position(std::string_view time_text);

inline constexpr const char* default_servo_position_text = "1,500 ms";
inline constexpr const char* default_servo_time_text = "0,1 s";

// ---- the sequence's settings in the project -------------------------------------

// Field 401 / 402 read as a whole number and limited to 1..10.
int servo_step_count(const Project& project, int k);
// Sets field 401 / 402; false, and nothing changed, unless 1..10.
bool set_servo_step_count(Project& project, int k, int steps);
// "Einmal" is selected (else "Schleife").
bool servo_sequence_plays_once(const Project& project, int k);
void set_servo_sequence_plays_once(Project& project, int k, bool once);
// "Erweiterter Servoweg (0,700 - 2,300ms)" of servo k.
bool servo_sequence_extended_travel(const Project& project, int k);
void set_servo_sequence_extended_travel(Project& project, int k, bool on);
// "Sound bei Servobewegung" is selected (else "Sound wenn nicht in Grundstellung").
bool servo_sequence_sound_on_movement(const Project& project, int k);
void set_servo_sequence_sound_on_movement(Project& project, int k, bool on);

const ServoSequence& servo_sequence(const Project& project, int k);
ServoSequence& servo_sequence(Project& project, int k);

// Deletes step `step` (1..N): later steps move up, the last keeps its texts, the
// count shrinks by one unless it is 1.
bool delete_servo_step(Project& project, int k, int step);
// Doubles step `step` (1..N): it and the later steps move down, a step pushed
// beyond 10 is lost, the count grows by one up to 10.
bool insert_servo_step(Project& project, int k, int step);

// ---- the grid --------------------------------------------------------------------

// N + 2 rows, 3 columns: step number, position, time. A view of the project.
class ServoSequenceGrid {
public:
    static constexpr int position_column = 1;
    static constexpr int time_column = 2;
    static constexpr int columns = 3;
    static constexpr int column_widths_twips[columns] = {600, 1100, 1100};
    static constexpr int list_width_twips = 1080;

    ServoSequenceGrid(Project& project, int k, SequenceCaptions captions);

    int sequence() const { return k_; }
    int row_count() const;
    int column_count() const { return columns; }
    int step_of_row(int row) const;
    int column_width(int column) const;

    // Header: text 429, text 383, text 433; step rows: "01", position, time.
    std::string cell_text(int row, int column) const;
    CellEditor cell_editor(int row, int column) const;

    // The position list follows the servo's extended travel.
    const std::vector<std::string>& list_entries(int column) const;
    std::optional<int> list_position(int row, int column) const;
    bool choose_list_entry(int row, int column, int position);
    // Stores the text as it is (the grid keeps texts); false outside step cells.
    bool set_cell_text(int row, int column, std::string_view text);

    bool delete_step_at(int row);
    bool insert_step_at(int row);

private:
    bool is_step_cell(int row, int column) const;
    std::string& text_of(int step, int column) const;

    Project* project_;
    int k_;
    SequenceCaptions captions_;
};

}  // namespace orbelle
