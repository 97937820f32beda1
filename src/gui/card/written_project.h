#pragma once
// After a card write or a cable transfer the window's project shows what went
// out: the slots as the sound check left them (missing and refused files
// dropped) and the boundary fields of unused gears as the build reset them.
#include <array>
#include <map>
#include <string>

#include "core/model/project.h"

namespace orbelle::gui {

class MainWindow;

void take_written_project(MainWindow& window, const std::array<SoundSlot, sound_slot_count>& checked_slots,
                          const std::map<int, std::string>& field_resets);

}  // namespace orbelle::gui
