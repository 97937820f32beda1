/*
 * Builds the request and close commands and keeps the cycle's counters: next_test_step picks the
 * request's third byte, on_reply judges the text that came back, and take_untick_request hands on
 * the test-mode untick once, clearing it as it reads.
 */
#include "core/diagnose/request_cycle.h"

#include "core/diagnose/diagnose_frame.h"

namespace orbelle::diagnose {

namespace {
constexpr std::string_view timeout_marker = "***TIMEOUT***";
}

std::string diagnose_request(std::uint8_t test_step) {
    return std::string{static_cast<char>(0xAA), static_cast<char>(diagnose_command), static_cast<char>(test_step), '\0'};
}

std::string diagnose_close_command() {
    return std::string{static_cast<char>(0xAA), static_cast<char>(0x04), '\0', '\0'};
}

// Unticked, all counters restart and 0 goes out. Ticked, half_steps_ rises once per call and the
// step changes only on even counts: calls 2 and 3 send 1, call 24 sets 12 and counts a round, call
// 25 sends 12 again, call 26 starts over at 1.
std::uint8_t RequestCycle::next_test_step(bool test_ticked) {
    if (!test_ticked) {
        test_step_ = 0;
        half_steps_ = 0;
        rounds_ = 0;
        return test_step_;
    }
    ++half_steps_;
    if (half_steps_ % 2 == 0) {
        const int k = half_steps_ / 2;
        test_step_ = static_cast<std::uint8_t>(k);
        if (k == 12) {
            half_steps_ = 0;
            ++rounds_;
            if (test_mode && rounds_ == 3) untick_ = true;
        }
    }
    return test_step_;
}

bool RequestCycle::take_untick_request() {
    const bool u = untick_;
    untick_ = false;
    return u;
}

RequestCycle::Verdict RequestCycle::on_reply(std::string_view reply) {
    Verdict v;
    // A time-out below the limit does not return here; it goes on to the echo check as well.
    if (reply == timeout_marker) {
        v.timed_out = true;
        if (++timeouts_ >= recovery_limit) {
            v.failure_text = text_link_timeouts;
            return v;
        }
    } else {
        timeouts_ = 0;
    }
    if (!reply.empty() && static_cast<std::uint8_t>(reply[0]) == diagnose_command) {
        wrong_echoes_ = 0;
    } else {
        v.wrong_echo = true;
        if (++wrong_echoes_ >= recovery_limit) {
            v.failure_text = text_link_wrong_echo;
            return v;
        }
    }
    // Either counter above 0 keeps the frame hidden until a good reply resets it.
    v.show = timeouts_ == 0 && wrong_echoes_ == 0;
    return v;
}

}  // namespace orbelle::diagnose
