#pragma once
// The 205 function-selection slots (`uctr_funktion` k) and the tables they form.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orbelle {

inline constexpr int function_slot_count = 205;

// One function-selection control: the function code it holds and, for the
// switch inputs and the Varnik positions, its "Memory" box.
struct FunctionSlot {
    std::uint8_t code = 0;
    bool memory = false;
    bool operator==(const FunctionSlot&) const = default;
};

inline constexpr int switch_input_first_slot = 0;  // inputs 1..6
inline constexpr int switch_input_count = 6;
inline constexpr int varnik1_first_slot = 6;  // 24 positions each
inline constexpr int varnik2_first_slot = 30;
inline constexpr int varnik_slot_count = 24;
inline constexpr int drqts_a_first_slot = 54;  // position A counted 1..15 times
inline constexpr int drqts_d_first_slot = 69;  // position D counted 1..15 times
inline constexpr int drqts_count = 15;
inline constexpr int prop_slots_per_channel = 12;
inline constexpr int multi_function_first_slot = 192;
inline constexpr int function_sequence_editor_slot = 204;  // not in the configuration image

// A run of slots stored slot by slot into consecutive configuration values.
struct FunctionTableRange {
    std::string_view name;
    int first_slot;
    int slots;
    int first_cv;
};

inline constexpr std::array<FunctionTableRange, 8> function_tables{{
    {"switch inputs", switch_input_first_slot, switch_input_count, 260},
    {"Varnik 1", varnik1_first_slot, varnik_slot_count, 50},
    {"Varnik 2", varnik2_first_slot, varnik_slot_count, 360},
    {"DRQTS position A", drqts_a_first_slot, drqts_count, 270},
    {"DRQTS position D", drqts_d_first_slot, drqts_count, 285},
    {"Prop #2..#4", 84, 3 * prop_slots_per_channel, 220},
    {"Prop #5..#10", 120, 6 * prop_slots_per_channel, 512},
    {"multi-functions", multi_function_first_slot, 12, 710},
}};

// First slot and first configuration value of proportional channel #2..#10.
// Each channel has A, B, C, D "In Position", then "Kurz in Position", then
// "Lang in Position".
constexpr int prop_first_slot(int channel) { return channel <= 4 ? 84 + 12 * (channel - 2) : 120 + 12 * (channel - 5); }
constexpr int prop_first_cv(int channel) { return channel <= 4 ? 220 + 12 * (channel - 2) : 512 + 12 * (channel - 5); }

// The four thresholds t1..t4 of proportional channel #2..#10 (fields of these CVs).
constexpr int prop_threshold_cv(int channel) { return channel <= 4 ? 130 + 4 * (channel - 2) : 590 + 4 * (channel - 5); }

// Multi-function m (1..4), function f (1..3).
constexpr int multi_function_slot(int m, int f) { return multi_function_first_slot + 3 * (m - 1) + (f - 1); }

// The "Memory" box of a slot: chk_input_memory 0..5, chk_varnik_memory 0..23,
// chk_varnik2_memory 0..23. Other slots have none.
struct MemoryBox {
    std::string_view control;
    int index;
};
std::optional<MemoryBox> memory_box(int slot);

// Codes that act once per trigger: their "Memory" box is disabled and cleared.
bool memory_not_offered(int code);

// Light switch one step up / down.
inline constexpr int code_light_switch_up = 45;
inline constexpr int code_light_switch_down = 46;

// Trigger delay fields ("Auslöseverzögerung (ms)"): positions A/D and B/C,
// each "statisch", "kurz", "lang", then DRQTS "Bereich A/D", "Bereich B/C".
inline constexpr int trigger_delay_first_cv = 480;
inline constexpr int trigger_delay_count = 8;

}  // namespace orbelle
