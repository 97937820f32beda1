/*
 * Holds the constant table of stored drop-down lists, one row per ListControl, with lookups in
 * both directions. list_info indexes the table directly, which depends on the compile-time check
 * that row i describes enum value i. find_list scans the rows for a control name and array index.
 */
#include "core/model/list_controls.h"

namespace orbelle {
namespace {

using L = ListControl;

// Channel lists hold "-" and Prop #1..#10; bus lists "-" and bus channels 1..16.
constexpr std::array<ListInfo, list_control_count> table{{
    {L::fg_vw, "cmb_fg_vw", 0, 14, 5},
    {L::fg_rw, "cmb_fg_rw", 0, 15, 5},
    {L::fahrsound_2, "cmb_fahrsound_2", 0, 95, 11},
    {L::lichtflackern, "cmb_lichtflackern", 0, 209, 4},
    {L::lautstaerkereduzierung, "cmb_lautstaerkereduzierung", 0, 211, 7},
    {L::prop_volume, "cmb_prop_volume", 0, 216, 11},
    {L::servo_direkt_ir1, "cmb_servo_direkt", 0, 344, 11},
    {L::servo_direkt_ir2, "cmb_servo_direkt", 1, 345, 11},
    {L::servo_direkt_1, "cmb_servo_direkt", 2, 322, 11},
    {L::servo_direkt_2, "cmb_servo_direkt", 3, 323, 11},
    {L::twb_motor_channel, "cmb_twb_motor", 0, 693, 11},
    {L::twb_pump_channel, "cmb_twb_motor", 1, 694, 11},
    {L::varnik_typ, "cmb_varnik_typ", 0, 90, 14},
    {L::varnik2_typ, "cmb_varnik2_typ", 0, 400, 14},
    {L::lichtschalter_up, "cmb_lichtschalter", 0, 726, 7},
    {L::lichtschalter_down, "cmb_lichtschalter", 1, 727, 5},
    {L::sbus_1, "cmb_sbus", 0, 750, 17},
    {L::sbus_2, "cmb_sbus", 1, 751, 17},
    {L::sbus_3, "cmb_sbus", 2, 752, 17},
    {L::sbus_4, "cmb_sbus", 3, 753, 17},
    {L::sbus_5, "cmb_sbus", 4, 754, 17},
    {L::sbus_6, "cmb_sbus", 5, 755, 17},
    {L::sbus_7, "cmb_sbus", 6, 756, 17},
    {L::sbus_8, "cmb_sbus", 7, 757, 17},
    {L::sbus_9, "cmb_sbus", 8, 758, 17},
    {L::sbus_10, "cmb_sbus", 9, 759, 17},
}};

// Evaluated at compile time. It returns false at the first row whose `list` differs from its
// position.
constexpr bool in_enum_order() {
    for (int i = 0; i < list_control_count; ++i)
        if (static_cast<int>(table[static_cast<std::size_t>(i)].list) != i) return false;
    return true;
}
// A new ListControl value with no row at the same position fails this check. So does a missing
// row, because it would be default-filled with value 0.
static_assert(in_enum_order(), "list rows must follow the order of ListControl");

}  // namespace

// The header's extern array is initialized from the private constexpr table that passed the order
// check.
const std::array<ListInfo, list_control_count> list_controls = table;

// Precondition: `list` must be below ListControl::count, because there is no bounds check.
const ListInfo& list_info(ListControl list) { return list_controls[static_cast<std::size_t>(list)]; }

// Linear scan that returns the first match. Example: ("cmb_sbus", 3) gives sbus_4. A known name
// with an unknown index, such as ("cmb_twb_motor", 2), gives nullopt.
std::optional<ListControl> find_list(std::string_view control, int index) {
    for (const ListInfo& info : list_controls)
        if (info.control == control && info.index == index) return info.list;
    return std::nullopt;
}

}  // namespace orbelle
