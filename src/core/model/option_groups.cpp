/*
 * Keeps one row per option group with its control name and button count, and finds a group either
 * by its enum value or by its control name. Lookup by enum indexes the table directly, which a
 * compile-time check makes valid.
 */
#include "core/model/option_groups.h"

namespace orbelle {
namespace {

constexpr std::array<OptionGroupInfo, option_group_count> table{{
    {OptionGroup::prop2, "opt_prop2", 2},
    {OptionGroup::servo1_sound, "opt_servo1", 2},
    {OptionGroup::servo2_sound, "opt_servo2", 2},
    {OptionGroup::ir_servo1_sound, "opt_ir_servo1", 2},
    {OptionGroup::ir_servo2_sound, "opt_ir_servo2", 2},
    {OptionGroup::servo3_sound, "opt_servo3", 2},
    {OptionGroup::servo4_sound, "opt_servo4", 2},
    {OptionGroup::servo1_seq, "opt_servo1_seq", 2},
    {OptionGroup::servo2_seq, "opt_servo2_seq", 2},
    {OptionGroup::twb_motor, "opt_twb_motor", 4},
    {OptionGroup::zufallsound, "opt_zufallsound", 2},
    {OptionGroup::neutralstellung, "opt_neutralstellung", 6},
}};

// Row i must describe the group whose value is i, so option_group can index the array instead of
// searching; a row out of order stops the build.
constexpr bool in_enum_order() {
    for (int i = 0; i < option_group_count; ++i)
        if (static_cast<int>(table[static_cast<std::size_t>(i)].group) != i) return false;
    return true;
}
static_assert(in_enum_order(), "option group rows must follow the order of OptionGroup");

}  // namespace

const std::array<OptionGroupInfo, option_group_count> option_groups = table;

const OptionGroupInfo& option_group(OptionGroup group) { return option_groups[static_cast<std::size_t>(group)]; }

// Searches for an exact control name, so a name missing from the table, such as the copy
// opt_servo1_s, gives nullopt.
std::optional<OptionGroup> find_option_group(std::string_view control) {
    for (const OptionGroupInfo& info : option_groups)
        if (info.control == control) return info.group;
    return std::nullopt;
}

}  // namespace orbelle
