#pragma once
// The bookkeeping of the live diagnose's request cycle, free of any port: the
// test step sent as the request's third byte, and the counters of lost replies
// and wrong echoes with their five-in-a-row limits. The caller does the
// exchange and the port recovery the verdict asks for.
#include <cstdint>
#include <string>
#include <string_view>

namespace orbelle::diagnose {

inline constexpr int recovery_limit = 5;
inline constexpr double reply_time_limit = 2.0;   // seconds for the 128-byte reply
inline constexpr int text_link_disturbed = 265;
inline constexpr int text_link_timeouts = 266;
inline constexpr int text_link_wrong_echo = 267;
inline constexpr int text_cable_title = 289;

// The 4-byte request for one record: 0xAA, 0x02, test step, 0.
std::string diagnose_request(std::uint8_t test_step);
// Ends the module's remote mode; sent when the window closes, without reply.
std::string diagnose_close_command();

class RequestCycle {
public:
    // Set in test mode (F12): the test box unticks itself after three rounds.
    bool test_mode = false;

    // The test step for the next request. With the box ticked each step 1..12
    // goes out on two consecutive cycles; unticked, 0 and the counters restart.
    std::uint8_t next_test_step(bool test_ticked);
    // True once, after the third completed round in test mode: untick the box.
    bool take_untick_request();
    std::uint8_t test_step() const { return test_step_; }
    int rounds() const { return rounds_; }

    struct Verdict {
        bool timed_out = false;    // recover the port for the lost reply
        bool wrong_echo = false;   // recover the port (again) for the echo
        bool show = false;         // both counters are 0: show the frame
        int failure_text = 0;      // 266 or 267: the limit is reached, give up
    };
    // Judges one reply: the text read, or the time-out marker.
    Verdict on_reply(std::string_view reply);

    int timeouts() const { return timeouts_; }
    int wrong_echoes() const { return wrong_echoes_; }

private:
    int half_steps_ = 0;  // counts 1 per cycle; two make one step
    int rounds_ = 0;
    bool untick_ = false;
    std::uint8_t test_step_ = 0;
    int timeouts_ = 0;
    int wrong_echoes_ = 0;
};

}  // namespace orbelle::diagnose
