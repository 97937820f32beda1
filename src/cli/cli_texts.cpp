#include "cli/cli_texts.h"

#include "core/install/data_folder.h"
#include "core/platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orbelle::cli {
namespace {

std::string& chosen_language() {
    static std::string language;
    return language;
}

}  // namespace

void choose_language(const std::string& language) { chosen_language() = language; }

std::string language_from_locale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return std::string(value).rfind("de", 0) == 0 ? "Deutsch" : "English";
    }
    return "English";
}

// An installed orbelle-cli finds its language files in ../share/orbelle.
std::string program_folder() { return data_folder(platform::program_folder()); }

const TextTable& texts() {
    static const TextTable table = [] {
        TextTable t;
        const std::string folder = program_folder();
        // The program's own texts (ids above the module's) fall back to German
        // when a further language file lacks them.
        t.apply_file(language_file_path(folder, "Deutsch"));
        std::string language = chosen_language().empty() ? language_from_locale() : chosen_language();
        language = effective_language(language, folder);
        if (language != "Deutsch") t.apply_file(language_file_path(folder, language));
        return t;
    }();
    return table;
}

}  // namespace orbelle::cli
