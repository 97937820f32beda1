// Compare verbs: diff (two projects, value by value as the pages name them) and
// verify-card (does a card hold what a card write of a project would write).
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/project_loading.h"
#include "core/compare/card_verify.h"
#include "core/compare/project_compare.h"
#include "core/project/startup_project.h"

namespace orbelle::cli {
namespace {

// Text ids of the comparison messages.
constexpr int text_no_differences = 1712;
constexpr int text_differences = 1713;
constexpr int text_new_project = 1739;
constexpr int text_card_matches = 1740;
constexpr int text_card_differs = 1749;

// Prints the optional message and the synopsis; returns 2.
int usage(const char* synopsis, const std::string& error = {}) { return usage_error(synopsis, error); }

}  // namespace

// Exit codes follow diff(1): 0 equal, 1 different, 2 wrong usage or a project that cannot be read.
int diff_projects(const Args& args) {
    const char* synopsis = "diff A.zor B.zor|--new";
    Args rest;
    bool against_new = false;
    for (const std::string& a : args) {
        if (a == "--new") against_new = true;
        else if (a.rfind("--", 0) == 0) return usage(synopsis, unknown_option(a));
        else rest.push_back(a);
    }
    // --new may stand anywhere and replaces the second path, so exactly one path is needed with it
    // and two without.
    if (rest.size() != (against_new ? 1u : 2u)) return usage(synopsis);

    StderrInteraction ui;
    const char separator = separator_from_environment();
    // A project that cannot be read is not "different": like diff(1), trouble is 2.
    const std::optional<Project> a = load_project(rest[0], separator, ui);
    if (!a) return 2;
    // The comparison partner is a fresh new project made with the same separator as the loaded
    // one.
    const std::optional<Project> b =
        against_new ? std::optional<Project>(startup_new_project(separator)) : load_project(rest[1], separator, ui);
    if (!b) return 2;

    std::vector<ValueDifference> differences = compare_projects(*a, *b, text_lookup(texts()));
    // The difference texts are passed with the separator of the language spoken before printing.
    show_decimals(differences, shown_separator());
    // The right side is named by the new-project text when no second file exists.
    const std::string right_name = against_new ? tx(text_new_project) : rest[1];
    if (differences.empty()) {
        std::cout << tx(text_no_differences) << "\n";
        return 0;
    }
    // Two header lines in diff style: "<" marks the first project, ">" the second.
    std::cout << "< " << rest[0] << "\n> " << right_name << "\n";
    for (const ValueDifference& d : differences)
        std::cout << d.page << " / " << d.caption << ": " << d.left << " -> " << d.right << "\n";
    // The count, e.g. 3 differences, fills the text's placeholder.
    std::cout << fill_text(tx(text_differences), {std::to_string(differences.size())}) << "\n";
    return 1;
}

// Unlike diff, an unreadable project here exits 1, and a card that differs also gives 1.
int verify_card(const Args& args) {
    const char* synopsis = "verify-card PROJECT.zor CARD_DIR [--deep]";
    CardVerifyOptions options;
    Args rest;
    for (const std::string& a : args) {
        if (a == "--deep") options.deep = true;
        else if (a.rfind("--", 0) == 0) return usage(synopsis, unknown_option(a));
        else rest.push_back(a);
    }
    if (rest.size() != 2) return usage(synopsis);

    StderrInteraction ui;
    // The same separator serves loading the project and verifying the card.
    options.decimal_separator = separator_from_environment();
    const std::optional<Project> project = load_project(rest[0], options.decimal_separator, ui);
    if (!project) return 1;
    options.project_file = rest[0];
    const CardVerifyResult result = orbelle::verify_card(*project, rest[1], options, text_lookup(texts()));
    // ok false means the check itself could not run; its error replaces any findings.
    if (!result.ok) {
        std::cerr << "orbelle-cli: " << result.error << "\n";
        return 1;
    }
    // Each finding is one line on stdout; none means the card matches and exits 0.
    for (const std::string& line : result.findings) std::cout << line << "\n";
    if (result.findings.empty()) {
        std::cout << tx(text_card_matches) << "\n";
        return 0;
    }
    // Ends with the number of findings filled into the summary text.
    std::cout << fill_text(tx(text_card_differs), {std::to_string(result.findings.size())}) << "\n";
    return 1;
}

}  // namespace orbelle::cli
