#pragma once
// The project copy on the card: the folder "backup" in the card's root with a
// copy of every sound file, its own sounds.cfg recording which versions it
// holds, and the project file with bare sound names.
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/model/project.h"
#include "core/project/project_writer.h"

namespace orbelle {

namespace backup_state {
inline constexpr int folder = 300;
inline constexpr int reading_sound_table = 301;
inline constexpr int copying_sounds = 302;
inline constexpr int writing_sound_table = 303;
inline constexpr int writing_project = 304;
inline constexpr int done = 305;
}  // namespace backup_state

// The line of a slot in a sounds.cfg: the file's date-and-time text, the
// samples and the volume, joined by single blanks.
std::string sound_table_line(const SoundSlot& slot);

// Name of the project file in the backup folder for a project never saved.
inline constexpr const char* unsaved_backup_name = "Projekt.zor";

struct BackupResult {
    bool ok = false;
    int state_code = 0;
    int sounds_copied = 0;
    std::optional<OperationError> error;
};

// Writes the backup folder on the card mounted at `card_folder`. Sounds whose
// line in the backup's sounds.cfg is unchanged are not copied again; with
// `quick_card_write` the backup's sounds.cfg stays as it is. The project file
// is written before older project files of the folder are removed, so a failed
// backup never leaves the folder without a project. `changed_slots` are copied
// whatever their line says (the card write found their content changed).
BackupResult project_backup(const Project& project, const ProjectFileState& state, const std::string& card_folder,
                            bool quick_card_write, Interaction& ui, const ProjectWriteSettings& settings,
                            const std::vector<int>& changed_slots = {});

}  // namespace orbelle
