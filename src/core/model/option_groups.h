#pragma once
// The option-button groups of the configuration pages (besides the operating
// mode, which the model keeps as `OperatingMode`), and the flag bits that a
// chosen button sets in the image.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orbelle {

enum class OptionGroup : std::uint8_t {
    prop2,            // opt_prop2: 0 "1 Antriebsmotor", 1 "2 Antriebsmotoren für Fahrsound"
    servo1_sound,     // opt_servo1 (copy opt_servo1_s): 0 on movement, 1 when not at rest
    servo2_sound,     // opt_servo2 (copy opt_servo2_s)
    ir_servo1_sound,  // opt_ir_servo1
    ir_servo2_sound,  // opt_ir_servo2
    servo3_sound,     // opt_servo3
    servo4_sound,     // opt_servo4
    servo1_seq,       // opt_servo1_seq: 0 "Einmal", 1 "Schleife"
    servo2_seq,       // opt_servo2_seq
    twb_motor,        // opt_twb_motor: see MotorUse
    zufallsound,      // opt_zufallsound: 0 only by function, 1 always on
    neutralstellung,  // opt_neutralstellung: 0 automatic, 1..5 = 1,3 ms .. 1,7 ms
    count
};

inline constexpr int option_group_count = static_cast<int>(OptionGroup::count);

// Button indexes of `opt_twb_motor` (the order the project file uses).
enum class MotorUse { by_functions = 0, hydraulic_pump = 1, by_channel = 2, smoke_generator = 3 };

// Button indexes of the servo sound options.
inline constexpr int sound_on_movement = 0;
inline constexpr int sound_when_not_at_rest = 1;

struct OptionGroupInfo {
    OptionGroup group;
    std::string_view control;
    int buttons;
};

extern const std::array<OptionGroupInfo, option_group_count> option_groups;
const OptionGroupInfo& option_group(OptionGroup group);
std::optional<OptionGroup> find_option_group(std::string_view control);

// Choosing button `button` of `group` sets bit `bit` of configuration value `cv`.
struct OptionBit {
    OptionGroup group;
    int button;
    int cv;
    int bit;
};

inline constexpr std::array<OptionBit, 14> option_bits{{
    {OptionGroup::prop2, 1, 4, 4},
    {OptionGroup::servo1_sound, sound_when_not_at_rest, 6, 2},
    {OptionGroup::servo2_sound, sound_when_not_at_rest, 6, 3},
    {OptionGroup::ir_servo1_sound, sound_when_not_at_rest, 7, 2},
    {OptionGroup::ir_servo2_sound, sound_when_not_at_rest, 7, 3},
    {OptionGroup::servo1_seq, 1, 9, 2},
    {OptionGroup::servo2_seq, 1, 9, 3},
    {OptionGroup::twb_motor, static_cast<int>(MotorUse::hydraulic_pump), 9, 5},
    {OptionGroup::twb_motor, static_cast<int>(MotorUse::by_functions), 9, 6},
    {OptionGroup::zufallsound, 1, 9, 7},
    {OptionGroup::twb_motor, static_cast<int>(MotorUse::smoke_generator), 470, 7},
    {OptionGroup::twb_motor, static_cast<int>(MotorUse::by_channel), 471, 1},
    {OptionGroup::servo3_sound, sound_when_not_at_rest, 471, 2},
    {OptionGroup::servo4_sound, sound_when_not_at_rest, 471, 3},
}};

// The neutral pulse widths of `opt_neutralstellung`, as the module codes them.
inline constexpr std::array<int, 6> neutral_pulse_codes{0, 103, 109, 116, 125, 133};

}  // namespace orbelle
