/*
 * Copies the slots and field values a write actually used back into the window's project and
 * refreshes the views that show them. A slot counts as an edit only when the project had a file
 * there and the checked slot has none; a field counts when its value differs from the reset value.
 * The views are refreshed whether or not anything changed, and the document is marked edited last.
 */
#include "gui/card/written_project.h"

#include "gui/card/memory_display.h"
#include "gui/config/config_binder.h"
#include "gui/config/config_pages.h"
#include "gui/main_window.h"
#include "gui/sound_panel.h"

namespace orbelle::gui {

void take_written_project(MainWindow& window, const std::array<SoundSlot, sound_slot_count>& checked_slots,
                          const std::map<int, std::string>& field_resets) {
    Project& project = window.document().project();
    bool edited = false;
    // k runs 1-based as project.sound takes it, while the array is indexed from 0, hence k - 1.
    for (int k = 1; k <= sound_slot_count; ++k)
        if (project.sound(k).has_file() && !checked_slots[static_cast<std::size_t>(k - 1)].has_file()) edited = true;
    if (project.sound_slots != checked_slots) project.sound_slots = checked_slots;
    for (const auto& [field, value] : field_resets) {
        if (project.field(field) == value) continue;
        project.set_field(field, value);
        edited = true;
    }
    window.sound_panel()->refresh();
    // The binder is refreshed only when fields were reset, and only if the configuration pages
    // exist.
    if (!field_resets.empty())
        if (ConfigPages* pages = window.config_pages()) pages->binder().refresh();
    show_memory_use(window);
    if (edited) window.document().edited();
}

}  // namespace orbelle::gui
