// Project verbs: new, resave, image. They load and save exactly as the window
// does, with the questions answered "No" and the messages on stderr.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/project_loading.h"
#include "core/image/configuration_image.h"
#include "core/ini/file_io.h"
#include "core/interaction.h"
#include "core/lang/text_table.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"

namespace orbelle::cli {
namespace {

namespace fs = std::filesystem;

struct ProjectOptions {
    char decimal_separator = ',';
    Args rest;  // the arguments that are no options
    std::string error;
};

ProjectOptions parse(const Args& args) {
    ProjectOptions options;
    options.decimal_separator = separator_from_environment();
    const std::string prefix = "--decimal-separator=";
    for (const std::string& a : args) {
        if (a.rfind(prefix, 0) == 0) {
            const std::string value = a.substr(prefix.size());
            if (value != "," && value != ".") options.error = "--decimal-separator takes \",\" or \".\"";
            else options.decimal_separator = value[0];
        } else if (a.rfind("--", 0) == 0 && a != "--new") {
            options.error = "unknown option '" + a + "'";
        } else {
            options.rest.push_back(a);
        }
    }
    return options;
}

std::optional<Project> load(const std::string& path, const ProjectOptions& options, Interaction& ui) {
    return load_project(path, options.decimal_separator, ui);
}

int save(Project& project, const std::string& path, const ProjectOptions& options, Interaction& ui) {
    ProjectFileState state;
    const ProjectWriteResult result =
        project_write(project, state, path, false, ui, {text_lookup(texts()), options.decimal_separator});
    return result.ok() ? 0 : 1;
}

int write_images(const Project& project, const std::string& folder) {
    const ImageBuildResult image = build_configuration_image(project);
    if (!image.ok()) {
        std::cerr << "orbelle-cli: State: " << image.error().state_code << ": " << image.error().message << "\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const auto bytes = [](const auto& array) {
        return std::string(reinterpret_cast<const char*>(array.data()), array.size());
    };
    const std::pair<const char*, std::string> files[] = {
        {"config.cfg", bytes(image.image())},
        {"a_seq.cfg", bytes(project.output_sequence_image)},
        {"f_seq.cfg", bytes(project.function_sequence_image)},
    };
    for (const auto& [name, content] : files) {
        std::string error;
        if (!write_file_atomically((fs::path(folder) / name).string(), content, &error)) {
            std::cerr << "orbelle-cli: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

int usage(const char* synopsis, const std::string& error = {}) {
    if (!error.empty()) std::cerr << "orbelle-cli: " << error << "\n";
    std::cerr << "usage: orbelle-cli " << synopsis << "\n";
    return 2;
}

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
    const char* synopsis = "resave [--decimal-separator=,|.] IN.zor OUT.zor";
    if (!options.error.empty() || options.rest.size() != 2) return usage(synopsis, options.error);
    StderrInteraction ui;
    std::optional<Project> project = load(options.rest[0], options, ui);
    if (!project) return 1;
    return save(*project, options.rest[1], options, ui);
}

int project_images(const Args& args) {
    const ProjectOptions options = parse(args);
    const char* synopsis = "image [--decimal-separator=,|.] PROJECT.zor|--new OUT_DIR";
    if (!options.error.empty()) return usage(synopsis, options.error);
    if (options.rest.size() != 2) return usage(synopsis);
    if (options.rest[0] == "--new") return write_images(startup_new_project(options.decimal_separator), options.rest[1]);
    StderrInteraction ui;
    const std::optional<Project> project = load(options.rest[0], options, ui);
    if (!project) return 1;
    return write_images(*project, options.rest[1]);
}

}  // namespace orbelle::cli
