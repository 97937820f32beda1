#pragma once
// The drop-down lists of the configuration pages whose position the project
// stores (outputs keep theirs in `Output`). `cv` is the configuration value the
// position feeds; the project file keeps the position under that key.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orbelle {

enum class ListControl : std::uint8_t {
    fg_vw,                   // cmb_fg_vw: forward gears 1..5 (position + 1)
    fg_rw,                   // cmb_fg_rw: reverse gears
    fahrsound_2,             // cmb_fahrsound_2: speed channel of driving sound 2
    lichtflackern,           // cmb_lichtflackern: "aus", "leicht", "mittel", "stark"
    lautstaerkereduzierung,  // cmb_lautstaerkereduzierung: "aus", "5%" .. "50%"
    prop_volume,             // cmb_prop_volume: volume channel
    servo_direkt_ir1,        // cmb_servo_direkt 0: FN-OP-48-6 servo 1
    servo_direkt_ir2,        // cmb_servo_direkt 1: FN-OP-48-6 servo 2
    servo_direkt_1,          // cmb_servo_direkt 2: servo 1
    servo_direkt_2,          // cmb_servo_direkt 3: servo 2
    twb_motor_channel,       // cmb_twb_motor 0: TWB-3 motor speed channel
    twb_pump_channel,        // cmb_twb_motor 1: pump power channel
    varnik_typ,              // cmb_varnik_typ: multiswitch type of Varnik 1
    varnik2_typ,             // cmb_varnik2_typ
    lichtschalter_up,        // cmb_lichtschalter 0: "6" .. "0"
    lichtschalter_down,      // cmb_lichtschalter 1: "0" .. "-4"
    sbus_1,                  // cmb_sbus 0..9: bus channel of Prop #1..#10
    sbus_2,
    sbus_3,
    sbus_4,
    sbus_5,
    sbus_6,
    sbus_7,
    sbus_8,
    sbus_9,
    sbus_10,
    count
};

inline constexpr int list_control_count = static_cast<int>(ListControl::count);

struct ListInfo {
    ListControl list;
    std::string_view control;
    int index;    // index within the control array
    int cv;       // project key and image byte it feeds
    int entries;  // entries of the full list
};

extern const std::array<ListInfo, list_control_count> list_controls;
const ListInfo& list_info(ListControl list);
std::optional<ListControl> find_list(std::string_view control, int index);

constexpr ListControl sbus_list(int channel) {
    return static_cast<ListControl>(static_cast<int>(ListControl::sbus_1) + channel - 1);
}

// Lists that bind one proportional channel to a use: position 0 is "-",
// position n is Prop #n.
enum class ChannelUse { volume, direct_servo, drive_sound_2, motor, pump };

struct ChannelSelector {
    ListControl list;
    ChannelUse use;
};

inline constexpr std::array<ChannelSelector, 8> channel_selectors{{
    {ListControl::prop_volume, ChannelUse::volume},
    {ListControl::servo_direkt_ir1, ChannelUse::direct_servo},
    {ListControl::servo_direkt_ir2, ChannelUse::direct_servo},
    {ListControl::servo_direkt_1, ChannelUse::direct_servo},
    {ListControl::servo_direkt_2, ChannelUse::direct_servo},
    {ListControl::fahrsound_2, ChannelUse::drive_sound_2},
    {ListControl::twb_motor_channel, ChannelUse::motor},
    {ListControl::twb_pump_channel, ChannelUse::pump},
}};

inline constexpr int prop_channel_count = 10;

// Image bytes of `cmb_lichtflackern` and `cmb_lautstaerkereduzierung` by position.
inline constexpr std::array<int, 4> start_flicker_codes{255, 12, 10, 8};
inline constexpr std::array<int, 7> full_throttle_boost_codes{0, 20, 35, 50, 60, 70, 80};

}  // namespace orbelle
