/*
 * Wraps repeated frame exchanges on a session. It counts lost replies and wrong echoes in a row,
 * re-opening the port after each one and resetting a counter on the next good reply. When either
 * count reaches limit, the object gives up for good: every later send returns nullopt without
 * writing anything.
 */
#include "core/cable/link_recovery.h"

namespace orbelle::cable {

LinkRecovery::LinkRecovery(CableSession& session, double reply_time_limit)
    : session_(session), time_limit_(reply_time_limit) {}

// Re-opens the device that is currently open, or falls back to the session's port name. Input is
// discarded afterwards, so late bytes from the old exchange are not read as the next reply.
void LinkRecovery::reopen() {
    session_.pause_seconds(0.5);
    SerialLink& link = session_.link();
    const std::string device = link.is_open() ? link.device() : session_.port;
    if (link.is_open()) {
        link.close();
        session_.pause_seconds(0.1);
    }
    std::string error;
    link.open(device.empty() ? session_.port : device, error);
    session_.pause_seconds(0.1);
    session_.discard_input();
}

void LinkRecovery::give_up(int detail_text) {
    session_.show_link_message(detail_text);
    session_.link().close();
    session_.operation_failed = true;
    gave_up_ = true;
}

std::optional<std::string> LinkRecovery::send(std::uint8_t code, std::uint8_t first, std::uint8_t second) {
    // Refuses re-entry while an exchange is running, as well as any send after giving up.
    if (busy_ || gave_up_) return std::nullopt;
    busy_ = true;
    session_.discard_input();
    session_.write_frame(code, first, second);
    const std::string reply = session_.rs232_in(reply_length, time_limit_);
    if (reply == timeout_marker) {
        ++lost_;
        reopen();
        if (lost_ >= limit) give_up(266);
    } else {
        lost_ = 0;
    }
    // The time-out marker never starts with a command code, so a lost reply
    // counts as a wrong echo too.
    if (!gave_up_) {
        if (static_cast<std::uint8_t>(reply[0]) != code) {
            ++wrong_;
            reopen();
            if (wrong_ >= limit) give_up(267);
        } else {
            wrong_ = 0;
        }
    }
    busy_ = false;
    // A reply is returned only after a clean exchange; a recovered error still returns nullopt for
    // this call.
    if (gave_up_ || lost_ != 0 || wrong_ != 0) return std::nullopt;
    return reply;
}

}  // namespace orbelle::cable
