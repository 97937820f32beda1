#pragma once
// One live diagnose session: request cycles over a port with the recovery of
// lost replies and wrong echoes. The port is an interface so that the window
// (on its worker thread), the command line and tests drive the same code.
#include <cstdint>
#include <string>

#include "core/diagnose/diagnose_frame.h"
#include "core/diagnose/request_cycle.h"

namespace orbelle::diagnose {

class DiagnosePort {
public:
    virtual ~DiagnosePort() = default;
    // Opens the port and identifies the module, unless it is open already
    // (runs where the exchanges run, as it waits).
    virtual bool open() { return is_open(); }
    virtual bool is_open() = 0;
    // Discards waiting input, writes the request, waits up to `time_limit`
    // seconds for 128 bytes: the bytes read, or "***TIMEOUT***".
    virtual std::string exchange(const std::string& request, double time_limit) = 0;
    // After a lost reply or a wrong echo: wait 0.5 s, close, wait 0.1 s,
    // open again, wait 0.1 s, discard waiting input.
    virtual void recover() = 0;
    // Sends the close command (no reply is read), waits 0.1 s, closes the port.
    virtual void finish() = 0;
    // Closes the port without a word to the module (after a failure).
    virtual void close() = 0;
};

struct CycleResult {
    std::uint8_t test_step = 0;
    bool show = false;          // frame holds a record to show
    DiagnoseFrame frame;
    int failure_text = 0;       // 266 or 267: the session is over, the port closed
    bool untick = false;        // test mode finished its three rounds
};

class LiveDiagnose {
public:
    explicit LiveDiagnose(DiagnosePort& port) : port_(port) {}

    // Test mode (F12): the test box unticks itself after three rounds.
    void set_test_mode(bool on) { cycle_.test_mode = on; }

    // One request cycle with the test box ticked or not.
    CycleResult run_cycle(bool test_ticked);
    // The close command and the port closed (nothing when it is closed already).
    void finish();

    const RequestCycle& counters() const { return cycle_; }

private:
    DiagnosePort& port_;
    RequestCycle cycle_;
};

}  // namespace orbelle::diagnose
