#pragma once
// The data cable as one session: the port, the module's identification and
// every exchange with it. One session per cable command (or per window that
// talks to the module); the exchanges run on the caller's thread and wait
// plainly, so the window runs them on a worker thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/cable/protocol.h"
#include "core/cable/serial_link.h"
#include "core/interaction.h"
#include "core/lang/text_lookup.h"

namespace orbelle::cable {

// A failure raised inside a transfer: error number and description.
struct CableError {
    int number = 0;
    std::string description;
};

// Progress bars hidden: Interaction::progress receives this value for a bar
// that is not shown.
inline constexpr int progress_hidden = -1;

class CableSession {
public:
    CableSession(SerialLink& link, Interaction& ui, TextLookup texts);

    // The chosen port (a device path); empty means: search for the module.
    std::string port;
    // Where the search looks, in order; empty: present_serial_ports().
    std::vector<std::string> search_candidates;
    // Rate for the data of sound files; 0 until chosen.
    int baud = 0;
    std::string firmware_version;
    std::string last_command;
    std::string last_reply;
    int received_count = 0;
    bool operation_failed = false;
    std::uint32_t overall_total = 0;
    std::uint32_t overall_remaining = 0;
    // Folder for the files that are written, sent and deleted (with a trailing separator or not).
    std::string temp_folder;
    // Longest file receive_file accepts; a module announcing more is refused.
    std::uint32_t max_download_length = 64u * 1024u * 1024u;
    // Waits of the exchanges are multiplied by this (1 for a module; tests of
    // the window shorten the fixed pauses, never the time limits).
    double pause_scale = 1.0;
    // When the data blocks of the last send_file started and ended (monotonic
    // seconds) and how many bytes they carried: the data phase of a transfer.
    struct DataPhase {
        double start = 0;
        double end = 0;
        std::uint64_t bytes = 0;
        int baud = 0;
    };
    DataPhase last_data_phase;
    // What the status label shows before an operation appends to it.
    std::string status_text;
    // The language's decimal separator for the progress texts.
    char decimal_separator = ',';
    // Asked at every file boundary of a long transfer: true stops it there.
    std::function<bool()> cancel_requested;
    bool cancelled() const { return cancel_requested && cancel_requested(); }

    int state_code() const { return state_code_; }
    void set_state(int code);
    SerialLink& link() { return link_; }
    Interaction& ui() { return ui_; }
    const std::string& text(int id) const { return texts_(id); }
    const TextLookup& texts() const { return texts_; }

    // Opens the port (searching first when none is chosen) and identifies the module.
    bool rs232_port_open();
    // Waits 0.1 s and closes the port.
    void rs232_port_close();
    // Probes the candidates with the identification frame; leaves `port` at the
    // one that answers, or empty.
    void schnittstelle_suchen();
    // Changes the rate of the open port; throws CableError (8018, 8021, 8015).
    void SetBaudRate(int rate);
    // Waits for `menge` characters for at most max_time seconds: the text
    // gathered (longer when more came), or "***TIMEOUT***" when fewer came.
    std::string rs232_in(int menge, double max_time);
    // The acknowledgement after a data block: waits in the kernel until a byte
    // comes or max_time passes (one wake-up per block, no polling slices).
    // The bytes received, or "***TIMEOUT***".
    std::string block_acknowledgement(double max_time);
    void pause_seconds(double seconds);
    // Writes one command frame (and remembers it as last_command).
    void write_frame(std::uint8_t code, std::uint8_t first = 0, std::uint8_t second = 0);
    void discard_input();

    // The file operations; false (and operation_failed) on failure, after the
    // failure message was shown.
    bool send_file(const std::string& path);
    // missing_is_normal: a file the module does not have (state 507) ends the
    // call quietly, without the failure message.
    bool receive_file(const std::string& path, bool missing_is_normal = false);

    // Ids of the texts the exchange messages use.
    void show_link_message(int detail_text);  // text 265, two line breaks, detail (title 289)

private:
    friend struct TransferRun;
    SerialLink& link_;
    Interaction& ui_;
    TextLookup texts_;
    int state_code_ = 0;
};

// Terminal devices present on this machine that may be a module's cable
// (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS* with a driver behind them), sorted.
std::vector<std::string> present_serial_ports();

}  // namespace orbelle::cable
