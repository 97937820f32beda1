/*
 * Picks the folder of delivered files: the program folder when it directly holds a regular .lang
 * file, else the installed share folder beside it when that holds one, else the program folder
 * again.
 */
#include "core/install/data_folder.h"

#include <filesystem>
#include <system_error>

namespace orbelle {
namespace {

namespace fs = std::filesystem;

bool holds_language_file(const fs::path& folder) {
    std::error_code ec;
    // A missing or unreadable folder leaves ec set and yields no entries, so the answer is false.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".lang" && entry.is_regular_file(ec)) return true;
    }
    return false;
}

}  // namespace

std::string data_folder(const std::string& program_folder) {
    const fs::path program(program_folder);
    if (holds_language_file(program)) return program_folder;
    const fs::path installed = program / ".." / installed_data_subfolder;
    std::error_code ec;
    if (holds_language_file(installed)) {
        // Removes the ".." from the path; if that fails, the joined path is returned as it is.
        const fs::path clean = fs::weakly_canonical(installed, ec);
        return (ec ? installed : clean).string();
    }
    return program_folder;
}

}  // namespace orbelle
