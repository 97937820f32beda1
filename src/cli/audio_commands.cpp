// Audio verbs: import-sound turns any audio file into a WAV file the module
// takes; loudness measures files as the sound pages do.
#include <iostream>
#include <string>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/project_loading.h"
#include "core/sounds/audio_import.h"
#include "core/sounds/audio_messages.h"
#include "core/sounds/loudness.h"
#include "core/sounds/wav_check.h"

namespace orbelle::cli {
namespace {

// Numbers of texts looked up with tx.
constexpr int text_bad_rate_option = 1582;
constexpr int text_written = 1583;

// Puts the file's path before the message text that audio_error_text builds for the error.
std::string file_error(const std::string& path, AudioImportError error, const std::string& detail) {
    return path + ": " + audio_error_text(error, detail, text_lookup(texts()));
}

}  // namespace

// Accepts --rate VALUE or --rate=VALUE, only 44100 or 22050; every other argument counts as a
// file, and exactly two are needed. It returns 1 when the import fails and 0 once it is written.
int import_sound(const Args& args) {
    const char* synopsis = "import-sound IN OUT.wav [--rate 44100|22050]";
    std::vector<std::string> files;
    AudioImportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        if (args[i] == "--rate") {
            // --rate given as the last argument has no value to take.
            if (i + 1 >= args.size()) return usage_error(synopsis, tx(text_bad_rate_option));
            value = args[++i];
        } else if (args[i].rfind("--rate=", 0) == 0) {
            // 7 is the length of "--rate=", so only the value is kept.
            value = args[i].substr(7);
        } else {
            files.push_back(args[i]);
            continue;
        }
        if (value != "44100" && value != "22050") return usage_error(synopsis, tx(text_bad_rate_option));
        // When --rate is given more than once, the last value wins.
        options.rate = static_cast<std::uint32_t>(std::stoul(value));
    }
    if (files.size() != 2) return usage_error(synopsis);
    const AudioImportResult result = import_audio(files[0], files[1], options);
    if (!result.ok()) {
        // The output is named when writing it failed, the source otherwise.
        print_error(file_error(result.error == AudioImportError::cannot_write ? files[1] : files[0], result.error,
                               result.detail));
        return 1;
    }
    // At module_sample_rate the frame count is used as it is; at the other rate it is doubled
    // before sound_length_text turns it into a length.
    const std::uint32_t samples =
        options.rate == module_sample_rate ? static_cast<std::uint32_t>(result.frames_written)
                                           : static_cast<std::uint32_t>(result.frames_written * 2);
    std::cout << tx(text_written) << files[1] << " (" << sound_length_text(samples, shown_separator())
              << ")\n";
    // The notice is printed only when the import lowered the level.
    if (result.lowered_db > 0.0)
        std::cout << level_lowered_text(result.lowered_db, shown_separator(), text_lookup(texts())) << "\n";
    return 0;
}

int loudness(const Args& args) {
    const char* synopsis = "loudness FILE...";
    if (args.empty()) return usage_error(synopsis);
    const char separator = shown_separator();
    // A failing file sets the exit code to 1 but does not stop the loop, so every readable file
    // still gets its line.
    int code = 0;
    for (const std::string& path : args) {
        const LoudnessResult result = measure_loudness(path);
        if (!result.ok()) {
            print_error(file_error(path, result.error, result.detail));
            code = 1;
            continue;
        }
        std::cout << path << "  " << loudness_text(result.integrated_lufs, separator) << " LUFS  "
                  << loudness_text(result.true_peak_dbtp, separator) << " dBTP\n";
    }
    return code;
}

}  // namespace orbelle::cli
