#pragma once
// Reading a project file (".zor") of this or any earlier program version: the
// version check, every key with its rule and default, the option rules in the
// order the values are set, and the conversions of older files.
#include <optional>
#include <string>

#include "core/ini/ini_file.h"
#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/model/project.h"
#include "core/project/project_damage.h"
#include "core/project/project_writer.h"

namespace orbelle {

struct ProjectReadSettings {
    TextLookup text;               // texts of the messages
    char decimal_separator = ',';  // the user's regional decimal separator
    // A damaged file of the current version: false asks whether to open it
    // anyway, true only warns (the user has said so beforehand).
    bool open_damaged = false;
};

// The version a VERSION value names: 100 x major + minor and the five
// characters after the version letter; 110 and "" when it has no "V" or "v".
struct ProjectVersion {
    int version_zor = 110;
    std::string version_text;
};
ProjectVersion parse_project_version(const std::string& version_value);

// The file is a project of this module: VERSION begins with "ZOR-TK-4" in any
// letter case.
bool is_project_version(const std::string& version_value);

struct ProjectReadResult {
    std::optional<Project> project;  // the loaded project; empty when the file was refused
    ProjectVersion version;
    std::optional<Message> refusal;  // the error box shown for a refused file
    std::vector<MissingPart> missing;  // what a damaged file lacks (see project_damage.h)
    bool ok() const { return project.has_value(); }
};

// Reads `file` (read from `path`) on top of a copy of `current`: keys the file
// lacks keep the values `current` has or get the defaults of their rule. Pure:
// shows nothing and changes nothing.
ProjectReadResult read_project(const IniFile& file, const std::string& path, const Project& current,
                               const ProjectReadSettings& settings);

// Loads the project file at `path`. A missing, unreadable or foreign file is
// refused with its error box and nothing changes; a damaged file of the current
// version is opened only when the user says so (or open_damaged is set, which
// shows the warning alone). Otherwise the result holds
// the new project and `state` names the file (project_changed cleared). The
// caller puts the project in place, then measures the sounds and refreshes.
ProjectReadResult project_read(const std::string& path, const Project& current, ProjectFileState& state,
                               Interaction& ui, const ProjectReadSettings& settings);

// Where the sound of a stored FILENAME is: a bare or relative name lies in the
// folder of the project file; a full path stays as stored.
std::string sound_path_from_file(const std::string& stored, const std::string& project_path);

}  // namespace orbelle
