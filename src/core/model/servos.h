#pragma once
// The six servo channels: two on the module, two on the FN-OP-48-6 infrared
// module, two on the TWB-3 expansion module. Positions and speeds are sliders
// (`sli_servo` 0..23, `sli_ir_servo` 0..7).
#include <array>
#include <optional>
#include <string_view>

#include "core/model/flag_options.h"
#include "core/model/list_controls.h"
#include "core/model/option_groups.h"

namespace orbelle {

inline constexpr int servo_slider_count = 24;
inline constexpr int ir_servo_slider_count = 8;

enum class SliderArray { sli_servo, sli_ir_servo };

struct ServoInfo {
    std::string_view name;
    SliderArray sliders;
    int first_position_slider;  // rest, then position #1, #2, ...
    int positions;              // including the rest position
    int position_cv;            // 16-bit values, high byte first
    int speed_slider;
    int speed_cv;
    std::optional<ListControl> direct_list;  // "Direkte Servosteuerung über:"
    int direct_percent_cv;                   // field of the percentage, 0 = none
    OptionGroup sound_option;
    Flag extended_travel;
    Flag auto_home;
    bool module_units;  // positions in module units (µs × 1.238) rather than µs
};

inline constexpr std::array<ServoInfo, 6> servos{{
    {"Servo 1", SliderArray::sli_servo, 0, 5, 300, 10, 320, ListControl::servo_direkt_1, 324,
     OptionGroup::servo1_sound, Flag::servo1_extended_travel, Flag::servo1_auto_home, true},
    {"Servo 2", SliderArray::sli_servo, 5, 5, 310, 11, 321, ListControl::servo_direkt_2, 325,
     OptionGroup::servo2_sound, Flag::servo2_extended_travel, Flag::servo2_auto_home, true},
    {"FN-OP-48-6: Servo 1", SliderArray::sli_ir_servo, 0, 3, 330, 6, 342, ListControl::servo_direkt_ir1, 346,
     OptionGroup::ir_servo1_sound, Flag::ir_servo1_extended_travel, Flag::ir_servo1_auto_home, false},
    {"FN-OP-48-6: Servo 2", SliderArray::sli_ir_servo, 3, 3, 336, 7, 343, ListControl::servo_direkt_ir2, 347,
     OptionGroup::ir_servo2_sound, Flag::ir_servo2_extended_travel, Flag::ir_servo2_auto_home, false},
    {"TWB-3: Servo 3", SliderArray::sli_servo, 12, 5, 660, 22, 680, std::nullopt, 0, OptionGroup::servo3_sound,
     Flag::servo3_extended_travel, Flag::servo3_auto_home, true},
    {"TWB-3: Servo 4", SliderArray::sli_servo, 17, 5, 670, 23, 681, std::nullopt, 0, OptionGroup::servo4_sound,
     Flag::servo4_extended_travel, Flag::servo4_auto_home, true},
}};

// Pulse widths in µs to module units: µs × 0.619 × 2.
inline constexpr double servo_units_per_microsecond = 1.238;

// Speed slider 1..16 stored as is; 17..20 as 20, 30, 40, 50.
constexpr int servo_speed_code(int slider) { return slider <= 16 ? slider : 20 + 10 * (slider - 17); }

// Servo sequences 1 and 2 (on servo outputs 1 and 2): up to 10 steps.
inline constexpr int servo_sequence_steps = 10;

struct ServoSequenceInfo {
    std::string_view name;
    Flag on;
    OptionGroup loop;
    int steps_cv;     // field "Anzahl Schritte:"
    int position_cv;  // step s at position_cv + 2 (s - 1), 16-bit
    int time_cv;      // step s at time_cv + s - 1
};

inline constexpr std::array<ServoSequenceInfo, 2> servo_sequences{{
    {"Servo 1 Sequenz", Flag::servo_sequence_1_on, OptionGroup::servo1_seq, 401, 410, 450},
    {"Servo 2 Sequenz", Flag::servo_sequence_2_on, OptionGroup::servo2_seq, 402, 430, 460},
}};

}  // namespace orbelle
