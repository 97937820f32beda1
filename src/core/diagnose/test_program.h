#pragma once
// The bench test of a module: it watches the shown values while the module
// runs its test steps and ticks off each channel, input and output as it
// reaches its condition. When every item has passed, the window closes 2 s
// after the last one.
#include <array>
#include <optional>
#include <string>

#include "core/diagnose/diagnose_display.h"
#include "core/lang/text_lookup.h"

namespace orbelle::diagnose {

inline constexpr int test_items = 22;
inline constexpr double test_close_delay_seconds = 2.0;

class TestProgram {
public:
    // Clears every flag (the window does this when it opens).
    void clear();

    // Records what the shown values reach and updates the results. now is a
    // monotonic time in seconds; it starts the close delay once all pass.
    void step(const DisplayState& shown, double now);

    bool passed(int item) const { return item >= 0 && item < test_items && results_[static_cast<std::size_t>(item)]; }
    bool all_passed() const;
    // When all items passed: the time at which the window closes.
    std::optional<double> close_at() const { return close_at_; }
    bool close_due(double now) const { return close_at_ && now >= *close_at_; }

private:
    void update_results();

    std::array<bool, 3> channel1_{};             // neutral, high, low
    std::array<std::array<bool, 5>, 3> letters_{};  // channels 2 .. 4: N, A, B, C, D seen
    std::array<bool, 12> outputs_{};
    std::array<bool, 4> analog_{};
    bool driving_sound_ = false;
    std::array<bool, 2> trimmer_{};              // low, high
    std::array<bool, test_items> results_{};
    std::optional<double> close_at_;
};

// Caption of result label item ("Prop. #1:", the driving-sound input, "X1/7:", outputs, trimmer).
std::string test_item_caption(int item, const TextLookup& texts);

}  // namespace orbelle::diagnose
