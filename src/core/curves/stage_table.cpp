#include "core/curves/stage_table.h"

#include <algorithm>

#include "core/text/numbers.h"

namespace orbelle {
namespace {

constexpr int stage_count = 5;
constexpr std::uint8_t standstill_slot = 3;
// Shift sound into stage k and steady sound of stage k, k = 1..5 (forward and reverse alike).
constexpr std::array<std::uint8_t, stage_count> shift_slots{35, 37, 39, 41, 43};
constexpr std::array<std::uint8_t, stage_count> steady_slots{21, 24, 27, 30, 33};

constexpr int first_forward_bound_field = 16;
constexpr int first_reverse_bound_field = 20;
constexpr int forward_unused_bound = 256;  // beyond the last step: never reached
constexpr int reverse_unused_bound = -1;

const char* const overflow_text = "Overflow";

int whole(const std::string& text) { return static_cast<int>(round_half_even(decimal_value(text))); }

bool fits_byte(int value) { return value >= 0 && value <= 255; }

// One direction of travel: stage k runs from starts[k] to ends[k] (exclusive at both
// ends; the step at starts[k] plays the shift sound). Its pitch rises over
// width_ends[k] - starts[k] - H - 1 steps.
struct Direction {
    std::array<int, stage_count> starts;
    std::array<int, stage_count> ends;
    std::array<int, stage_count> width_ends;
    std::array<double, stage_count> start_pitch;
    std::array<double, stage_count> end_pitch;
    int step;  // +1 forward, -1 reverse
};

// Pitch of the stage being played, rising by a fixed increment per step.
struct Pitch {
    double current = 0;
    double increment = 0;
};

struct Pass {
    const Direction& direction;
    int hysteresis;
    StageTable& table;
    Pitch pitch;

    // Distance from a to b along the direction of travel.
    int ahead(int a, int b) const { return (b - a) * direction.step; }

    void set(int s, std::uint8_t slot, std::optional<std::uint8_t> divisor) {
        const auto index = static_cast<std::size_t>(s);
        table.slots[index] = slot;
        if (divisor) table.divisors[index] = *divisor;
    }

    // The shift step into stage k: the pitch restarts at the stage's start value.
    // A stage too narrow to rise over (width 0) counts as one step wide, like
    // every other width that does not fit, so that the table is still built.
    void start_stage(int k) {
        pitch.current = direction.start_pitch[k];
        int width = ahead(direction.starts[k], direction.width_ends[k]) - hysteresis - 1;
        if (width <= 0 || width > 255) width = 1;
        pitch.increment = static_cast<double>(round_half_even(direction.end_pitch[k] - pitch.current)) / width;
    }

    std::optional<std::uint8_t> divisor() const {
        if (pitch.current == 0) return std::nullopt;
        const auto value = round_half_even(11200.0 / pitch.current);
        if (value < 0 || value > 255) return std::nullopt;  // entry stays as it is
        return static_cast<std::uint8_t>(value);
    }

