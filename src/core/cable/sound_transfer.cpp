#include "core/cable/sound_transfer.h"

#include "core/cable/cable_texts.h"

namespace orbelle::cable {

bool send_sounds(CableSession& session, const Project& project) {
    for (int k = 1; k <= sound_slot_count; ++k) {
        if (project.sound(k).file.empty()) continue;
        // The conversion to the module's format is not part of this build yet.
        session.ui().show(Message{{}, session.text(text_sounds_unavailable), MessageIcon::error});
        session.operation_failed = true;
        return false;
    }
    return true;
}

}  // namespace orbelle::cable
