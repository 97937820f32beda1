#pragma once
// Runs orbelle-cli as a user would and captures what it prints.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace orbelle::test {

struct CliResult {
    int exit_code = -1;
    std::string out;  // stdout and stderr together
};

// `environment` ("LANG=de_DE.UTF-8 ...") replaces the locale variables of the
// test's own environment; without it the program speaks English unless the
// test set LC_ALL, as the texts the tests check are the English ones.
inline CliResult run_cli(const std::string& arguments, const std::string& environment = {}) {
    CliResult result;
    const std::string locale = environment.empty() ? std::string("LC_ALL=\"${LC_ALL:-C.UTF-8}\"")
                                                   : "env -u LC_ALL -u LC_MESSAGES -u LANG " + environment;
    const std::string command = locale + " " + std::string(ORBELLE_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single-quotes a path for the shell line above.
inline std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace orbelle::test