    // Fills step s; a step no stage claims keeps its entry.
    void fill(int s, int standstill_end) {
        if (ahead(s, standstill_end) > 0) {
            set(s, standstill_slot, unchanged_pitch_divisor);
            return;
        }
        for (int k = 0; k < stage_count; ++k) {
            if (s != direction.starts[k]) continue;
            set(s, shift_slots[k], unchanged_pitch_divisor);
            start_stage(k);
            return;
        }
        for (int k = 0; k < stage_count; ++k) {
            if (ahead(direction.starts[k], s) <= 0 || ahead(s, direction.ends[k]) <= 0) continue;
            set(s, steady_slots[k], divisor());
            if (ahead(direction.starts[k], s) > hysteresis) pitch.current += pitch.increment;
            return;
        }
    }
};

std::optional<StageTableFailure> overflow() {
    return StageTableFailure{state_stage_bytes, error_overflow, overflow_text};
}

}  // namespace

StageTableResult fahrsoundtabelle(const StageTableInput& input) {
    StageTableResult result;
    StageTable& table = result.table;

    const int neutral = whole(input.neutral);
    const int dead_band = whole(input.dead_band);
    const int hysteresis = whole(input.hysteresis);
    std::array<int, 4> forward_bounds{};
    std::array<int, 4> reverse_bounds{};
    for (std::size_t k = 0; k < 4; ++k) {
        forward_bounds[k] = whole(input.forward_bounds[k]);
        reverse_bounds[k] = whole(input.reverse_bounds[k]);
    }

    // Step 1: the bytes taken over as the fields stand now.
    const int low = std::max(0, neutral - dead_band);
    const int high = std::min(255, neutral + dead_band);
    if (!fits_byte(neutral)) {
        result.failure = overflow();
        return result;
    }
    table.neutral = static_cast<std::uint8_t>(neutral);
    if (!fits_byte(low)) {
        result.failure = overflow();
        return result;
    }
    table.dead_band_low = static_cast<std::uint8_t>(low);
    if (!fits_byte(high)) {
        result.failure = overflow();
        return result;
    }
    table.dead_band_high = static_cast<std::uint8_t>(high);
    for (std::size_t k = 0; k < 8; ++k) {
        const int bound = k < 4 ? forward_bounds[k] : reverse_bounds[k - 4];
        if (!fits_byte(bound)) {
            result.failure = overflow();
            return result;
        }
        table.gear_bounds[k] = static_cast<std::uint8_t>(bound);
    }

    // Step 2: every used stage needs its steady sound.
    const int forward_stages = std::clamp(input.forward_stages, 1, stage_count);
    const int reverse_stages = std::clamp(input.reverse_stages, 1, stage_count);
    const int used_stages = std::max(forward_stages, reverse_stages);
    for (int stage = 1; stage <= used_stages; ++stage)
        if (!input.stage_sound_present[static_cast<std::size_t>(stage - 1)])
            result.stages_without_sound.push_back(stage);

    // Step 3: boundaries of unused gears are reset in the model and lie outside the table.
    for (int k = 1; k <= 4; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        if (forward_stages < k + 1) {
            result.field_resets.emplace(first_forward_bound_field + k - 1, "255");
            forward_bounds[index] = forward_unused_bound;
        }
        if (reverse_stages < k + 1) {
            result.field_resets.emplace(first_reverse_bound_field + k - 1, "0");
            reverse_bounds[index] = reverse_unused_bound;
        }
    }

    std::array<double, 20> pitches{};
    for (std::size_t i = 0; i < pitches.size(); ++i) pitches[i] = decimal_value(input.pitches[i]);
    const auto pitch_of = [&](std::size_t first, int k, bool end) { return pitches[first + 2 * k + (end ? 1 : 0)]; };

    // Step 4: forward pass from N up; stage 1 starts at N + D, stage k + 1 at Tk.
    Direction forward{};
    forward.step = 1;
    forward.starts = {neutral + dead_band, forward_bounds[0], forward_bounds[1], forward_bounds[2], forward_bounds[3]};
    forward.ends = {forward_bounds[0], forward_bounds[1], forward_bounds[2], forward_bounds[3], 256};
    forward.width_ends = forward.ends;
    // Step 5: reverse pass from N down; stage 1 starts at N - D, stage k + 1 at Rk.
    Direction reverse{};
    reverse.step = -1;
    reverse.starts = {neutral - dead_band, reverse_bounds[0], reverse_bounds[1], reverse_bounds[2], reverse_bounds[3]};
    reverse.ends = {reverse_bounds[0], reverse_bounds[1], reverse_bounds[2], reverse_bounds[3], -1};
    // The last reverse stage counts its width down to step 0, not past it.
    reverse.width_ends = {reverse_bounds[0], reverse_bounds[1], reverse_bounds[2], reverse_bounds[3], 0};
    for (int k = 0; k < stage_count; ++k) {
        forward.start_pitch[static_cast<std::size_t>(k)] = pitch_of(0, k, false);
        forward.end_pitch[static_cast<std::size_t>(k)] = pitch_of(0, k, true);
        reverse.start_pitch[static_cast<std::size_t>(k)] = pitch_of(10, k, false);
        reverse.end_pitch[static_cast<std::size_t>(k)] = pitch_of(10, k, true);
    }

    Pass forward_pass{forward, hysteresis, table, {}};
    for (int s = neutral; s <= 255; ++s) forward_pass.fill(s, forward.starts[0]);
    // The reverse pass runs second and so decides step N itself.
    Pass reverse_pass{reverse, hysteresis, table, {}};
    for (int s = neutral; s >= 0; --s) reverse_pass.fill(s, reverse.starts[0]);
    return result;
}

void store_stage_table(const StageTable& table, std::span<std::uint8_t> image) {
    if (image.size() < 1536) return;
    std::copy(table.gear_bounds.begin(), table.gear_bounds.end(), image.begin() + 16);
    image[44] = table.neutral;
    image[45] = table.dead_band_low;
    image[46] = table.dead_band_high;
    std::copy(table.slots.begin(), table.slots.end(), image.begin() + 1024);
    std::copy(table.divisors.begin(), table.divisors.end(), image.begin() + 1280);
}

StageSoundMessage missing_stage_sound_message(int stage, int stage_count_used, const TextLookup& text) {
    const std::string blank_line = "\r\n\r\n";
    const std::string n = std::to_string(stage);
    return StageSoundMessage{
        text(250),
        text(251) + std::to_string(stage_count_used) + text(252) + blank_line + text(253) + n + text(254) +
            blank_line + text(255) + blank_line + text(256) + n + text(257),
    };
}

}  // namespace orbelle
