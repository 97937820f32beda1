// orbelle-cli: the program's jobs without windows, for scripts and tests.
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "core/version.h"

namespace {

using Args = std::vector<std::string>;

// One command-line verb. name is compared with the first argument, synopsis and help feed the
// usage text, and run gets the remaining arguments and returns the process exit code.
struct Verb {
    const char* name;
    const char* synopsis;
    const char* help;
    std::function<int(const Args&)> run;
};

// Declared ahead because print_usage walks the table while the table's --help entry calls
// print_usage.
const std::vector<Verb>& verbs();

// Text numbers for the usage title, the verb list heading, the unknown-verb message and the
// options heading.
constexpr int text_usage = 1000;
constexpr int text_verbs = 1001;
constexpr int text_unknown_verb = 1003;
constexpr int text_options = 1018;

// One line of the help: the synopsis in a column of its own, then the help text.
void print_help_line(std::ostream& out, const std::string& synopsis, const std::string& help) {
    // The synopsis, indented by two spaces, is padded to 34 columns: "  --force" gets 25 spaces
    // before its help. A line of 34 or more ends instead, and the help starts on the next line
    // after 34 spaces.
    std::string line = "  " + synopsis;
    if (line.size() < 34) line.resize(34, ' ');
    else line += "\n" + std::string(34, ' ');
    out << line << help << "\n";
}

void print_usage(std::ostream& out) {
    using orbelle::cli::tx;
    out << tx(text_usage) << "\n\n" << tx(text_verbs) << "\n";
    // verb_help gets both the verb name and the table's English help, and the help column prints
    // whatever it returns.
    for (const Verb& v : verbs()) print_help_line(out, v.synopsis, orbelle::cli::verb_help(v.name, v.help));
    out << "\n" << tx(text_options) << "\n";
    // Global options are listed after the verbs; their help comes only from the texts.
    print_help_line(out, "--language NAME", tx(1019));
    print_help_line(out, "--decimal-separator=,|.", tx(1020));
    print_help_line(out, "--force", tx(1021));
}

// The table is built once, on the first call, and its order is the order the help lists the verbs
// in.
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
        {"resave", "resave [--force] IN.zor OUT.zor", "load IN.zor as the program does and save it as OUT.zor",
         [](const Args& a) { return orbelle::cli::resave_project(a); }},
        {"resave-all", "resave-all FOLDER",
         "load every project file in every sub-folder of FOLDER and save it again in place, one line per file; "
         "damaged ones are skipped and named (exit 1 when any was skipped)",
         [](const Args& a) { return orbelle::cli::resave_all_projects(a); }},
        {"image", "image [--force] PROJECT.zor|--new OUT_DIR",
         "write config.cfg, a_seq.cfg and f_seq.cfg of a project (or a new one) into OUT_DIR",
         [](const Args& a) { return orbelle::cli::project_images(a); }},
        {"simulate", "simulate PROJECT.zor --script FILE --out DRIVE.wav",
         "play a scripted drive of the project's sounds and write it as a 16-bit 44100 Hz WAV file",
         [](const Args& a) { return orbelle::cli::simulate(a); }},
        {"write-card", "write-card PROJECT.zor CARD_DIR [--quick] [--firmware FILE] [--skip-missing] [--yes]",
         "write the project to a card (any folder stands for one): images, zor.cfg, firmware.bin from FILE, "
         "the changed sounds, sounds.cfg, backup and write counter; --skip-missing leaves missing or refused "
         "sounds out (their slots empty) instead of stopping; --yes answers questions Yes; "
         "Ctrl+C stops after the current file",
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
        {"identify", "identify [--port DEV]",
         "print the name and firmware version of the module on DEV (without --port: search for it)",
         [](const Args& a) { return orbelle::cli::cable_identify(a); }},
        {"send", "send PROJECT.zor [--port DEV] [--blocks] [--no-sounds] [--skip-missing] [--yes]",
         "check the sounds, then send the configuration (in five blocks with --blocks) and the sounds to the "
         "module on DEV; --skip-missing leaves missing or refused sounds out instead of stopping; "
         "Ctrl+C stops after the current file, with a sound table that names only complete sounds",
         [](const Args& a) { return orbelle::cli::cable_send(a); }},
        {"firmware", "firmware [--port DEV] --image FILE [--yes]",
         "update the module's firmware from FILE when its version differs (--yes agrees)",
         [](const Args& a) { return orbelle::cli::cable_firmware(a); }},
        {"remote", "remote [--port DEV] --function N (--on|--off)",
         "switch module function N on or off (only the codes the function picker offers for it; "
         "one retry on a lost reply or wrong echo)",
         [](const Args& a) { return orbelle::cli::cable_remote(a); }},
        {"diagnose-file", "diagnose-file diagnose.dat [--csv]",
         "print the records of a recorded diagnose file decoded, or as CSV",
         [](const Args& a) { return orbelle::cli::diagnose_file(a); }},
        {"diagnose", "diagnose [--port DEV] [--count N] [--csv]",
         "print N (default 10) decoded diagnose records of the module on DEV, or CSV lines",
         [](const Args& a) { return orbelle::cli::diagnose_live(a); }},
        {"print", "print PROJECT.zor OUT.pdf", "write the function assignment of a project as a PDF file",
         [](const Args& a) { return orbelle::cli::print_project(a); }},
        {"import-sound", "import-sound IN OUT.wav [--rate 44100|22050]",
         "convert any audio file (WAV, FLAC, Ogg, MP3, AIFF ...) into a WAV file the module takes: 16 bit, mono, "
         "44100 Hz (or 22050)",
         [](const Args& a) { return orbelle::cli::import_sound(a); }},
        {"loudness", "loudness FILE...",
         "print each file's integrated loudness (EBU R128) in LUFS and true peak in dBTP",
         [](const Args& a) { return orbelle::cli::loudness(a); }},
    };
    // A reference to the static table stays valid for the rest of the program.
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is dropped; args[0] is then the verb, or an option that is taken out below.
    Args args(argv + 1, argv + argc);
    // The language comes first: every text printed after it is in that language.
    if (const std::string error = orbelle::cli::take_language_option(args); !error.empty()) {
        orbelle::cli::print_error(error);
        return 2;
    }
    // With no verb, the usage goes to stderr with exit 2, the same code as for an unknown verb.
    if (args.empty()) {
        print_usage(std::cerr);
        return 2;
    }
    std::string verb = args[0];
    // "-h", "help" and "version" are aliases of the two table entries.
    if (verb == "-h" || verb == "help") verb = "--help";
    if (verb == "version") verb = "--version";
    // The first table entry with a matching name runs on the arguments after the verb, and its
    // return value is the exit code.
    for (const Verb& v : verbs())
        if (verb == v.name) return v.run(Args(args.begin() + 1, args.end()));
    // The message names the verb exactly as typed, not its alias.
    orbelle::cli::print_error(orbelle::cli::tx(text_unknown_verb) + " '" + args[0] + "'");
    std::cerr << "\n";
    print_usage(std::cerr);
    return 2;
}
