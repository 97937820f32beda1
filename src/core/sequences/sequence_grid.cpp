/*
 * Formats the step number shown in column 0 of the step grids, two digits with a leading zero.
 */
#include "core/sequences/sequence_grid.h"

#include "core/text/numbers.h"

namespace orbelle::sequence_grid {

std::string step_number_text(int step) { return format_number(step, "00", ','); }

}  // namespace orbelle::sequence_grid
