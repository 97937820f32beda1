#pragma once
// The project: everything the user edits, in the terms of the configuration
// pages. The configuration image and the project file are both serialisations
// of this one value; the window shows it and changes it through it.
//
// Vocabularies (each one table, read by the image builder, the project file
// and the pages):
//   parameter fields  `fields`, keyed by the configuration value they feed (`txt_cv` n)
//   check boxes       `flags`, see flag_options.h (control, index, CV, bit)
//   option groups     `options`, see option_groups.h; operating mode apart
//   lists             `lists`, see list_controls.h (control, index, CV)
//   function slots    `functions`, see function_slots.h
//   servo sliders     `servo_sliders`, `ir_servo_sliders`, see servos.h
//   multiswitch types see multiswitch_types.h
#include <array>
#include <cstdint>
#include <string>

#include "core/model/flag_options.h"
#include "core/model/function_slots.h"
#include "core/model/list_controls.h"
#include "core/model/multiswitch_types.h"
#include "core/model/operating_mode.h"
#include "core/model/option_groups.h"
#include "core/model/servos.h"

namespace orbelle {

// Parameter fields exist for configuration values below this number.
inline constexpr int field_cv_limit = 760;
// The second view of field 47 on the TWB-3 page; it always shows field 47.
inline constexpr int speed_change_mirror_field = 1047;

inline constexpr int output_count = 22;
inline constexpr int sound_slot_count = 163;
inline constexpr int random_sound_count = 8;
inline constexpr int light_switch_row_count = 11;
inline constexpr int output_sequence_image_size = 6832;
inline constexpr int function_sequence_image_size = 896;

// Output n (1..22). The two option fields are parameter fields of their CVs
// (see output_option_cv).
struct Output {
    int function = 0;    // `cmb_ausgang`: index into the output-function list
    int brightness = 0;  // `cmb_pwm`: position 0..50, i.e. percent / 2
    std::string name;    // `txt_a_name`, "Bemerkung"
    bool operator==(const Output&) const = default;
};

// Image and project-file positions of output n's values.
constexpr int output_function_cv(int n) { return n <= 12 ? 149 + n : 607 + n; }
constexpr int output_brightness_cv(int n) { return n <= 12 ? 161 + n : 617 + n; }
constexpr int output_option_cv(int n, int option) {
    return option == 1 ? (n <= 12 ? 173 + n : 627 + n) : (n <= 12 ? 185 + n : 637 + n);
}

// Sound slot k (1..163).
struct SoundSlot {
    std::string name;         // description, "BESCHREIBUNG"
    std::string file;         // full path of the WAV file, empty for no sound
    std::string length_text;  // playing time as shown
    std::uint32_t samples = 0;
    std::uint32_t rate = 0;
    std::string stamp;        // last change of the file as the platform shows it
    int volume = 100;         // percent, 10..300
    int mode = 0;             // playing mode 0..3
    std::uint16_t outputs = 0;  // bits 0..11 outputs 1..12, bits 12..15 sequences
    bool has_file() const { return !file.empty(); }
    bool operator==(const SoundSlot&) const = default;
};

// Condition columns of a random sound and the value each adds to CV 99 + k.
struct RandomConditionColumn {
    std::string_view control;
    int value;
    std::string_view caption;
};
inline constexpr std::array<RandomConditionColumn, 4> random_condition_columns{{
    {"chk_zufall_stand", 1, "Stand"},
    {"chk_zufall_fahrt", 2, "Fahrt"},
    {"chk_zufall_fg_aus", 4, "aus"},
    {"chk_zufall_fg_ein", 8, "ein"},
}};
inline constexpr int random_sound_first_slot = 90;

// Random sound k (1..8): pauses are the fields 106 + 2k ("min.") and 107 + 2k ("max.").
constexpr int random_pause_min_cv(int k) { return 106 + 2 * k; }
constexpr int random_pause_max_cv(int k) { return 107 + 2 * k; }

// Step texts of a servo sequence as its editor holds them ("1,500 ms", "0,1 s").
// The step count is field 401 / 402.
struct ServoSequence {
    std::array<std::string, servo_sequence_steps> positions;
    std::array<std::string, servo_sequence_steps> times;
    bool operator==(const ServoSequence&) const = default;
};

struct Project {
    OperatingMode operating_mode = OperatingMode::analog;  // `opt_modus`
    std::array<std::string, field_cv_limit> fields{};       // `txt_cv` n as typed
    std::array<bool, flag_count> flags{};
    std::array<int, option_group_count> options{};
    std::array<int, list_control_count> lists{};
    std::array<std::array<bool, 4>, random_sound_count> random_conditions{};
    std::array<FunctionSlot, function_slot_count> functions{};
    std::array<Output, output_count> outputs{};
    std::array<int, servo_slider_count> servo_sliders{};
    std::array<int, ir_servo_slider_count> ir_servo_sliders{};
    std::array<ServoSequence, 2> servo_sequences{};
    std::array<std::uint16_t, light_switch_row_count> light_switch_rows{};  // bit c-1 = column c
    std::array<SoundSlot, sound_slot_count> sound_slots{};
    std::string notes;  // `txt_projektnotiz`, lines separated by CR LF
    // Kept by the sequence editors; the image files are written from these.
    std::array<std::uint8_t, output_sequence_image_size> output_sequence_image{};
    std::array<std::uint8_t, function_sequence_image_size> function_sequence_image{};

    bool operator==(const Project&) const = default;

    // Field n (n < 760, or 1047 for the mirror of 47). Throws std::out_of_range otherwise.
    const std::string& field(int cv) const;
    void set_field(int cv, std::string text);

    bool flag(Flag f) const { return flags[static_cast<std::size_t>(f)]; }
    void set_flag(Flag f, bool on) { flags[static_cast<std::size_t>(f)] = on; }

    int option(OptionGroup g) const { return options[static_cast<std::size_t>(g)]; }
    void set_option(OptionGroup g, int button) { options[static_cast<std::size_t>(g)] = button; }

    int list(ListControl l) const { return lists[static_cast<std::size_t>(l)]; }
    void set_list(ListControl l, int position) { lists[static_cast<std::size_t>(l)] = position; }

    // Sound slot k (1..163), output n (1..22). Throw std::out_of_range otherwise.
    const SoundSlot& sound(int k) const;
    SoundSlot& sound(int k);
    const Output& output(int n) const;
    Output& output(int n);

    bool random_condition(int k, int column) const;
    void set_random_condition(int k, int column, bool on);

    // Derived mode state.
    ModeFlags mode() const { return mode_flags(operating_mode); }
    bool two_drive_motors() const { return option(OptionGroup::prop2) == 1; }  // `mode_2motor`
    MotorUse motor_use() const { return static_cast<MotorUse>(option(OptionGroup::twb_motor)); }
};

}  // namespace orbelle
