#pragma once
// Every check box of the configuration pages that the project stores, with the
// control that shows it and the configuration value and bit it feeds. The image
// builder, the project writer and reader and the pages all walk this one table.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orbelle {

enum class Flag : std::uint8_t {
    // chk_cv000 (CV4)
    brake_light_at_standstill,
    hazard_when_reversing,
    average_both_motors,
    steering_on_prop2,
    fast_switching,
    // chk_cv001 (CV5)
    auto_start,
    drqts_on_prop3,
    ir_link_enabled,
    american_indicators,
    varnik1_on,
    varnik1_error_correction,
    servo_output_1,
    servo_output_2,
    // chk_cv006 (CV6); boxes 4 and 5 also show as chk_servoweg 0 and 1
    undervoltage_mutes_sound,
    undervoltage_outputs_off,
    servo1_extended_travel,
    servo2_extended_travel,
    servo1_auto_home,
    servo2_auto_home,
    // chk_cv007 (CV7)
    record_diagnose,
    wav_stop_after_title,
    ir_servo1_extended_travel,
    ir_servo2_extended_travel,
    ir_servo1_auto_home,
    ir_servo2_auto_home,
    // chk_cv008 (CV8); bit 0 belongs to the multiswitch conversion, not to a box
    daylight_by_light_switch,
    indicator_off_by_steering,
    varnik2_on,
    varnik2_error_correction,
    skip_shift_when_stopping,
    cornering_by_steering,
    cornering_by_indicator,
    // chk_cv009 (CV9)
    servo_sequence_1_on,
    servo_sequence_2_on,
    speed_change_on_hydraulics,
    // chk_cv470 (CV470)
    project_copy_on_card,
    daylight_only_with_sound,
    shift_sound_parallel,
    xenon_effect,
    sound2_auto_start,
    sound2_exclusive,
    sound2_skip_start_stop,
    // chk_cv471 (CV471)
    expansion_enabled,
    servo3_extended_travel,
    servo4_extended_travel,
    servo3_auto_home,
    servo4_auto_home,
    // chk_cv472 (CV472)
    no_simultaneous_random,
    emergency_brake_light,
    cornering_when_reversing,
    smoke_with_sound_1,
    pump_forward_controller,
    smoke_with_sound_2,
    // chk_cv473 (CV473)
    sbus_enabled,
    kvrt_enabled,
    hazard_after_emergency_brake,
    cornering_are_fog_lights,
    // chk_cv142 0..7 and chk_cv148 0..1: channel inversion of Prop #1..#10
    inverted_1,
    inverted_2,
    inverted_3,
    inverted_4,
    inverted_5,
    inverted_6,
    inverted_7,
    inverted_8,
    inverted_9,
    inverted_10,
    // chk_cv700 0..9: hydraulic-servo monitoring of Prop #1..#10 (CV700, CV701)
    monitored_1,
    monitored_2,
    monitored_3,
    monitored_4,
    monitored_5,
    monitored_6,
    monitored_7,
    monitored_8,
    monitored_9,
    monitored_10,
    // Boxes that decide whether the number of a field reaches the image at all.
    indicator_auto_off,    // chk_blinker_auto_off, field 200
    brake_light_afterglow, // chk_bremslichtnachleuchten, field 201
    anchor_auto,           // chk_anker_auto, field 214
    controller_brakes,     // chk_fahrtregler_bremse, CV215
    count
};

inline constexpr int flag_count = static_cast<int>(Flag::count);

// A bit of -1 marks a box that gates the value of configuration value `cv`
// instead of being a bit of a flag byte.
struct FlagOption {
    Flag flag;
    std::string_view control;  // control array name, e.g. "chk_cv001"
    int index;                 // index within the control array
    int cv;
    int bit;
    std::string_view caption;  // German caption of the box (UTF-8)
};

extern const std::array<FlagOption, flag_count> flag_options;

const FlagOption& flag_option(Flag flag);
std::optional<Flag> find_flag(std::string_view control, int index);

constexpr Flag inverted_flag(int channel) { return static_cast<Flag>(static_cast<int>(Flag::inverted_1) + channel - 1); }
constexpr Flag monitored_flag(int channel) {
    return static_cast<Flag>(static_cast<int>(Flag::monitored_1) + channel - 1);
}

}  // namespace orbelle
