// orbelle-cli: the program's jobs without windows.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/version.h"

namespace {

const char* const usage_text =
    "Usage: orbelle-cli VERB [ARGUMENTS]\n"
    "\n"
    "Verbs:\n"
    "  --version              print the program version\n"
    "  --help                 print this help\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << usage_text;
        return 2;
    }
    const std::string& verb = args[0];
    if (verb == "--version" || verb == "version") {
        std::cout << orbelle::orbelle_version() << "\n";
        return 0;
    }
    if (verb == "--help" || verb == "-h" || verb == "help") {
        std::cout << usage_text;
        return 0;
    }
    std::cerr << "orbelle-cli: unknown verb '" << verb << "'\n\n" << usage_text;
    return 2;
}
