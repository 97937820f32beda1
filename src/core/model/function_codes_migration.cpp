/*
 * Translates function codes and output-function values saved by older program versions into
 * today's numbering by adding fixed offsets to ranges of codes. Each version picks a constant
 * table of Shift ranges, and shift_of gives the offset of the range holding a code, or 0 if none
 * holds it. For output values only the low six bits (the list index) choose the offsets, and a
 * single version can collect offsets from several tables.
 */
#include "core/model/function_codes_migration.h"

#include <array>
#include <span>

namespace orbelle {
namespace {

// Codes first..last move up by `add`.
struct Shift {
    int first;
    int last;
    int add;
};

constexpr std::array up_to_100{Shift{21, 34, 10}, Shift{35, 37, 12}, Shift{38, 42, 13}, Shift{43, 43, 23},
                               Shift{44, 46, 25}, Shift{47, 47, 26}, Shift{48, 55, 31}, Shift{56, 62, 33}};
constexpr std::array versions_110_111{Shift{45, 47, 2}, Shift{48, 52, 3}, Shift{53, 62, 4}, Shift{63, 65, 6},
                                      Shift{66, 67, 7}, Shift{68, 69, 8}, Shift{70, 86, 9}};
constexpr std::array version_112{Shift{56, 65, 1}, Shift{66, 68, 3}, Shift{69, 70, 4}, Shift{71, 72, 5},
                                 Shift{73, 89, 6}};

// Versions 101..109 and those above 112 get an empty span, so their codes come back unchanged. Any
// version at or below 100, negatives included, uses the oldest table.
std::span<const Shift> function_shifts(int version) {
    if (version <= 100) return up_to_100;
    if (version == 110 || version == 111) return versions_110_111;
    if (version == 112) return version_112;
    return {};
}

// Ranges are checked in order and the first one holding `index` wins. For example, index 40 in
// up_to_100 falls in {38, 42, 13} and gives 13; an index outside every range gives 0.
int shift_of(std::span<const Shift> shifts, int index) {
    for (const auto& shift : shifts)
        if (index >= shift.first && index <= shift.last) return shift.add;
    return 0;
}

// The list of versions up to 1.00 (and, for its first 19 entries, 1.10).
constexpr std::array old_list{Shift{5, 13, 1}, Shift{14, 15, 3}, Shift{16, 17, 7}, Shift{18, 19, 8}};
constexpr std::array version_110_list{Shift{22, 33, 6}};
constexpr std::array versions_111_112_list{Shift{19, 20, 4}, Shift{21, 34, 5}};
constexpr std::array up_to_130_list{Shift{28, 39, 1}};
constexpr std::array before_150_list{Shift{41, 44, 1}};

}  // namespace

// Example: code 40 of version 100 becomes 40 + 13 = 53. Code 20 of version 100 is outside every
// range and stays 20.
int convert_funktion(int code, int version) { return code + shift_of(function_shifts(version), code); }

// Every check tests the original index, never the shifted one. Example: version 100, value 30:
// old_list has no range for 30, up_to_130_list adds 1 and before_150_list has none, so the result
// is 31.
int convert_ausgang(int value, int version) {
    // Every rule looks at the index of the stored value; the additions pile up.
    const int index = value & 63;
    int result = value;
    if (version <= 100) result += shift_of(old_list, index);
    if (version == 110) {
        // For version 110, indexes 20 and 21 are replaced outright by 64 and 128, which drops any
        // flag bits. Later rules still test index 20 or 21, but no range holds either.
        if (index == 20) result = 64;
        else if (index == 21) result = 128;
        else result += shift_of(old_list, index) + shift_of(version_110_list, index);
    }
    // Version 100 also passes the `<= 130` and `< 150` checks below, so the old-list offset is
    // added to theirs.
    if (version == 111 || version == 112) result += shift_of(versions_111_112_list, index);
    if (version <= 130) result += shift_of(up_to_130_list, index);
    if (version < 150) result += shift_of(before_150_list, index);
    return result;
}

}  // namespace orbelle
