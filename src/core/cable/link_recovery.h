#pragma once
// Exchanges of windows that send frames again and again (remote functions,
// live diagnose): a lost reply or a wrong echo re-opens the port; five in a
// row end the exchanges with a message.
#include <cstdint>
#include <optional>
#include <string>

#include "core/cable/cable_session.h"

namespace orbelle::cable {

class LinkRecovery {
public:
    // reply_time_limit: 1 s for commands, 2 s for the diagnose record.
    explicit LinkRecovery(CableSession& session, double reply_time_limit = 1.0);

    // Sends one frame and waits for its reply. The reply when it came with the
    // right echo and both counters are 0; nullopt otherwise. After five lost
    // replies or wrong echoes in a row the message is shown, the port closed,
    // operation_failed set and gave_up() true.
    std::optional<std::string> send(std::uint8_t code, std::uint8_t first = 0, std::uint8_t second = 0);

    int lost_replies() const { return lost_; }
    int wrong_echoes() const { return wrong_; }
    bool busy() const { return busy_; }
    bool gave_up() const { return gave_up_; }

    static constexpr int limit = 5;

private:
    void reopen();
    void give_up(int detail_text);

    CableSession& session_;
    double time_limit_;
    int lost_ = 0;
    int wrong_ = 0;
    bool busy_ = false;
    bool gave_up_ = false;
};

}  // namespace orbelle::cable
