#pragma once
// The sound-slot table of the five sound pages: which slots each page shows in
// which row order, the description of each row, which rows offer the playing
// modes. Plain C++: the page builds its rows from these.
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"

namespace orbelle::gui {

inline constexpr int sound_page_count = 5;
inline constexpr int sound_rows_visible = 22;

// Slots of sound page p (1..5) in row order; empty for other pages.
const std::vector<int>& sound_page_slots(int page);
// Highest scroll position of a page: its rows beyond the 22 shown; 0 = no scroll bar.
int sound_page_scroll_maximum(int page);
// The page (1..5) that shows `slot`; 0 for the slots no page shows (9, 16..19, 47..49).
int sound_page_of_slot(int slot);

// Description label of a slot's row, e.g. "FG2 normal:".
std::string sound_row_label(int slot, const TextLookup& text);
// The description without its last character (the colon), as the hints quote it.
std::string sound_row_name(int slot, const TextLookup& text);

// Whether the row of `slot` shows the four mode options.
bool shows_mode_options(int slot);

}  // namespace orbelle::gui
