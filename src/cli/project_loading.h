#pragma once
// Loading a project as the window does, shared by the verbs: the decimal
// separator of the user's region and an Interaction that prints to stderr.
#include <optional>
#include <string>

#include "core/interaction.h"
#include "core/model/project.h"

namespace orbelle::cli {

// Prints what the window would show; every question gets the same answer.
class StderrInteraction : public Interaction {
public:
    explicit StderrInteraction(Answer answer = Answer::no) : answer_(answer) {}
    Answer ask(const Question& question) override;
    void show(const Message& message) override;
    // Text without its CRs, so CR LF line breaks print as lines.
    static std::string plain(const std::string& text);

private:
    Answer answer_;
};

// ',' or '.' from LC_ALL, LC_NUMERIC and LANG, in that order.
char separator_from_environment();

// The project at path, or nullopt after the reader's message went to ui.
std::optional<Project> load_project(const std::string& path, char decimal_separator, Interaction& ui);

}  // namespace orbelle::cli
