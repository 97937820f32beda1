// simulate: plays a scripted drive of a project offline and writes it as a WAV
// file, the way the simulation window would play it.
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/project_loading.h"
#include "core/curves/project_stage_input.h"
#include "core/ini/file_io.h"
#include "core/simulation/module_samples.h"
#include "core/simulation/offline_render.h"

namespace orbelle::cli {
namespace {

// The call pattern printed by every usage error of this verb.
constexpr const char* synopsis = "simulate PROJECT.zor --script FILE --out DRIVE.wav";

// Forwards to usage_error with the synopsis; with no error text, only the synopsis goes out. Every
// wrong call returns its result.
int usage(const std::string& error = {}) { return usage_error(synopsis, error); }

}  // namespace

int simulate(const Args& args) {
    std::string project_path, script_path, out_path;
    // "--script" and "--out" take the next argument, so "--out x.wav p.zor" sets out_path to x.wav
    // and the project to p.zor. A repeated option overwrites the earlier value. Any other word
    // starting with "--" is refused, and a second bare word is a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--script" || a == "--out") {
            // An option given last on the line has no value to take.
            if (i + 1 >= args.size()) return usage(needs_value(a));
            (a == "--script" ? script_path : out_path) = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            return usage(unknown_option(a));
        } else if (project_path.empty()) {
            project_path = a;
        } else {
            return usage();
        }
    }
    // All three paths are required.
    if (project_path.empty() || script_path.empty() || out_path.empty()) return usage();
    const TextLookup text = text_lookup(texts());

    // The script is read before the project, so a bad script fails without loading anything.
    const auto script = read_drive_script(script_path);
    if (const ScriptError* error = std::get_if<ScriptError>(&script)) {
        std::cerr << "orbelle-cli: " << script_error_message(*error, text) << "\n";
        return 1;
    }

    StderrInteraction ui;
    // On failure, load_project has already shown the reader's message through ui, so only the exit
    // code is left.
    const std::optional<Project> loaded = load_project(project_path, separator_from_environment(), ui);
    if (!loaded) return 1;
    const Project& project = *loaded;

    const SimulationSetup setup = simulation_setup(project);
    if (setup.stage_table_failure) {
        std::cerr << "orbelle-cli: " << tx(1544) << *setup.stage_table_failure << "\n";
        return 1;
    }
    // Missing stage sounds are reported as errors but do not stop the render.
    for (const StageSoundMessage& m : missing_stage_sound_messages(project, text)) ui.show({m.title, m.text, MessageIcon::error});
    const SoundLoadResult sounds = load_simulation_sounds(setup.settings, module_sample_provider(project, text));
    if (sounds.failure) {
        std::cerr << "orbelle-cli: " << tx(1520) << sounds.failure->slot << tx(1521) << sounds.failure->path;
        if (!sounds.failure->error.empty()) std::cerr << "\n" << StderrInteraction::plain(sounds.failure->error);
        std::cerr << "\n";
        return 1;
    }

    SoundSimulation sim(setup.settings, sounds.sounds);
    // std::get cannot throw here because the ScriptError case returned above.
    const RenderedDrive drive = render_drive(sim, std::get<DriveScript>(script));
    for (const SimulationMessage& m : drive.messages)
        std::cerr << "orbelle-cli: " << StderrInteraction::plain(tx(m.text_id)) << " " << m.path << "\n";

    std::string error;
    // On failure, the error string receives the description that goes in parentheses.
    if (!write_file_atomically(out_path, wav_file_bytes(drive.samples), &error)) {
        std::cerr << "orbelle-cli: " << tx(1523) << out_path << " (" << error << ")\n";
        return 1;
    }
    std::cout << tx(1522) << out_path << "\n";
    return 0;
}

}  // namespace orbelle::cli
