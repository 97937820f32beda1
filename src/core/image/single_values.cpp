// Single-value parameters: driving sound, driving sound 2, channels, lights,
// volume, battery, TWB-3 and bus mapping.
#include <span>
#include <string>

#include "core/image/build_steps.h"

namespace orbelle::image_detail {

namespace {

// All nine CVs receive the same code, chosen by opt_neutralstellung.
constexpr std::array<int, 9> neutral_pulse_cvs{144, 145, 146, 584, 585, 586, 587, 588, 589};

// The module's steps per volt of the battery thresholds.
constexpr double battery_volts_per_step = 0.0636274;

// Maps a list position to its code in codes. A position outside the table fails, and the error
// names the control.
int list_code(ImageBuild& b, ListControl list, std::span<const int> codes) {
    const int position = b.project.list(list);
    const ListInfo& info = list_info(list);
    if (position < 0 || position >= static_cast<int>(codes.size()))
        b.out.fail(info.cv, std::string(info.control) + ": list position " + std::to_string(position) + " does not exist.");
    return codes[static_cast<std::size_t>(position)];
}

// Stores the raw list position at the list's CV.
void put_list(ImageBuild& b, ListControl list) { b.out.put_byte(list_info(list).cv, b.project.list(list)); }

// Writes the field at the flag's own CV when the flag is set, and 0 otherwise.
void put_gated_field(ImageBuild& b, Flag gate) {
    const int cv = flag_option(gate).cv;
    b.out.put_byte(cv, b.project.flag(gate) ? whole_field(b.project, cv) : 0);
}

}  // namespace

// The two lists are stored one higher than their position: position 0 becomes 1.
void write_drive_values(ImageBuild& b) {
    for (int cv = 10; cv <= 13; ++cv) put_field(b, cv);
    b.out.put_byte(14, b.project.list(ListControl::fg_vw) + 1);
    b.out.put_byte(15, b.project.list(ListControl::fg_rw) + 1);
}

void write_drive_sound_values(ImageBuild& b) {
    const Project& p = b.project;
    // Speed change: 100 + v, negative values scaled to 25..100.
    const std::int64_t change = whole_field(p, 47);
    // For example, 20 gives 120, -30 gives 100 - 45 = 55, and -50 gives 25. A value above 155
    // fails the byte range.
    if (change >= 0)
        b.out.put_byte(47, 100 + change);
    else
        b.out.put_rounded(47, 100 + 1.5 * static_cast<double>(change));
    // For example, 2.5 gives 37.5, which rounds to even as 38.
    b.out.put_rounded(48, decimal_field(p, 48) * 15);

    put_field(b, 94);
    put_list(b, ListControl::fahrsound_2);
    // For example, 0.5 gives 50.
    b.out.put_rounded(96, decimal_field(p, 96) * 100);
    put_field(b, 97);
    // Stored less 60: 100 becomes 40, and anything below 60 fails the byte range.
    b.out.put_byte(98, whole_field(p, 98) - 60);
}

void write_inversion_and_neutral_pulses(ImageBuild& b) {
    const Project& p = b.project;
    put_flag_table_bits(b, 142);
    put_flag_table_bits(b, 148);

    // The position is checked against the table before all nine writes. CV144 can be replaced by
    // CV143's value further on.
    static constexpr std::array<int, 6> codes = neutral_pulse_codes;
    const int position = p.option(OptionGroup::neutralstellung);
    if (position < 0 || position >= static_cast<int>(codes.size()))
        b.out.fail(144, "opt_neutralstellung: option " + std::to_string(position) + " does not exist.");
    for (int cv : neutral_pulse_cvs) b.out.put_byte(cv, codes[static_cast<std::size_t>(position)]);

    const std::int64_t neutral = whole_field(p, 44);
    if (neutral < 0 || neutral > 255)
        b.out.fail(143, "The throttle neutral point " + std::to_string(neutral) + " lies outside 0 - 255.");
    // For example, 0 gives 77, 128 gives 116.15, which rounds to 116, and 255 gives 155.
    b.out.put_rounded(143, static_cast<double>(neutral) / 3.2692 + 77);

    // The second motor's channel Prop #2 uses the throttle's neutral point.
    if (p.two_drive_motors() && !p.mode().mix) b.out.put_byte(144, b.out.at(143));
}

void write_light_sound_battery_values(ImageBuild& b) {
    const Project& p = b.project;
    put_gated_field(b, Flag::indicator_auto_off);
    put_gated_field(b, Flag::brake_light_afterglow);
    for (int cv = 202; cv <= 208; ++cv) put_field(b, cv);
    // Runs after the field copy so that it adjusts the value just written.
    if (b.out.at(203) == 255) b.out.put_byte(203, 254);  // 255 is stored as 254
    b.out.put_byte(209, list_code(b, ListControl::lichtflackern, start_flicker_codes));
    // For example, 0 gives 80, 50 gives 80 - 36 = 44, and 100 gives 8.
    b.out.put_rounded(210, 80 - static_cast<double>(whole_field(p, 210)) * 72 / 100);
    b.out.put_byte(211, list_code(b, ListControl::lautstaerkereduzierung, full_throttle_boost_codes));
    // For example, 7.0 V / 0.0636274 gives 110.02, which rounds to 110.
    b.out.put_rounded(212, decimal_field(p, 212) / battery_volts_per_step);
    b.out.put_rounded(213, decimal_field(p, 213) / battery_volts_per_step);
    put_gated_field(b, Flag::anchor_auto);
    // The value 50 is written only when the flag is set, the mode is digital and mix is off.
    const bool brakes = p.flag(Flag::controller_brakes) && p.mode().digital && !p.mode().mix;
    b.out.put_byte(215, brakes ? 50 : 0);
    put_list(b, ListControl::prop_volume);
    // Stores the highest WAV-player title that has a file.
    b.out.put_byte(217, wav_player_title_count(p));
    put_field(b, 218);
    put_field(b, 219);
}

void write_expansion_values(ImageBuild& b) {
    for (int cv = 690; cv <= 692; ++cv) put_field(b, cv);
    put_list(b, ListControl::twb_motor_channel);
    put_list(b, ListControl::twb_pump_channel);
    for (int cv = 695; cv <= 698; ++cv) put_field(b, cv);
    put_flag_table_bits(b, 700);
    put_flag_table_bits(b, 701);
}

// For each prop channel 1..prop_channel_count, stores the position of the list that sbus_list
// names.
void write_bus_mapping(ImageBuild& b) {
    for (int channel = 1; channel <= prop_channel_count; ++channel) put_list(b, sbus_list(channel));
}

}  // namespace orbelle::image_detail
