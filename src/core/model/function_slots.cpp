#include "core/model/function_slots.h"

namespace orbelle {

std::optional<MemoryBox> memory_box(int slot) {
    if (slot >= switch_input_first_slot && slot < switch_input_first_slot + switch_input_count)
        return MemoryBox{"chk_input_memory", slot - switch_input_first_slot};
    if (slot >= varnik1_first_slot && slot < varnik1_first_slot + varnik_slot_count)
        return MemoryBox{"chk_varnik_memory", slot - varnik1_first_slot};
    if (slot >= varnik2_first_slot && slot < varnik2_first_slot + varnik_slot_count)
        return MemoryBox{"chk_varnik2_memory", slot - varnik2_first_slot};
    return std::nullopt;
}

bool memory_not_offered(int code) {
    return code == 45 || code == 46 || code == 69 || code == 70 || (code >= 73 && code <= 78);
}

}  // namespace orbelle
