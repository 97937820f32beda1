/*
 * Handles the port side of a CableSession: opening a port, searching the candidates first when
 * none is chosen, identifying the module by its name in the reply to the identify frame, timed
 * reads and rate changes, and listing the candidate ports. Every exchange goes through the
 * SerialLink, and every state change is passed to the Interaction through set_state.
 * rs232_port_open records firmware_version, which send_file and receive_file later use to pick
 * block sizes and the start byte, so it must succeed before they run.
 */
#include "core/cable/cable_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/cable/cable_texts.h"
#include "core/cable/cable_ux_texts.h"
#ifdef _WIN32
#include "core/cable/windows_serial_link.h"
#endif

namespace orbelle::cable {

CableSession::CableSession(SerialLink& link, Interaction& ui, TextLookup texts)
    : link_(link), ui_(ui), texts_(std::move(texts)) {}

void CableSession::set_state(int code) {
    state_code_ = code;
    ui_.state(code);
}

// Only pauses are scaled; the time limits of rs232_in and block_acknowledgement use link_.now()
// directly.
void CableSession::pause_seconds(double seconds) { link_.pause(seconds * pause_scale); }

void CableSession::discard_input() {
    if (link_.is_open()) link_.read_all();
}

void CableSession::write_frame(std::uint8_t code, std::uint8_t first, std::uint8_t second) {
    last_command = command_frame(code, first, second);
    link_.write(last_command);
}

std::string CableSession::rs232_in(int menge, double max_time) {
    const double start = link_.now();
    std::string text;
    for (;;) {
        if (link_.is_open() && link_.bytes_waiting() > 0) text += link_.read_all();
        // Capped at 32767.
        received_count = static_cast<int>(std::min<std::size_t>(text.size(), 32767));
        const double now = link_.now();
        // A port that is gone will not answer: no use waiting out the limit.
        if (now > start + max_time || !link_.is_open() || link_.lost()) {
            text = timeout_marker;
            break;
        }
        // Checked after the time limit, so text that becomes complete only after the limit still
        // counts as a timeout.
        if (static_cast<int>(text.size()) >= menge) break;
        link_.wait_for_input(std::min(0.05, start + max_time - now + 0.001));
    }
    last_reply = text;
    return text;
}

// Unlike rs232_in, any byte at all ends the wait, and the text is replaced rather than appended.
// The single wait covers the whole remaining time.
std::string CableSession::block_acknowledgement(double max_time) {
    const double limit = link_.now() + max_time;
    std::string text;
    for (;;) {
        if (link_.is_open() && link_.bytes_waiting() > 0) text = link_.read_all();
        received_count = static_cast<int>(std::min<std::size_t>(text.size(), 32767));
        if (!text.empty()) break;
        const double left = limit - link_.now();
        if (left <= 0 || !link_.is_open() || link_.lost()) {
            text = timeout_marker;
            break;
        }
        link_.wait_for_input(left);
    }
    last_reply = text;
    return text;
}

// A nonzero result from the link becomes a CableError carrying serial_error_text for that number.
void CableSession::SetBaudRate(int rate) {
    const int error = link_.set_baud_rate(rate);
    if (error != 0) throw CableError{error, serial_error_text(error)};
}

void CableSession::show_link_message(int detail_text) {
    ui_.show(Message{text(289), text(265) + "\r\n\r\n" + text(detail_text), MessageIcon::error});
}

// State 350 covers opening the port and 351 covers identifying the module.
bool CableSession::rs232_port_open() {
    set_state(350);
    operation_failed = false;
    if (port.empty()) schnittstelle_suchen();
    if (port.empty()) {
        // A search that found nothing says so: silence would look like success.
        ui_.status(text(text_search_found_nothing));
        ui_.show(Message{text(289), text(text_search_found_nothing) + "\r\n\r\n" + text(247) + " " + text(248),
                         MessageIcon::exclamation});
        operation_failed = true;
        return false;
    }
    std::string error;
    if (!link_.open(port, error)) {
        pause_seconds(0.1);
        // A port held elsewhere gets its own lead text; every other open failure gets text 264.
        const int lead = link_.open_error() == error_port_in_use ? text_port_in_use : 264;
        ui_.show(Message{text(289), text(lead) + "\r\n\r\n" + error, MessageIcon::error});
        link_.close();
        operation_failed = true;
        return false;
    }
    pause_seconds(0.1);
    set_state(351);
    discard_input();
    write_frame(command::identify);
    pause_seconds(0.1);
    discard_input();  // the first answer may carry what the module had queued
    write_frame(command::identify);
    pause_seconds(0.1);
    // The second reply is read after a fixed 0.1 s pause without waiting for more, so module_name
    // must have arrived by then.
    last_reply = link_.read_all();
    if (last_reply.find(module_name) == std::string::npos) {
        ui_.status(text(246) + "\r\n" + text(247) + "\r\n" + text(248));
        link_.close();
        operation_failed = true;
        return false;
    }
    // firmware_version is derived from this reply.
    firmware_version = firmware_version_of(last_reply);
    ui_.status(text(238) + " " + module_name + " (" + firmware_version + ")" + text(text_on_port) + port +
               text(240));
    pause_seconds(1.0);
    ui_.status({});
    return true;
}

void CableSession::rs232_port_close() {
    pause_seconds(0.1);
    if (link_.is_open()) link_.close();
}

// Each candidate is opened, probed with a 0.5 s limit and closed again. The first candidate whose
// reply contains module_name becomes port; if none answers, port stays empty. Candidates that fail
// to open are skipped silently.
void CableSession::schnittstelle_suchen() {
    const std::vector<std::string> candidates = search_candidates.empty() ? present_serial_ports() : search_candidates;
    port.clear();
    for (const std::string& candidate : candidates) {
        std::string error;
        if (!link_.open(candidate, error)) continue;
        pause_seconds(0.1);
        discard_input();
        write_frame(command::identify);
        const std::string reply = rs232_in(reply_length, 0.5);
        link_.close();
        if (reply.find(module_name) != std::string::npos) {
            port = candidate;
            return;
        }
    }
}

// On other systems, an unreadable /dev leaves the list empty, because ec absorbs the error.
std::vector<std::string> present_serial_ports() {
#ifdef _WIN32
    return windows_serial_ports();
#else
    namespace fs = std::filesystem;
    std::vector<std::string> ports;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev", ec)) {
        const std::string name = entry.path().filename().string();
        const bool usb = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        // ttyS* exist for every possible UART; only those with a device behind them are real.
        bool uart = false;
        if (name.rfind("ttyS", 0) == 0) {
            // ttyS* exist for every possible UART; a real one reports a port type other than 0.
            std::ifstream type("/sys/class/tty/" + name + "/type");
            int t = 0;
            // A missing or unreadable type file leaves the port out.
            uart = (type >> t) && t != 0;
        }
        if (usb || uart) ports.push_back(entry.path().string());
    }
    // The sort is lexicographic, so /dev/ttyS10 comes before /dev/ttyS2.
    std::sort(ports.begin(), ports.end());
    return ports;
#endif
}

}  // namespace orbelle::cable
