/*
 * Carries the cable verbs' terminal side: status lines, questions and messages go to stderr with
 * CRs stripped, and questions get the fixed answer given at construction. While `hold` is on,
 * status lines collect in a buffer; open_module turns it on around the port open so that a failure
 * with state code 351 can drop them and print one line instead. CtrlCCancel copies its notice into
 * a static buffer before installing the handler, because the handler only writes those raw bytes
 * and sets the atomic flag that requested() reads.
 */
#include "cli/cable_interaction.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <iostream>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/cli_texts.h"
#include "core/cable/cable_texts.h"
#include "core/cable/cable_ux_texts.h"

namespace orbelle::cli {

namespace {

// Removes every CR, so CR LF line ends become LF.
std::string plain(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

std::atomic<bool> cancel_flag{false};
char notice_buffer[512];
std::size_t notice_length = 0;

extern "C" void on_interrupt(int) {
    // exchange lets only the first interrupt write the notice and reset the handler.
    if (cancel_flag.exchange(true)) return;
#ifdef _WIN32
    _write(2, notice_buffer, static_cast<unsigned>(notice_length));
#else
    [[maybe_unused]] const auto written = ::write(2, notice_buffer, notice_length);
#endif
    // A second Ctrl+C ends the program as usual.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

// While holding, each line is kept in arrival order and printed later by hold(false).
void CliCableInteraction::status(const std::string& text) {
    if (text.empty()) return;
    if (holding_) held_ += plain(text) + "\n";
    else std::cerr << plain(text) << "\n";
}

Answer CliCableInteraction::ask(const Question& question) {
    std::cerr << plain(question.message) << " -> " << (yes_ ? "yes" : "no") << "\n";
    return yes_ ? Answer::yes : Answer::no;
}

void CliCableInteraction::show(const Message& message) {
    std::cerr << "orbelle-cli: ";
    if (!message.title.empty()) std::cerr << plain(message.title) << ": ";
    std::cerr << plain(message.message) << "\n";
}

void CliCableInteraction::hold(bool on) {
    holding_ = on;
    if (!on && !held_.empty()) {
        std::cerr << held_;
        held_.clear();
    }
}

std::string without_cr(const std::string& text) { return plain(text); }

// With an empty port the search fills session.port; a search that stays empty fails before
// anything is opened.
bool open_module(cable::CableSession& session, CliCableInteraction& ui, const std::string& port) {
    session.port = port;
    if (port.empty()) {
        session.schnittstelle_suchen();
        if (session.port.empty()) {
            print_error(tx(cable::text_search_found_nothing));
            return false;
        }
    }
    ui.hold(true);
    const bool opened = session.rs232_port_open();
    // On any other failure the held lines are printed by hold(false) below.
    if (!opened && session.state_code() == 351) {
        // The status lines say the same as this one line.
        ui.drop_held();
        print_error(tx(cable::text_no_module) + session.port);
    }
    ui.hold(false);
    return opened;
}

CtrlCCancel::CtrlCCancel(const std::string& notice) {
    const std::string line = notice + "\n";
    // A notice longer than the 512-byte buffer is cut.
    notice_length = std::min(line.size(), sizeof notice_buffer);
    std::memcpy(notice_buffer, line.data(), notice_length);
    // Reset so each guard starts uncancelled, even after an earlier one was triggered.
    cancel_flag = false;
    std::signal(SIGINT, on_interrupt);
}

CtrlCCancel::~CtrlCCancel() { std::signal(SIGINT, SIG_DFL); }

bool CtrlCCancel::requested() { return cancel_flag; }

}  // namespace orbelle::cli
