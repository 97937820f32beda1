#pragma once
// The driving-sound stage table: for each of the 256 throttle steps the sound slot
// driving sound 1 plays and its pitch divisor, computed from the stage fields
// (neutral point, dead band, hysteresis, gear boundaries and stage pitches). The
// module plays from it and so does the sound simulation.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"

namespace orbelle {

// The field texts and choices the table is computed from, as the window holds them.
// The defaults are those of a new project (which has no sound files yet).
struct StageTableInput {
    std::string neutral = "127";     // field 44, throttle neutral point N (step 0..255)
    std::string dead_band = "5";     // field 10, D
    std::string hysteresis = "5";    // field 11, H
    int forward_stages = 1;          // "Gänge vorwärts:" 1..5 (list position + 1)
    int reverse_stages = 1;          // "Gänge rückwärts:" 1..5
    std::array<std::string, 4> forward_bounds{"255", "190", "210", "230"};  // fields 16..19, T1..T4
    std::array<std::string, 4> reverse_bounds{"0", "70", "50", "30"};       // fields 20..23, R1..R4
    // Fields 24..43: start and end pitch in percent of forward stages 1..5
    // (24/25 .. 32/33), then of reverse stages 1..5 (34/35 .. 42/43).
    std::array<std::string, 20> pitches{"100", "200", "100", "200", "100", "200", "100", "200", "100", "200",
                                        "100", "200", "100", "200", "100", "200", "100", "200", "100", "200"};
    // Whether the steady sound of stage i (sound slot 3i + 18) has a file, i = 1..5.
    std::array<bool, 5> stage_sound_present{};
};

inline constexpr std::uint8_t unchanged_pitch_divisor = 112;

// The bytes the table gives the configuration image.
struct StageTable {
    std::array<std::uint8_t, 8> gear_bounds{};  // CV16..CV23
    std::uint8_t neutral = 0;                   // CV44
    std::uint8_t dead_band_low = 0;             // CV45 = max(0, N - D)
    std::uint8_t dead_band_high = 0;            // CV46 = min(255, N + D)
    std::array<std::uint8_t, 256> slots{};      // CV1024 + s
    std::array<std::uint8_t, 256> divisors{};   // CV1280 + s; playback rate = rate x 112 / divisor
};

// State codes of the build, shown after "State: " when it fails.
inline constexpr int state_stage_bytes = 200;     // CV16..CV23, CV44..CV46
inline constexpr int state_stage_check = 201;     // stage sounds checked, unused boundaries reset
inline constexpr int state_stage_forward = 202;   // forward pass
inline constexpr int state_stage_reverse = 203;   // reverse pass

inline constexpr int error_overflow = 6;
inline constexpr int error_division_by_zero = 11;

struct StageTableFailure {
    int state_code;
    int error_number;
    std::string description;
};

struct StageTableResult {
    // The bytes computed so far; complete when there is no failure. A divisor that
    // does not fit in a byte leaves its entry 0 (the image is cleared before the build).
    StageTable table;
    std::optional<StageTableFailure> failure;
    // Boundary fields of unused gears that the build resets ("255" forward, "0"
    // reverse), keyed by field number. The caller applies them to the model, also
    // after a failure in a pass (they are reset before the passes run).
    std::map<int, std::string> field_resets;
    // Used stages i whose steady sound has no file; each gets an error box, the
    // table is built anyway.
    std::vector<int> stages_without_sound;
};

// Computes the stage table. Never touches anything but its result.
StageTableResult fahrsoundtabelle(const StageTableInput& input);

// Writes the table's bytes into a configuration image (CV16..CV23, CV44..CV46,
// CV1024..CV1535); an image shorter than 1536 bytes is left alone.
void store_stage_table(const StageTable& table, std::span<std::uint8_t> image);

struct StageSoundMessage {
    std::string title;
    std::string text;
};
// The error box for a used stage `stage` without steady sound, `stage_count` being the
// larger of the two stage counts.
StageSoundMessage missing_stage_sound_message(int stage, int stage_count, const TextLookup& text);

}  // namespace orbelle
