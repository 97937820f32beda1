#pragma once
// Runs orbelle-cli as a user would and captures what it prints.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#endif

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
#ifdef _WIN32
    // cmd.exe runs the line: a native path to the program, the whole line quoted once more.
    (void)environment;
    std::string program = ORBELLE_CLI;
    for (char& c : program)
        if (c == '/') c = '\\';
    const std::string command = "\"\"" + program + "\" " + arguments + " 2>&1\"";
    FILE* pipe = _popen(command.c_str(), "rb");
#else
    const std::string locale = environment.empty() ? std::string("LC_ALL=\"${LC_ALL:-C.UTF-8}\"")
                                                   : "env -u LC_ALL -u LC_MESSAGES -u LANG " + environment;
    const std::string command = locale + " " + std::string(ORBELLE_CLI) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
#endif
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
#ifdef _WIN32
    result.exit_code = _pclose(pipe);
    // The program writes "\r\n" to its text-mode console streams there.
    std::string out;
    for (std::size_t i = 0; i < result.out.size(); ++i)
        if (!(result.out[i] == '\r' && i + 1 < result.out.size() && result.out[i + 1] == '\n')) out += result.out[i];
    result.out = out;
    // 9009 is cmd.exe's "not recognized as a command": under Wine a fresh prefix
    // now and then fails to start a program it started a moment before. The
    // program itself never ends with that code, so the line runs once more.
    constexpr int cmd_could_not_start = 9009;
    static int retried = 0;
    if (result.exit_code == cmd_could_not_start && retried < 3) {
        ++retried;
        std::fprintf(stderr, "cmd.exe could not start orbelle-cli (9009), once more: %s\n", result.out.c_str());
        return run_cli(arguments, environment);
    }
#else
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return result;
}

#ifndef _WIN32
// Runs a whole shell line (pipes, background jobs) and captures stdout and stderr together.
inline CliResult run_shell(const std::string& line) {
    CliResult result;
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
#endif

// Sets or (value null) removes an environment variable of this process and its children.
inline void set_environment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
#endif
}

#ifdef _WIN32
// Double-quotes a path for cmd.exe.
inline std::string quoted(const std::string& path) { return "\"" + path + "\""; }
#else
// Single-quotes a path for the shell line above.
inline std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
#endif

}  // namespace orbelle::test
