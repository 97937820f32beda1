#pragma once
// A project file of this program version that lacks what the writer always
// writes was cut short or damaged; opening it silently and saving it again
// would make the loss permanent. Older versions wrote less and are not checked.
#include <string>
#include <vector>

#include "core/ini/ini_file.h"
#include "core/lang/text_lookup.h"

namespace orbelle {

struct MissingPart {
    enum class Kind { section, key, line_end };
    Kind kind = Kind::section;
    std::string section;
    std::string key;
    bool operator==(const MissingPart&) const = default;
};

// The version number (100 x major + minor) this program writes.
int current_project_version();

// What a file of version `version_zor` lacks: every section the writer always
// writes, the last key of each, and the line end of the file's last line
// (`ends_with_line_break`). Empty for an intact file and for other versions.
std::vector<MissingPart> missing_project_parts(const IniFile& file, int version_zor, bool ends_with_line_break);

// True when the file at `path` is empty or its last byte ends a line.
bool file_ends_with_line_break(const std::string& path);

// "The project file 'P' is incomplete. Missing:", the parts (at most a few,
// then how many more), an empty line and the question whether to open it anyway.
std::string damaged_project_text(const std::string& path, const std::vector<MissingPart>& missing,
                                 const TextLookup& text, bool with_question);

// Text ids of the warning.
inline constexpr int text_damaged_title = 1030;

}  // namespace orbelle
