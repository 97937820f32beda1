/*
 * Maps a function slot to its "Memory" checkbox, and decides which function codes get no Memory
 * box.
 */
#include "core/model/function_slots.h"

#include "core/model/function_codes.h"

namespace orbelle {

// Each range is half-open. Example: slot 8 gives chk_varnik_memory index 2, and slot 30 gives
// chk_varnik2_memory index 0. Slot 54 (DRQTS) and the slots after it give nullopt.
std::optional<MemoryBox> memory_box(int slot) {
    if (slot >= switch_input_first_slot && slot < switch_input_first_slot + switch_input_count)
        return MemoryBox{"chk_input_memory", slot - switch_input_first_slot};
    if (slot >= varnik1_first_slot && slot < varnik1_first_slot + varnik_slot_count)
        return MemoryBox{"chk_varnik_memory", slot - varnik1_first_slot};
    if (slot >= varnik2_first_slot && slot < varnik2_first_slot + varnik_slot_count)
        return MemoryBox{"chk_varnik2_memory", slot - varnik2_first_slot};
    return std::nullopt;
}

// A function that acts once per trigger has nothing to remember.
bool memory_not_offered(int code) { return acts_once_per_trigger(code); }

}  // namespace orbelle
