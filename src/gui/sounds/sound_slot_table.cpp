/*
 * Maps the five sound pages to their slot numbers in row order and builds each slot's row
 * description from text-table entries through a TextLookup. The page table is built once, on the
 * first call of pages(), and is shared by sound_page_slots, the scroll maximum and the reverse
 * lookup sound_page_of_slot. Row labels are computed afresh on each call from slot ranges; each
 * ends in a colon, which sound_row_name strips.
 */
#include "gui/sounds/sound_slot_table.h"

#include <array>

#include "core/curves/stage_curve.h"

namespace orbelle::gui {

namespace {

// Both ends are included, and first > last gives an empty list; for example, range(10, 15) yields
// the six slots 10..15.
std::vector<int> range(int first, int last) {
    std::vector<int> slots;
    for (int s = first; s <= last; ++s) slots.push_back(s);
    return slots;
}

// Parts are appended in the order given and duplicates are kept, so a page's row order is the
// order of its parts.
std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A function-local static, built once on first use; index 0 holds page 1. Page 1 has 25 + 10 + 17
// + 8 = 60 rows, page 3 has 34 + 4 + 4 + 4 + 5 = 51 rows, and page 5 has 30 rows.
const std::array<std::vector<int>, sound_page_count>& pages() {
    static const std::array<std::vector<int>, sound_page_count> table{
        joined({{1, 2, 3, 35, 36, 4, 5, 6, 7, 8, 21, 24, 27, 30, 33, 20, 23, 26, 29, 32, 22, 25, 28, 31, 34},
                range(37, 46),
                {65, 66, 51, 54, 57, 60, 63, 50, 53, 56, 59, 62, 52, 55, 58, 61, 64},
                range(67, 74)}),
        range(10, 15),
        joined({range(100, 133), range(80, 83), range(76, 79), range(84, 87), {75, 99, 98, 88, 89}}),
        range(90, 97),
        range(134, 163),
    };
    return table;
}

// The trailing space separates the stage name from the text that follows it.
std::string stage_prefix(int n, const TextLookup& text) { return stage_name(n, text) + " "; }

// " FG1 --> FG2" .. " FG4 <-- FG5" for the shift sounds 37..44 (and 67..74).
std::string stage_pair(int index, const TextLookup& text) {
    // Two indices share each pair of stages. Index 4 gives low 3 and "-->" (stage 3 to 4); index 5
    // gives low 3 and "<--"; index 7 gives low 4, so stage 5 is the highest named.
    const int low = index / 2 + 1;
    return " " + stage_name(low, text) + (index % 2 == 0 ? " --> " : " <-- ") + stage_name(low + 1, text);
}

// Text-table ids passed to the lookup; the labels below also pass bare ids straight to it.
constexpr int text_gear_change = 152;
constexpr int text_reverse = 409;
constexpr int text_additional = 125;
constexpr int text_servo = 373;
constexpr int text_ir_servo = 404;
constexpr int text_leaving_rest = 386;
constexpr int text_back_to_rest = 387;
constexpr int text_random = 113;
constexpr int text_title = 490;

}  // namespace

// A page outside 1..5 gets a reference to a static empty vector, so callers may keep the returned
// reference for any page.
const std::vector<int>& sound_page_slots(int page) {
    static const std::vector<int> none;
    if (page < 1 || page > sound_page_count) return none;
    return pages()[static_cast<std::size_t>(page - 1)];
}

// Page 1 with 60 rows gives 60 - 22 = 38; page 2 with 6 rows gives 0.
int sound_page_scroll_maximum(int page) {
    const int rows = static_cast<int>(sound_page_slots(page).size());
    return rows > sound_rows_visible ? rows - sound_rows_visible : 0;
}

// A linear scan over all pages; the first page listing the slot wins.
int sound_page_of_slot(int slot) {
    for (int page = 1; page <= sound_page_count; ++page)
        for (int s : sound_page_slots(page))
            if (s == slot) return page;
    return 0;
}

// The singles table is searched before the ranges, so its slots take their text ids directly.
std::string sound_row_label(int slot, const TextLookup& text) {
    const auto t = [&text](int id) { return text(id); };
    struct Single {
        int slot, text;
    };
    static constexpr Single singles[] = {{1, 167}, {2, 334},  {3, 168},  {35, 169}, {36, 170},
                                         {4, 171}, {5, 172},  {6, 173},  {7, 369},  {8, 370},
                                         {75, 596}, {88, 374}, {89, 375}, {98, 496}, {99, 597}};
    for (const Single& single : singles)
        if (single.slot == slot) return t(single.text) + ":";
    if (slot >= 20 && slot <= 34) {
        const int i = slot - 20;
        // Three rows per stage: slot 26 gives i = 6, so stage 3 with text 174 + 0.
        return stage_prefix(i / 3 + 1, text) + t(174 + i % 3) + ":";
    }
    if (slot >= 37 && slot <= 44) return t(text_gear_change) + stage_pair(slot - 37, text) + ":";
    if (slot == 45) return t(621);
    if (slot == 46) return t(622);
    // The reverse text is appended after the base text and before the colon.
    if (slot == 65 || slot == 66) return t(slot == 65 ? 169 : 170) + t(text_reverse) + ":";
    if (slot >= 50 && slot <= 64) {
        const int i = slot - 50;
        // The same pattern as slots 20..34, offset by 30: slot 58 gives i = 8, so stage 3 with
        // text 174 + 2, then the reverse text.
        return stage_prefix(i / 3 + 1, text) + t(174 + i % 3) + t(text_reverse) + ":";
    }
    if (slot >= 67 && slot <= 74) return t(text_gear_change) + stage_pair(slot - 67, text) + t(text_reverse) + ":";
    if (slot >= 10 && slot <= 15) {
        static constexpr int second[] = {556, 168, 569, 557, 570, 171};
        // The slot's offset from 10 selects its text id, and " 2" is appended.
        return t(second[slot - 10]) + " 2:";
    }
    if (slot >= 100 && slot <= 105) {
        const int i = slot - 100;
        // Slots 100..102 are group " 1 " and 103..105 are group " 2 "; i % 3 picks text 177..179.
        // For example, slot 104 gives " 2 " and text 178.
        return t(text_additional) + (i < 3 ? " 1 " : " 2 ") + t(177 + i % 3) + ":";
    }
    // Numbering continues from 3: slot 106 is "3" and slot 133 is "30".
    if (slot >= 106 && slot <= 133) return t(text_additional) + " " + std::to_string(slot - 103) + ":";
    if (slot >= 76 && slot <= 83) {
        // 80, 81 servo 1; 82, 83 servo 2; 76, 77 servo 3; 78, 79 servo 4.
        const int servo = slot >= 80 ? (slot - 80) / 2 + 1 : (slot - 76) / 2 + 3;
        // Even slots take the leaving-rest text and odd slots the back-to-rest text. For example,
        // slot 77 gives (77 - 76) / 2 + 3 = servo 3 back to rest, and slot 82 gives servo 2
        // leaving rest.
        return t(text_servo) + " " + std::to_string(servo) + " " +
               t(slot % 2 == 0 ? text_leaving_rest : text_back_to_rest) + ":";
    }
    // Slots 84 and 85 are group " 1 ", 86 and 87 are group " 2 "; even slots leave rest.
    if (slot >= 84 && slot <= 87)
        return t(text_ir_servo) + (slot <= 85 ? " 1 " : " 2 ") +
               t(slot % 2 == 0 ? text_leaving_rest : text_back_to_rest) + ":";
    // Slots 90..97 are numbered 1..8.
    if (slot >= 90 && slot <= 97) return t(text_random) + " " + std::to_string(slot - 89) + ":";
    // Slots 134..163 are numbered 1..30, with no space between the text and the number.
    if (slot >= 134 && slot <= 163) return t(text_title) + std::to_string(slot - 133) + ":";
    // Any slot not matched above gets an empty label.
    return {};
}

std::string sound_row_name(int slot, const TextLookup& text) {
    std::string label = sound_row_label(slot, text);
    // An empty label stays empty instead of losing a character.
    if (!label.empty()) label.pop_back();
    return label;
}

bool shows_mode_options(int slot) {
    // True for 75..87, 99 and 106..133; false for 88, 89, 98 and 100..105, among others.
    return (slot >= 75 && slot <= 87) || slot == 99 || (slot >= 106 && slot <= 133);
}

}  // namespace orbelle::gui
