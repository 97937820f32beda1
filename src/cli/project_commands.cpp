// Project verbs: new, resave, image. They load and save exactly as the window
// does, with the questions answered "No" and the messages on stderr.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/project_loading.h"
#include "core/cable/cable_ux_texts.h"
#include "core/image/configuration_image.h"
#include "core/ini/file_io.h"
#include "core/interaction.h"
#include "core/lang/file_problem.h"
#include "core/lang/text_table.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"

namespace orbelle::cli {
namespace {

namespace fs = std::filesystem;

// Text numbers for the messages of option parsing, --force, and folder creation.
constexpr int text_unknown_option = 1004;
constexpr int text_separator_values = 1005;
constexpr int text_use_force = 1022;
constexpr int text_cannot_create_folder = 1023;

// The result of parse: the shared options, the remaining positional arguments in order, and the
// text of the last bad option, if any.
struct ProjectOptions {
    char decimal_separator = ',';
    bool force = false;  // open a damaged project file anyway
    Args rest;  // the arguments that are no options
    std::string error;
};

// The separator starts from the environment and a later --decimal-separator replaces it. Each bad
// option overwrites error, so only the last one is reported.
ProjectOptions parse(const Args& args) {
    ProjectOptions options;
    options.decimal_separator = separator_from_environment();
    const std::string prefix = "--decimal-separator=";
    for (const std::string& a : args) {
        if (a.rfind(prefix, 0) == 0) {
            const std::string value = a.substr(prefix.size());
            // Any value other than "," or "." is refused; "--decimal-separator=;" for example sets
            // the error text.
            if (value != "," && value != ".") options.error = tx(text_separator_values);
            else options.decimal_separator = value[0];
        } else if (a == "--force") {
            options.force = true;
        } else if (a.rfind("--", 0) == 0 && a != "--new") {
            options.error = tx(text_unknown_option) + " '" + a + "'";
        } else {
            options.rest.push_back(a);
        }
    }
    return options;
}

std::optional<Project> load(const std::string& path, const ProjectOptions& options, Interaction& ui) {
    bool damaged = false;
    // The loader sets damaged when it refused the file as damaged, and --force is passed on to it.
    std::optional<Project> project = load_project(path, options.decimal_separator, ui, options.force, &damaged);
    // Refused as damaged: say how to go on anyway.
    if (damaged) print_error(tx(text_use_force));
    return project;
}

// Each save starts from a fresh file state and returns 0 or 1 as an exit code.
int save(Project& project, const std::string& path, const ProjectOptions& options, Interaction& ui) {
    ProjectFileState state;
    const ProjectWriteResult result =
        project_write(project, state, path, false, ui, {text_lookup(texts()), options.decimal_separator});
    return result.ok() ? 0 : 1;
}

int write_images(const Project& project, const std::string& folder) {
    // The image is built before the folder is created or any file is written, so a build error
    // leaves the disk untouched.
    const ImageBuildResult image = build_configuration_image(project);
    if (!image.ok()) {
        print_error(text_or(text_lookup(texts()), text_error_state, "State: ") + std::to_string(image.error().state_code) +
                    ": " + image.error().message);
        return 1;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // When the path exists as something other than a folder, create_directories may report no
    // error; EEXIST then stands in as the reason shown.
    if (ec || !fs::is_directory(folder)) {
        print_error(tx(text_cannot_create_folder) + "'" + folder + "': " +
                    write_problem(folder, ec ? ec.value() : EEXIST, text_lookup(texts())));
        return 1;
    }
    const auto bytes = [](const auto& array) {
        return std::string(reinterpret_cast<const char*>(array.data()), array.size());
    };
    // The files are written in this order, and the first failure stops the verb, so files written
    // before it stay in place.
    const std::pair<const char*, std::string> files[] = {
        {"config.cfg", bytes(image.image())},
        {"a_seq.cfg", bytes(project.output_sequence_image)},
        {"f_seq.cfg", bytes(project.function_sequence_image)},
    };
    for (const auto& [name, content] : files) {
        std::string error;
        const std::string file = (fs::path(folder) / name).string();
        // errno is cleared so that write_problem sees only what this write left in it.
        errno = 0;
        if (!write_file_atomically(file, content, &error)) {
            print_error("'" + file + "'" + tx(1024) + write_problem(file, errno, text_lookup(texts())));
            return 1;
        }
    }
    return 0;
}

// Lets the verbs pass just a synopsis or a synopsis and an error text.
int usage(const char* synopsis, const std::string& error = {}) { return usage_error(synopsis, error); }

}  // namespace

int new_project_file(const Args& args) {
    const ProjectOptions options = parse(args);
    const char* synopsis = "new [--decimal-separator=,|.] OUT.zor";
    if (!options.error.empty() || options.rest.size() != 1) return usage(synopsis, options.error);
    StderrInteraction ui;
    Project project = startup_new_project(options.decimal_separator);
    return save(project, options.rest[0], options, ui);
}

int resave_project(const Args& args) {
    const ProjectOptions options = parse(args);
    const char* synopsis = "resave [--decimal-separator=,|.] [--force] IN.zor OUT.zor";
    if (!options.error.empty() || options.rest.size() != 2) return usage(synopsis, options.error);
    StderrInteraction ui;
    std::optional<Project> project = load(options.rest[0], options, ui);
    if (!project) return 1;
    return save(*project, options.rest[1], options, ui);
}

int resave_all_projects(const Args& args) {
    const ProjectOptions options = parse(args);
    const char* synopsis = "resave-all [--decimal-separator=,|.] FOLDER";
    // resave-all refuses --force, so damaged files are always skipped, never forced open.
    if (!options.error.empty() || options.rest.size() != 1 || options.force) return usage(synopsis, options.error);
    const fs::path folder = options.rest[0];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        print_error(tx(cable::text_not_a_folder) + options.rest[0]);
        return 1;
    }
    // The project files of every sub-folder, in a stable order.
    std::vector<fs::path> files;
    // Only the folders directly inside FOLDER are searched, one level deep; project files lying in
    // FOLDER itself are not taken.
    for (const auto& sub : fs::directory_iterator(folder, ec)) {
        std::error_code sub_ec;
        if (!sub.is_directory(sub_ec)) continue;
        for (const auto& entry : fs::directory_iterator(sub.path(), sub_ec)) {
            std::string extension = entry.path().extension().string();
            // The extension is lower-cased, so "A.ZOR" matches as well as "a.zor".
            for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::error_code file_ec;
            if (extension == ".zor" && entry.is_regular_file(file_ec)) files.push_back(entry.path());
        }
    }
    // Sorted paths give the same output order on every run.
    std::sort(files.begin(), files.end());
    bool skipped = false;
    for (const fs::path& file : files) {
        // No questions and no boxes: a damaged file is refused and left exactly as it is.
        FixedAnswers quiet(Answer::no);
        std::optional<Project> project = load_project(file.string(), options.decimal_separator, quiet, false);
        bool saved = false;
        if (project) {
            ProjectFileState state;
            saved = project_write(*project, state, file.string(), false, quiet,
                                  {text_lookup(texts()), options.decimal_separator})
                        .ok();
        }
        // One line per file, on stdout, saying either resaved or skipped.
        if (saved) {
            std::cout << tx(cable::text_resaved) << file.string() << "\n";
        } else {
            std::cout << tx(cable::text_resave_skipped) << file.string() << "\n";
            skipped = true;
        }
    }
    return skipped ? 1 : 0;
}

int project_images(const Args& args) {
    const ProjectOptions options = parse(args);
    const char* synopsis = "image [--decimal-separator=,|.] [--force] PROJECT.zor|--new OUT_DIR";
    if (!options.error.empty()) return usage(synopsis, options.error);
    if (options.rest.size() != 2) return usage(synopsis);
    // --new builds the images from a new project and never loads a file.
    if (options.rest[0] == "--new") return write_images(startup_new_project(options.decimal_separator), options.rest[1]);
    StderrInteraction ui;
    const std::optional<Project> project = load(options.rest[0], options, ui);
    if (!project) return 1;
    return write_images(*project, options.rest[1]);
}

}  // namespace orbelle::cli
