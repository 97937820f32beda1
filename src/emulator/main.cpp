// zor-emulator: a ZOR-TK-4 on a pseudo-terminal, for trying the cable
// features (and testing them) without a module.
#include <csignal>
#include <sched.h>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "emulator/module_emulator.h"

namespace orbelle::emulator {
// A volatile sig_atomic_t is a type a signal handler may write to.
extern volatile std::sig_atomic_t stop_requested;
}

namespace {

// Printed to stdout for --help and to stderr for any bad argument.
const char* usage_text =
    "usage: zor-emulator [--dir DIR] [--link PATH] [--firmware-version TEXT] [--line-rate]\n"
    "                    [--ack-latency MS] [--fault KIND@STEP]... [--diagnose-file FILE] [--verbose]\n"
    "  Prints the device to open as its first line, then what the module does.\n"
    "  --dir DIR                the module's card folder (files sent and fetched), default .\n"
    "  --link PATH              a symlink to the device at PATH\n"
    "  --firmware-version TEXT  the version the module reports, default V1.60b\n"
    "  --line-rate              pace bytes as a UART at the current baud rate would\n"
    "  --ack-latency MS         hold each acknowledgement of a received header or block MS\n"
    "                           milliseconds (0..1000), as a USB serial adapter's latency timer does\n"
    "  --fault KIND@STEP        KIND: lost-reply, wrong-echo, stalled-block, corrupted-data,\n"
    "                           disconnect; STEP counts frames, headers and blocks (see --verbose);\n"
    "                           at a download header also short-file, empty-file, long-file,\n"
    "                           other-file (the file served back is cut, empty, longer, changed)\n"
    "  --diagnose-file FILE     answer diagnose requests with the records of FILE, one per 0.1 s\n"
    "  --verbose                log every step\n";

// Sets the stop flag and nothing more.
void on_signal(int) { orbelle::emulator::stop_requested = 1; }

}  // namespace

int main(int argc, char** argv) {
    using namespace orbelle::emulator;
    EmulatorOptions options;
    // Options are read left to right. A repeated value option overwrites the earlier one, while
    // each --fault adds to the list.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and moves i past it; returns false when
        // the option is the last argument.
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--dir") ok = value(options.folder);
        else if (a == "--link") ok = value(options.link);
        else if (a == "--firmware-version") ok = value(options.firmware_version);
        else if (a == "--diagnose-file") ok = value(options.diagnose_file);
        else if (a == "--line-rate") options.line_rate = true;
        else if (a == "--ack-latency") {
            std::string text;
            ok = value(text);
            char* end = nullptr;
            const double ms = ok ? std::strtod(text.c_str(), &end) : 0;
            // Rejects empty text, trailing characters and values outside 0..1000; the negated
            // range test also rejects NaN.
            if (ok && (end == text.c_str() || *end != '\0' || !(ms >= 0 && ms <= 1000))) {
                std::cerr << "zor-emulator: bad acknowledgement latency '" << text << "'\n";
                ok = false;
            }
            // Stored in seconds: 250 ms becomes 0.25.
            options.ack_latency = ms / 1000.0;
        }
        else if (a == "--verbose") options.verbose = true;
        else if (a == "--fault") {
            std::string text;
            ok = value(text);
            const auto fault = parse_fault(text);
            // The specific message appears only when a value was present; a missing value gets
            // just the usage text.
            if (ok && !fault) {
                std::cerr << "zor-emulator: bad fault '" << text << "'\n";
                ok = false;
            }
            if (fault) options.faults.push_back(*fault);
        } else if (a == "--help" || a == "-h") {
            std::cout << usage_text;
            return 0;
        } else ok = false;
        if (!ok) {
            std::cerr << usage_text;
            // Usage errors exit with 2, and a device that fails to open exits with 1.
            return 2;
        }
    }
    if (options.firmware_version.empty() || options.firmware_version.size() > 6) {
        std::cerr << "zor-emulator: the firmware version has 1 to 6 characters\n";
        return 2;
    }
    // sa_flags stays zero, so SA_RESTART is not set and blocking calls interrupted by SIGINT or
    // SIGTERM return instead of resuming.
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // With SIGPIPE ignored, writing to a closed peer returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    if (options.line_rate) {
        // A UART answers in microseconds; a busy machine would otherwise make
        // the emulated module slower than a real one. Best effort: without the
        // right to, it runs at normal priority.
        sched_param param{};
        param.sched_priority = 10;
        // SCHED_FIFO needs privileges; when refused, a nice value of -10 is tried, and its own
        // failure is ignored.
        if (sched_setscheduler(0, SCHED_FIFO, &param) != 0) setpriority(PRIO_PROCESS, 0, -10);
    }
    ModuleEmulator emulator(options, std::cout);
    std::string error;
    if (!emulator.open(error)) {
        std::cerr << "zor-emulator: " << error << "\n";
        return 1;
    }
    // std::endl flushes, so a caller reading the first line gets the device at once.
    std::cout << emulator.device() << std::endl;
    // The result of run becomes the process exit status.
    return emulator.run();
}
