#pragma once
// The command line of the window program: what it answers on the terminal
// (--version, --help) without opening a window, and the texts it prints there.
#include <string>
#include <vector>

#include "core/lang/text_table.h"

namespace orbelle::gui {

struct ShellOptions {
    bool version = false;
    bool help = false;
    std::string language;    // --language NAME: the interface language of this start
    std::string screenshot;  // --screenshot FILE
    std::string first_picture;  // --first-picture FILE
    int page = 0;            // --page N
    int config_page = 0;     // --config-page K
    std::string project;     // a project file to open (a desktop's double click)
};

// Reads the options it knows; everything else (Qt's own options) is left to Qt.
ShellOptions parse_shell_options(const std::vector<std::string>& arguments);

// The texts for the terminal: German first for the program's own texts, then
// `language` (or the locale's language when empty) from the program folder.
TextTable terminal_texts(const std::string& program_folder, const std::string& language);

// The answer to --help.
std::string shell_help_text(const TextTable& texts);

// "--screenshot FILE" names one image (a name with a suffix that is no folder);
// any other name is a folder for the images of every page.
bool is_single_screenshot(const std::string& target);

// The folder a single screenshot goes into when it does not exist; empty when
// it does, and for the folder form (that folder is made).
std::string missing_screenshot_folder(const std::string& target);

}  // namespace orbelle::gui
