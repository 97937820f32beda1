#pragma once
// The texts of the text table that the sequence grids and files show. Taken
// from the table once, so the grids and file writers need no table of their own.
#include <string>

#include "core/lang/text_table.h"

namespace orbelle {

struct SequenceCaptions {
    std::string step;                   // text 429, column 0 header of every grid
    std::string duration;               // text 433
    std::string output;                 // text 51, "Ausgang" + " " + number heads an output column
    std::string function;               // text 607
    std::string switching;              // text 627, "Ein/Aus" column
    std::string off;                    // text 120
    std::string on;                     // text 121
    std::string position;               // text 383, servo position column
    std::string light_switch_position;  // text 616, "Stufe" + ": " + position
};

namespace sequence_text_ids {
inline constexpr int step = 429;
inline constexpr int duration = 433;
inline constexpr int output = 51;
inline constexpr int function = 607;
inline constexpr int switching = 627;
inline constexpr int off = 120;
inline constexpr int on = 121;
inline constexpr int position = 383;
inline constexpr int light_switch_position = 616;
}  // namespace sequence_text_ids

SequenceCaptions sequence_captions(const TextTable& texts);

}  // namespace orbelle
