// orbelle-cli: the program's jobs without windows, for scripts and tests.
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/version.h"

namespace {

using Args = std::vector<std::string>;

struct Verb {
    const char* name;
    const char* synopsis;
    const char* help;
    std::function<int(const Args&)> run;
};

const std::vector<Verb>& verbs();

void print_usage(std::ostream& out) {
    out << "Usage: orbelle-cli VERB [ARGUMENTS]\n\nVerbs:\n";
    for (const Verb& v : verbs()) {
        std::string line = std::string("  ") + v.synopsis;
        if (line.size() < 34) line.resize(34, ' ');
        else line += "\n" + std::string(34, ' ');
        out << line << v.help << "\n";
    }
}

const std::vector<Verb>& verbs() {
    static const std::vector<Verb> table = {
        {"--version", "--version", "print the program version",
         [](const Args&) {
             std::cout << orbelle::orbelle_version() << "\n";
             return 0;
         }},
        {"--help", "--help", "print this help",
         [](const Args&) {
             print_usage(std::cout);
             return 0;
         }},
        {"dump-image", "dump-image FILE",
         "print CVnnnn=value for every non-zero byte of a 2560-byte configuration image",
         [](const Args& a) { return orbelle::cli::dump_image(a); }},
        {"new", "new OUT.zor", "write a new project to OUT.zor",
         [](const Args& a) { return orbelle::cli::new_project_file(a); }},
        {"resave", "resave IN.zor OUT.zor", "load IN.zor as the program does and save it as OUT.zor",
         [](const Args& a) { return orbelle::cli::resave_project(a); }},
        {"image", "image PROJECT.zor|--new OUT_DIR",
         "write config.cfg, a_seq.cfg and f_seq.cfg of a project (or a new one) into OUT_DIR",
         [](const Args& a) { return orbelle::cli::project_images(a); }},
        {"simulate", "simulate PROJECT.zor --script FILE --out DRIVE.wav",
         "play a scripted drive of the project's sounds and write it as a 16-bit 44100 Hz WAV file",
         [](const Args& a) { return orbelle::cli::simulate(a); }},
        {"write-card", "write-card PROJECT.zor CARD_DIR [--quick] [--firmware FILE] [--yes]",
         "write the project to a card (any folder stands for one): images, zor.cfg, firmware.bin from FILE, "
         "the changed sounds, sounds.cfg, backup and write counter; --yes answers questions Yes",
         [](const Args& a) { return orbelle::cli::write_card(a); }},
        {"check", "check PROJECT.zor", "check and measure the project's sound files: findings per slot and memory use",
         [](const Args& a) { return orbelle::cli::check_project(a); }},
        {"diff", "diff A.zor B.zor|--new",
         "print every value that differs between two projects (or from a new project) by page and caption; "
         "exit 0 equal, 1 different",
         [](const Args& a) { return orbelle::cli::diff_projects(a); }},
        {"verify-card", "verify-card PROJECT.zor CARD_DIR [--deep]",
         "check that a card holds what writing the project would write (images, zor.cfg, sounds.cfg, raw sizes; "
         "--deep: raw contents too); changes nothing; exit 0 match, 1 different",
         [](const Args& a) { return orbelle::cli::verify_card(a); }},
        {"identify", "identify --port DEV", "print the name and firmware version of the module on DEV",
         [](const Args& a) { return orbelle::cli::cable_identify(a); }},
        {"send", "send PROJECT.zor --port DEV [--blocks] [--no-sounds] [--yes]",
         "send the configuration (in five blocks with --blocks) and the sounds to the module on DEV",
         [](const Args& a) { return orbelle::cli::cable_send(a); }},
        {"firmware", "firmware --port DEV --image FILE [--yes]",
         "update the module's firmware from FILE when its version differs (--yes agrees)",
         [](const Args& a) { return orbelle::cli::cable_firmware(a); }},
        {"remote", "remote --port DEV --function N (--on|--off)", "switch module function N on or off",
         [](const Args& a) { return orbelle::cli::cable_remote(a); }},
        {"diagnose-file", "diagnose-file diagnose.dat [--csv]",
         "print the records of a recorded diagnose file decoded, or as CSV",
         [](const Args& a) { return orbelle::cli::diagnose_file(a); }},
        {"diagnose", "diagnose --port DEV [--count N] [--csv]",
         "print N (default 10) decoded diagnose records of the module on DEV, or CSV lines",
         [](const Args& a) { return orbelle::cli::diagnose_live(a); }},
        {"print", "print PROJECT.zor OUT.pdf", "write the function assignment of a project as a PDF file",
         [](const Args& a) { return orbelle::cli::print_project(a); }},
    };
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    const Args args(argv + 1, argv + argc);
    if (args.empty()) {
        print_usage(std::cerr);
        return 2;
    }
    std::string verb = args[0];
    if (verb == "-h" || verb == "help") verb = "--help";
    if (verb == "version") verb = "--version";
    for (const Verb& v : verbs())
        if (verb == v.name) return v.run(Args(args.begin() + 1, args.end()));
    std::cerr << "orbelle-cli: unknown verb '" << args[0] << "'\n\n";
    print_usage(std::cerr);
    return 2;
}
