#pragma once
// The two multiswitch decoders ("Varnik 1" on Prop #3, "Varnik 2" on Prop #4)
// and the 14 entries of their type lists.
#include <array>
#include <optional>
#include <string_view>

#include "core/model/flag_options.h"
#include "core/model/list_controls.h"

namespace orbelle {

// How the builder moves the table positions for a type.
enum class Reordering { none, mirror, twelve_channel, sixteen_channel };

// Timing bytes in image order: syncbit min, max, upper min, max, lower min,
// max, number of syncbits, number of switches.
using MultiswitchTiming = std::array<int, 8>;

struct MultiswitchType {
    std::string_view name;  // Varnik 2 shows "14-Ch" in place of "14-K"
    int rows;               // position rows the table shows
    std::optional<MultiswitchTiming> timing;  // none: nothing written (LVD types, manual)
    std::optional<int> code;                  // type code; none: nothing written
    Reordering reordering;
    bool manual;          // timing from the "Manuelle Einstellung" fields
    bool lvd_to_drqts;    // the module runs the LVD types as DRQTS
};

inline constexpr int multiswitch_type_count = 14;
inline constexpr int manual_multiswitch_type = 13;

inline constexpr std::array<MultiswitchType, multiswitch_type_count> multiswitch_types{{
    {"Telvora 6611, Multikanal", 16, MultiswitchTiming{147, 255, 128, 147, 39, 104, 2, 8}, 0, Reordering::none, false, false},
    {"Robbe 8084, 8101, 8413, F1511", 16, MultiswitchTiming{39, 255, 81, 104, 135, 193, 1, 8}, 1, Reordering::mirror, false, false},
    {"HALVIK RVQ-16-R", 16, MultiswitchTiming{39, 255, 81, 104, 128, 193, 1, 8}, 7, Reordering::mirror, false, false},
    {"HALVIK RVQ-16-G", 16, MultiswitchTiming{147, 255, 128, 147, 39, 104, 2, 8}, 8, Reordering::none, false, false},
    {"HALVIK RVQ-24-G", 24, MultiswitchTiming{147, 255, 128, 147, 39, 104, 1, 12}, 9, Reordering::none, false, false},
    {"Mergen/CP 12-K Multiswitch", 12, MultiswitchTiming{147, 255, 128, 147, 39, 104, 1, 12}, 3, Reordering::twelve_channel, false, false},
    {"Mergen/CP 16-K Multiswitch", 16, MultiswitchTiming{147, 255, 128, 147, 39, 104, 1, 16}, 6, Reordering::sixteen_channel, false, false},
    {"HALVIK LVD-16-R", 16, std::nullopt, std::nullopt, Reordering::none, false, true},
    {"HALVIK LVD-16-G", 16, std::nullopt, std::nullopt, Reordering::none, false, true},
    {"HALVIK LVD-24-G", 24, std::nullopt, std::nullopt, Reordering::none, false, true},
    {"KXC-8-C für CARSON 14-K", 16, MultiswitchTiming{160, 232, 128, 160, 39, 104, 2, 8}, std::nullopt, Reordering::none, false, false},
    {"KXC-10-C für CARSON 14-K", 20, MultiswitchTiming{160, 232, 128, 160, 39, 104, 2, 10}, std::nullopt, Reordering::none, false, false},
    {"KXC-8-C-LCD für CARSON 14-K", 16, MultiswitchTiming{160, 232, 128, 160, 39, 104, 2, 8}, std::nullopt, Reordering::none, false, false},
    {"Manuelle Einstellung", 24, std::nullopt, 2, Reordering::none, true, false},
}};

// The project file keeps a type code per list position, also for the types
// whose code the image leaves out.
inline constexpr std::array<int, multiswitch_type_count> multiswitch_file_codes{0, 1, 7, 8, 9, 3, 6, 10, 11, 12, 13, 14, 15, 2};

// One decoder: where its table, timing, type code and marks live.
struct VarnikDecoder {
    std::string_view name;
    ListControl type_list;
    Flag on;
    Flag error_correction;
    int first_slot;     // function slots of the 24 positions
    int first_cv;       // CV of position 0; the image has 32 positions
    int timing_cv;      // eight timing bytes; also the manual fields
    int code_cv;
    int marks_low_cv;   // marks 0..7; marks 8..31 in the three CVs below it
    int syncbits_type3; // type "HALVIK RVQ-16-G" differs between the decoders
    // Where the module's DRQTS switch of this channel lives (set instead of the
    // decoder for the LVD types) and the channel's threshold fields.
    int drqts_cv;
    int drqts_bit;
    int threshold_cv;
    bool lvd_table_to_drqts;  // the LVD table becomes the DRQTS table
};

inline constexpr std::array<VarnikDecoder, 2> varnik_decoders{{
    {"Varnik 1", ListControl::varnik_typ, Flag::varnik1_on, Flag::varnik1_error_correction, 6, 50, 82, 90, 353, 2, 5, 1, 134, true},
    {"Varnik 2", ListControl::varnik2_typ, Flag::varnik2_on, Flag::varnik2_error_correction, 30, 360, 392, 400, 357, 1, 8, 0, 138, false},
}};

inline constexpr int varnik_image_positions = 32;

// Timing bytes of a type for a decoder (none for the LVD and manual types).
std::optional<MultiswitchTiming> multiswitch_timing(int type, const VarnikDecoder& decoder);

std::string_view multiswitch_type_name(int type, const VarnikDecoder& decoder);

}  // namespace orbelle
