/*
 * Resolves which language file the CLI speaks and builds its text table from it, plus the
 * separator, help and error texts built on that table. The chosen language lives in one
 * function-local static; texts() reads it only once, on its first call, so choose_language or
 * take_language_option must run before any text is looked up. shown_separator reads the choice
 * again on every call instead. Usage and option errors are formatted here and go to stderr with
 * the "orbelle-cli: " prefix.
 */
#include "cli/cli_texts.h"

#include "core/text/numbers.h"

#include "core/install/data_folder.h"
#include "core/platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>
#include <system_error>

namespace orbelle::cli {
namespace {

// Empty until a language is chosen; empty means the locale decides.
std::string& chosen_language() {
    static std::string language;
    return language;
}

// Text ids of this file's messages in the language table.
constexpr int text_usage_prefix = 1002;
constexpr int text_unknown_option = 1004;
constexpr int text_needs_value = 1939;
constexpr int text_language_needs_name = 1006;
constexpr int text_no_language_file = 1007;

// Help lines of the verbs that have a text id; other verbs show their plain help.
constexpr std::pair<std::string_view, int> verb_help_ids[] = {
    {"--version", 1012}, {"--help", 1013}, {"dump-image", 1014}, {"new", 1015}, {"resave", 1016}, {"image", 1017},
    {"simulate", 1067}, {"write-card", 1068}, {"check", 1069}, {"resave-all", 1375},
    {"import-sound", 1580}, {"loudness", 1581},
    {"diff", 1908}, {"verify-card", 1909}, {"identify", 1910}, {"send", 1911}, {"firmware", 1912},
    {"remote", 1913}, {"diagnose-file", 1914}, {"diagnose", 1915}, {"print", 1916},
};

}  // namespace

void choose_language(const std::string& language) { chosen_language() = language; }

std::string language_from_locale() { return orbelle::language_from_locale(); }

// An installed orbelle-cli finds its language files in ../share/orbelle.
std::string program_folder() { return data_folder(platform::program_folder()); }

const TextTable& texts() {
    // Built once; later choices do not change it.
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

// Recomputed on each call from the current choice.
char shown_separator() {
    return language_decimal_separator(
        effective_language(chosen_language().empty() ? language_from_locale() : chosen_language(), program_folder()));
}

std::string shown(std::string_view value) { return shown_decimal_text(value, shown_separator()); }

std::string take_language_option(std::vector<std::string>& args) {
    const std::string option = "--language";
    // Only the first --language found is handled; the function returns right after it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name;
        std::size_t taken = 1;
        if (args[i] == option) {
            // "--language" as the last argument, or followed by an empty one, has no name.
            if (i + 1 >= args.size() || args[i + 1].empty()) return tx(text_language_needs_name);
            name = args[i + 1];
            taken = 2;
        } else if (args[i].rfind(option + "=", 0) == 0) {
            name = args[i].substr(option.size() + 1);
            if (name.empty()) return tx(text_language_needs_name);
        } else {
            continue;
        }
        // Removes the option and its name, so the verb never sees them:
        // {"check","--language","English","x.zor"} becomes {"check","x.zor"}.
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        // The message about a wrong name is itself in the locale's language.
        if (effective_language(name, program_folder()) != name) return tx(text_no_language_file) + "'" + name + "'";
        choose_language(name);
        return {};
    }
    return {};
}

std::string verb_help(std::string_view verb, const char* fallback) {
    for (const auto& [name, id] : verb_help_ids)
        if (name == verb && !tx(id).empty()) return tx(id);
    return fallback ? fallback : "";
}

std::string unknown_option(const std::string& option) { return tx(text_unknown_option) + " '" + option + "'"; }

std::string needs_value(const std::string& option) {
    std::string text = tx(text_needs_value);
    const std::size_t at = text.find("%1");
    // A text with "%1" has the option put in its place; without "%1" the option is put in front,
    // separated by a space.
    return at == std::string::npos ? option + " " + text : text.replace(at, 2, option);
}

void print_error(const std::string& message) { std::cerr << "orbelle-cli: " << message << "\n"; }

// Always returns 2, the exit code for wrong usage.
int usage_error(const std::string& synopsis, const std::string& message) {
    if (!message.empty()) print_error(message);
    std::cerr << tx(text_usage_prefix) << synopsis << "\n";
    return 2;
}

}  // namespace orbelle::cli
