/*
 * Runs the live diagnose over a shared cable session. open points the session at the chosen device
 * and clears its failure flag before opening. exchange drops stale input, records the request as
 * the last command and reads one reply of fixed length within the time limit. recover reopens the
 * same device between short pauses, finish sends the close command before closing the port, and
 * close marks the session failed.
 */
#include "core/diagnose/cable_diagnose_port.h"

#include "core/cable/protocol.h"

namespace orbelle::diagnose {

CableDiagnosePort::CableDiagnosePort(cable::CableSession& session, std::string device)
    : session_(session), device_(std::move(device)) {}

bool CableDiagnosePort::open() {
    if (session_.link().is_open()) return true;
    session_.port = device_;
    session_.operation_failed = false;
    return session_.rs232_port_open();
}

bool CableDiagnosePort::is_open() { return session_.link().is_open() && !session_.link().lost(); }

std::string CableDiagnosePort::exchange(const std::string& request, double time_limit) {
    session_.discard_input();
    session_.last_command = request;
    session_.link().write(request);
    return session_.rs232_in(cable::reply_length, time_limit);
}

void CableDiagnosePort::recover() {
    session_.pause_seconds(0.5);
    cable::SerialLink& link = session_.link();
    // The device is read before closing, so the reopen targets the port the link actually had; the
    // session's port setting is used only when the link is already closed.
    const std::string device = link.is_open() ? link.device() : session_.port;
    if (link.is_open()) {
        link.close();
        session_.pause_seconds(0.1);
    }
    std::string error;
    link.open(device, error);
    session_.pause_seconds(0.1);
    session_.discard_input();
}

void CableDiagnosePort::finish() {
    if (!session_.link().is_open()) return;
    session_.link().write(diagnose_close_command());
    session_.rs232_port_close();  // waits 0.1 s so the command leaves first
}

void CableDiagnosePort::close() {
    session_.operation_failed = true;
    if (session_.link().is_open()) session_.link().close();
}

}  // namespace orbelle::diagnose
