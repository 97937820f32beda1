#pragma once
// Writing a project file (".zor"): every section and key in the module's
// order, Windows-1252 with CR LF, composed in memory and put in place in one
// atomic replacement, so a failed save never damages the file that was there.
#include <functional>
#include <optional>
#include <string>

#include "core/ini/ini_file.h"
#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/model/project.h"

namespace orbelle {

// The main window's record of where the project lives.
struct ProjectFileState {
    std::string project_file;   // full path of the project file; empty for a project never saved
    std::string projektordner;  // folder of project_file, with its trailing separator
    bool project_changed = false;
};

// State codes while the writer runs.
namespace write_state {
inline constexpr int scanning_sound_folders = 1;
inline constexpr int copy_question = 2;
inline constexpr int preparing = 3;
inline constexpr int prepared = 4;
inline constexpr int version_and_sounds = 5;
inline constexpr int first_configuration_keys = 6;
inline constexpr int after_multiswitch_codes = 7;
inline constexpr int drive_keys_and_output_sequences = 8;
inline constexpr int function_and_servo_sequences = 9;
inline constexpr int replacing = 10;
inline constexpr int closing = 11;
}  // namespace write_state

// What the writer needs besides the project.
struct ProjectWriteSettings {
    TextLookup text;                // texts of the messages
    char decimal_separator = ',';   // the user's regional decimal separator
};

// The file's contents for target path `target`. Sound files in the target's
// folder (and, for the backup copy, every sound file) are stored by bare name.
// `on_state` hears the state codes 5 .. 9 as the sections are composed.
IniFile compose_project_file(const Project& project, const std::string& target, bool backup,
                             char decimal_separator, const std::function<void(int)>& on_state = {});

enum class WriteOutcome {
    written,
    folder_not_writable,  // the write probe failed: the warning was shown, nothing written
    failed,               // a step failed: the error box was shown; the old file is untouched
};

struct ProjectWriteResult {
    WriteOutcome outcome = WriteOutcome::failed;
    int state_code = 0;
    std::optional<OperationError> error;
    int sounds_copied = 0;  // sound files copied into the project folder
    bool ok() const { return outcome == WriteOutcome::written; }
};

// Writes `project` to `target`. With backup false (a save by the user) the
// user may have sound files copied into the project's folder, which changes
// those slots' paths, and `state` is updated after a successful write; with
// backup true nothing of the project or the state changes.
ProjectWriteResult project_write(Project& project, ProjectFileState& state, const std::string& target, bool backup,
                                 Interaction& ui, const ProjectWriteSettings& settings);

// The write probe: a file can be created and removed in `folder`, and the
// folder is not marked read-only. Never touches a file that was there.
bool folder_accepts_writes(const std::string& folder);

// The warning shown when the probe fails (title text 275).
Message folder_not_writable_message(const std::string& folder, const TextLookup& text);

// Folders of two stored paths are the same: the texts up to the last "\" or "/"
// agree without regard to letter case or to which separator is used.
bool same_folder(const std::string& path_a, const std::string& path_b);

}  // namespace orbelle
