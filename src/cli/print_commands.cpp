// print: the function-assignment printout of a project as a PDF file.
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/project_loading.h"
#include "core/ini/file_io.h"
#include "core/platform/platform.h"
#include "core/print/function_printout.h"
#include "core/print/pdf_writer.h"
#include "core/version.h"

namespace orbelle::cli {
namespace {

// Today's date as the language writes it short.
std::string short_date() {
    // The date is taken in local time through the platform helper.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    platform::local_time(now, local);
    char buffer[32];
    // Text 1602 supplies the date pattern, and "%d.%m.%Y" is used when that text is empty.
    const std::string pattern = tx(1602).empty() ? "%d.%m.%Y" : tx(1602);
    // strftime returns 0 when the result would not fit in 32 bytes, and the date is then left
    // empty.
    if (std::strftime(buffer, sizeof buffer, pattern.c_str(), &local) == 0) return {};
    return buffer;
}

PrintSources print_sources(const std::string& project_path) {
    PrintSources sources{text_lookup(texts()), orbelle_version(), project_path, short_date()};
    // The suffix defaults are replaced only by texts that are not empty.
    if (!tx(1600).empty()) sources.drqts_a_suffix = tx(1600);
    if (!tx(1601).empty()) sources.drqts_d_suffix = tx(1601);
    return sources;
}

}  // namespace

int print_project(const Args& args) {
    // Exactly two arguments are needed, and neither may start with "--", so options cannot be
    // mistaken for file names.
    if (args.size() != 2 || args[0].rfind("--", 0) == 0 || args[1].rfind("--", 0) == 0) {
        return usage_error("print PROJECT.zor OUT.pdf");
    }
    StderrInteraction ui;
    const std::optional<Project> project = load_project(args[0], separator_from_environment(), ui);
    if (!project) {
        std::cerr << "orbelle-cli: " << args[0] << ": " << tx(1612) << "\n";
        return 1;
    }
    std::error_code ec;
    // The printout shows the absolute project path, or the path as given if it cannot be made
    // absolute.
    const std::filesystem::path shown = std::filesystem::absolute(args[0], ec);
    const Printout printout = function_assignment_printout(*project, print_sources(ec ? args[0] : shown.string()));
    std::string error;
    // The PDF is written atomically through write_file_atomically; on failure, the reason that
    // call gives is printed.
    if (!write_file_atomically(args[1], printout_pdf(printout, {}, orbelle_version()), &error)) {
        std::cerr << "orbelle-cli: " << args[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace orbelle::cli
