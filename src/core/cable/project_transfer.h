#pragma once
// The whole cable transfer of a project, as the window's transfer command and
// `orbelle-cli send` run it on an open session: the sounds are checked first
// (a refusal stops everything, as in the card write), then the configuration
// goes, then the sounds. A transfer that stops says what went and what did not.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/cable/cable_session.h"
#include "core/model/project.h"

namespace orbelle::cable {

struct ProjectTransferOptions {
    std::string project_folder;  // where bare sound names are looked up
    std::string record_path;     // see CableSoundTarget
    bool sounds = true;          // false: the configuration alone
    bool blocks = false;         // the configuration in five blocks
    // The window's "sounds changed since loading": the configuration alone is
    // refused then; with the sounds it goes, and both match afterwards.
    bool sounds_changed = false;
    // Missing or refused sounds are left out (their slots sent empty, one
    // status line each) instead of stopping the transfer.
    bool skip_unusable_sounds = false;
    bool report_missing_sounds = true;
    char decimal_separator = ',';
    // Runs after the sounds passed and before the configuration goes (the
    // window's firmware update); false stops the transfer, its message is out.
    std::function<bool()> before_sending;
};

struct ProjectTransferResult {
    bool ok = false;
    // The project's slots as the check left them: what the module now holds.
    std::array<SoundSlot, sound_slot_count> checked_slots{};
    bool sounds_checked = false;
    std::vector<int> left_out;
    std::map<int, std::string> field_resets;  // as after a card write
    std::string stop_report;  // what went and what did not, when it stopped
    // Stopped by the session's cancel at a part or file boundary: what went is
    // whole on the module, and the status line says what did not go.
    bool cancelled = false;
};

ProjectTransferResult transfer_project(CableSession& session, const Project& project,
                                       const ProjectTransferOptions& options);

}  // namespace orbelle::cable
