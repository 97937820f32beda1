// print: the function-assignment printout of a project as a PDF file.
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "core/ini/file_io.h"
#include "core/interaction.h"
#include "core/print/function_printout.h"
#include "core/print/pdf_writer.h"
#include "core/project/project_reader.h"
#include "core/project/startup_project.h"
#include "core/version.h"

namespace orbelle::cli {
namespace {

class QuietInteraction : public Interaction {
public:
    Answer ask(const Question& question) override {
        std::cerr << "orbelle-cli: " << plain(question.message) << " -> no\n";
        return Answer::no;
    }
    void show(const Message& message) override {
        std::cerr << "orbelle-cli: ";
        if (!message.title.empty()) std::cerr << plain(message.title) << ": ";
        std::cerr << plain(message.message) << "\n";
    }

private:
    static std::string plain(const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != '\r') out += c;
        return out;
    }
};

// Today's date as the language writes it short.
std::string short_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    const std::string pattern = tx(1602).empty() ? "%d.%m.%Y" : tx(1602);
    if (std::strftime(buffer, sizeof buffer, pattern.c_str(), &local) == 0) return {};
    return buffer;
}

PrintSources print_sources(const std::string& project_path) {
    PrintSources sources{text_lookup(texts()), orbelle_version(), project_path, short_date()};
    if (!tx(1600).empty()) sources.drqts_a_suffix = tx(1600);
    if (!tx(1601).empty()) sources.drqts_d_suffix = tx(1601);
    return sources;
}

}  // namespace

int print_project(const Args& args) {
    if (args.size() != 2 || args[0].rfind("--", 0) == 0 || args[1].rfind("--", 0) == 0) {
        std::cerr << "usage: orbelle-cli print PROJECT.zor OUT.pdf\n";
        return 2;
    }
    QuietInteraction ui;
    ProjectFileState state;
    const ProjectReadResult result =
        project_read(args[0], startup_new_project(','), state, ui, {text_lookup(texts()), ','});
    if (!result.ok()) {
        std::cerr << "orbelle-cli: " << args[0] << ": " << tx(1612) << "\n";
        return 1;
    }
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::absolute(args[0], ec);
    const Printout printout = function_assignment_printout(*result.project, print_sources(ec ? args[0] : shown.string()));
    std::string error;
    if (!write_file_atomically(args[1], printout_pdf(printout, {}, orbelle_version()), &error)) {
        std::cerr << "orbelle-cli: " << args[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace orbelle::cli
