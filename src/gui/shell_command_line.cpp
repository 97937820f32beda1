/*
 * Turns the program's arguments into ShellOptions, builds the terminal text table, composes the
 * --help answer from it, and decides whether a --screenshot target names one image or a folder.
 */
#include "gui/shell_command_line.h"

#include <filesystem>
#include <system_error>

#include "core/text/numbers.h"

namespace orbelle::gui {

namespace {

constexpr int text_usage = 1060;
constexpr int text_without_options = 1061;
constexpr int text_screenshot = 1062;
constexpr int text_first_picture = 1059;
constexpr int text_language = 1066;
constexpr int text_options = 1018;
constexpr int text_version = 1012;
constexpr int text_help = 1013;
constexpr int text_project_argument = 1613;

// Pads the indented option to column 34 so the texts line up; if it reaches 34 characters, its
// text starts on the next line at that column. Example: "  --version" is 11 characters and gets 23
// spaces.
std::string help_line(const std::string& option, const std::string& text) {
    std::string line = "  " + option;
    if (line.size() < 34) line.resize(34, ' ');
    else line += "\n" + std::string(34, ' ');
    return line + text + "\n";
}

}  // namespace

ShellOptions parse_shell_options(const std::vector<std::string>& arguments) {
    ShellOptions options;
    // Returns the next argument and moves i past it; at the end of the list, it returns an empty
    // string and leaves i unchanged.
    const auto value_after = [&](std::size_t& i) {
        return i + 1 < arguments.size() ? arguments[++i] : std::string();
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // A later option overrides an earlier one, and every argument not starting with '-'
        // replaces the project, so the last one wins.
        if (a == "--version" || a == "-v") options.version = true;
        else if (a == "--help" || a == "-h") options.help = true;
        else if (a == "--language") options.language = value_after(i);
        else if (a.rfind("--language=", 0) == 0) options.language = a.substr(11);
        else if (a == "--screenshot") options.screenshot = value_after(i);
        else if (a == "--first-picture") options.first_picture = value_after(i);
        else if (a == "--page") options.page = static_cast<int>(leading_number(value_after(i)));
        else if (a == "--config-page") options.config_page = static_cast<int>(leading_number(value_after(i)));
        else if (!a.empty() && a[0] != '-') options.project = a;
    }
    return options;
}

TextTable terminal_texts(const std::string& program_folder, const std::string& language) {
    TextTable texts;
    // German goes in first with first_program_id, and the chosen language file is applied after
    // it.
    texts.apply_file(language_file_path(program_folder, "Deutsch"), TextTable::first_program_id);
    const std::string chosen = effective_language(language.empty() ? language_from_locale() : language, program_folder);
    texts.apply_file(language_file_path(program_folder, chosen));
    return texts;
}

std::string shell_help_text(const TextTable& texts) {
    std::string text = texts[text_usage] + "\n\n" + texts[text_without_options] + "\n\n" + texts[text_options] + "\n";
    text += help_line("--language NAME", texts[text_language]);
    text += help_line("PROJECT.zor", texts[text_project_argument]);
    text += help_line("--screenshot FILE|FOLDER", texts[text_screenshot]);
    text += help_line("--first-picture FILE", texts[text_first_picture]);
    text += help_line("--version", texts[text_version]);
    text += help_line("--help", texts[text_help]);
    return text;
}

bool is_single_screenshot(const std::string& target) {
    std::error_code ec;
    const std::filesystem::path path(target);
    // Needs a suffix and must not be an existing folder; with the error code, a failed check
    // counts as no folder.
    return path.has_extension() && !std::filesystem::is_directory(path, ec);
}

std::string missing_screenshot_folder(const std::string& target) {
    if (!is_single_screenshot(target)) return {};
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(target, ec).parent_path();
    // A path that cannot be made absolute is returned as given. Example: "shots/a.png" with no
    // "shots" folder returns the absolute path of "shots".
    if (ec) return target;
    return std::filesystem::is_directory(folder, ec) ? std::string() : folder.string();
}

}  // namespace orbelle::gui
