#include "cli/project_loading.h"

#include <cstdlib>
#include <iostream>

#include "cli/cli_texts.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"

namespace orbelle::cli {
namespace {

// Languages whose regional settings write a decimal point.
bool locale_uses_point(const std::string& name) {
    // Locale names such as "C", "POSIX" and "C.UTF-8" use a point.
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return true;
    static constexpr const char* point_languages[] = {"en", "ja", "zh", "ko", "he", "th", "ga", "hi", "ms", "mt"};
    // Only the language part counts: "en_US.UTF-8" gives "en", which uses a point, while "de_DE"
    // gives "de", which uses a comma.
    const std::string language = name.substr(0, name.find_first_of("_.@"));
    for (const char* l : point_languages)
        if (language == l) return true;
    return false;
}

}  // namespace

Answer StderrInteraction::ask(const Question& question) {
    // Each question is echoed together with the fixed answer it receives.
    std::cerr << "orbelle-cli: " << plain(question.message) << (answer_ == Answer::yes ? " -> yes\n" : " -> no\n");
    return answer_;
}

void StderrInteraction::show(const Message& message) {
    std::cerr << "orbelle-cli: ";
    if (!message.title.empty()) std::cerr << plain(message.title) << ": ";
    std::cerr << plain(message.message) << "\n";
}

std::string StderrInteraction::plain(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

char separator_from_environment() {
    // The first of LC_ALL, LC_NUMERIC and LANG that is set and not empty decides the separator.
    // When none is set, the separator is a comma.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return locale_uses_point(value) ? '.' : ',';
    }
    return ',';
}

std::optional<Project> load_project(const std::string& path, char decimal_separator, Interaction& ui) {
    ProjectFileState state;
    // A new project built with the same separator is the starting point of the read.
    ProjectReadResult result = project_read(path, startup_new_project(decimal_separator), state, ui,
                                            {text_lookup(texts()), decimal_separator});
    if (!result.ok()) return std::nullopt;
    return std::move(*result.project);
}

}  // namespace orbelle::cli
