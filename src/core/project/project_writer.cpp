// Composing the project file: sections and keys in the order the module's
// program has always written them.
#include "core/project/project_writer.h"

#include <array>
#include <span>

#include "core/model/function_slots.h"
#include "core/model/multiswitch_types.h"
#include "core/project/project_values.h"
#include "core/project/sequence_blocks.h"
#include "core/text/paths.h"
#include "core/version.h"

namespace orbelle {
namespace {

// Only ASCII letters; bytes of 0x80 and above are left to folder_key.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The folder in lower case, separators as "/". Letter case means every letter
// of Windows-1252 (folders like "GERÄUSCHE" and "Geräusche" are one), so the
// capitals U+00C0..U+00DE (not U+00D7) and Š, Œ, Ž, Ÿ fold in their UTF-8 form.
std::string folder_key(const std::string& path) {
    const std::string folder = folder_part(path);
    std::string key;
    key.reserve(folder.size());
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const auto c = static_cast<unsigned char>(folder[i]);
        const auto next = i + 1 < folder.size() ? static_cast<unsigned char>(folder[i + 1]) : 0u;
        // The pair C3 80..9E (except C3 97, the multiplication sign) is U+00C0..U+00DE; adding
        // 0x20 to the second byte gives the small letter. Example: "Ä" = C3 84 becomes C3 A4 =
        // "ä".
        if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
            key += folder[i];
            key += static_cast<char>(next + 0x20);
            ++i;
        } else if (c == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) {
            key += folder[i];
            key += static_cast<char>(next + 1);
            ++i;
        } else if (c == 0xC5 && next == 0xB8) {
            key += "\xC3\xBF";
            ++i;
        } else {
            // "\" becomes "/", so "C:\Snd\" and "c:/snd/" give the same key.
            key += c == '\\' ? '/' : ascii_lower(folder[i]);
        }
    }
    return key;
}

// Writes every configuration value into section "CV" under cv_key names. Keys follow the order of
// the calls, which the module's order depends on.
class Composer {
public:
    Composer(const Project& project, char separator) : p_(project), separator_(separator) {}

    IniFile ini;

    void cv(int cv, const std::string& value) { ini.set("CV", cv_key(cv), value); }
    void cv(int cv, std::int64_t value) { this->cv(cv, std::to_string(value)); }
    // The field is read up to its first non-number and written again with the separator: a field
    // "12abc" is stored as "12".
    void number(int n) { cv(n, number_text(value_number(p_.field(n)), separator_)); }
    void numbers(int first, int last) {
        for (int n = first; n <= last; ++n) number(n);
    }
    // The field text goes in unchanged.
    void text(int n) { cv(n, p_.field(n)); }
    void flags(int n) { cv(n, file_flag_byte(p_, n)); }
    void position(int n, ListControl list) { cv(n, p_.list(list)); }
    void code(int n, int slot) { cv(n, p_.functions[static_cast<std::size_t>(slot)].code); }
    void codes(int first_cv, int last_cv, int first_slot) {
        // Consecutive keys take consecutive slots: codes(220, 255, 84) writes CV220 from slot 84
        // through CV255 from slot 119.
        for (int n = first_cv; n <= last_cv; ++n) code(n, first_slot + n - first_cv);
    }
    // Bit k of the byte is the memory box of slot first_slot + k.
    void memory_bits(int n, int first_slot, int boxes) {
        // Example: with the memory boxes of first_slot and first_slot + 2 ticked, the byte is 1 +
        // 4 = 5.
        int byte = 0;
        for (int k = 0; k < boxes; ++k)
            if (p_.functions[static_cast<std::size_t>(first_slot + k)].memory) byte |= 1 << k;
        cv(n, byte);
    }
    // With the gate off the key is 0, whatever the field holds.
    void gated_number(int n, Flag gate) {
        if (p_.flag(gate))
            number(n);
        else
            cv(n, 0);
    }

private:
    const Project& p_;
    char separator_;
};

void write_sound_slots(Composer& c, const Project& p, const std::string& target, bool backup) {
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        const SoundSlot& s = p.sound(slot);
        const std::string section = sound_section(slot);
        c.ini.set(section, "BESCHREIBUNG", s.name);
        // An empty file name stays empty; otherwise a backup, or a file in the target's folder, is
        // stored by bare name.
        const bool bare = !s.file.empty() && (backup || same_folder(s.file, target));
        c.ini.set(section, "FILENAME", bare ? file_part(s.file) : s.file);
        // Stored as a signed 16-bit number: a value of 0xFFFF is written as -1.
        c.ini.set(section, "AUSGANG", std::to_string(static_cast<std::int16_t>(s.outputs)));
        c.ini.set(section, "MODE", std::to_string(s.mode));
        c.ini.set(section, "VOLUME", std::to_string(s.volume));
    }
}

void write_mode_and_flag_bytes(Composer& c) {
    for (int n : {4, 5, 6, 7, 8, 9, 470, 471, 472, 473}) c.flags(n);
    c.numbers(10, 13);
}

void write_drive_sound_keys(Composer& c) {
    c.text(48);
    c.text(94);
    c.position(95, ListControl::fahrsound_2);
    c.text(96);
    c.text(97);
    c.text(98);
}

void write_multiswitch_codes(Composer& c) {
    // Keys are set alternately: CV050, CV360, CV051, CV361, and so on.
    for (int k = 0; k < varnik_slot_count; ++k) {
        c.code(50 + k, varnik1_first_slot + k);
        c.code(360 + k, varnik2_first_slot + k);
    }
}

void write_multiswitch_settings(Composer& c, const Project& p) {
    c.numbers(82, 89);
    c.numbers(392, 399);
    for (const VarnikDecoder& d : varnik_decoders) {
        const int position = p.list(d.type_list);
        // A position outside the type table, such as a list with nothing chosen, writes 0.
        const bool known = position >= 0 && position < multiswitch_type_count;
        c.cv(d.code_cv, known ? multiswitch_file_codes[static_cast<std::size_t>(position)] : 0);
    }
    // The marks of positions 16..23, 8..15 and 0..7 of each decoder.
    c.cv(350, 0);
    c.memory_bits(351, varnik1_first_slot + 16, 8);
    c.memory_bits(352, varnik1_first_slot + 8, 8);
    c.memory_bits(353, varnik1_first_slot, 8);
    c.cv(354, 0);
    c.memory_bits(355, varnik2_first_slot + 16, 8);
    c.memory_bits(356, varnik2_first_slot + 8, 8);
    c.memory_bits(357, varnik2_first_slot, 8);
}

void write_channel_and_output_keys(Composer& c, const Project& p) {
    for (int k = 1; k <= random_sound_count; ++k) {
        int value = 0;
        // The value of each column whose condition is set is added up; random sound 1 goes to
        // CV100.
        for (int column = 0; column < 4; ++column)
            if (p.random_condition(k, column)) value += random_condition_columns[static_cast<std::size_t>(column)].value;
        c.cv(99 + k, value);
    }
    c.numbers(108, 123);
    c.numbers(130, 141);
    c.numbers(590, 613);
    c.flags(142);
    c.flags(148);
    c.cv(147, p.option(OptionGroup::neutralstellung));
    // All function keys come before any brightness key.
    for (int n = 1; n <= output_count; ++n) c.cv(output_function_cv(n), p.output(n).function);
    for (int n = 1; n <= output_count; ++n) c.cv(output_brightness_cv(n), p.output(n).brightness);
    c.numbers(174, 197);
    c.numbers(640, 659);
}

void write_light_and_volume_keys(Composer& c, const Project& p) {
    c.gated_number(200, Flag::indicator_auto_off);
    c.gated_number(201, Flag::brake_light_afterglow);
    c.numbers(202, 208);
    c.position(209, ListControl::lichtflackern);
    c.number(210);
    c.position(211, ListControl::lautstaerkereduzierung);
    c.text(212);
    c.text(213);
    if (p.flag(Flag::anchor_auto))
        c.text(214);
    else
        c.cv(214, 0);
    // Only 50 or 0.
    c.cv(215, p.flag(Flag::controller_brakes) ? 50 : 0);
    c.position(216, ListControl::prop_volume);
    c.text(218);
    c.text(219);
}

void write_function_tables(Composer& c, const Project& p) {
    // 36 codes from slots 84..119, then 72 codes from slots 120..191.
    c.codes(220, 255, 84);
    c.codes(512, 583, 120);
    c.codes(260, 265, switch_input_first_slot);
    c.memory_bits(266, switch_input_first_slot, switch_input_count);
    c.codes(270, 299, drqts_a_first_slot);
    (void)p;
}

void write_servo_keys(Composer& c, const Project& p) {
    const auto servo = [&](int slider) { return p.servo_sliders[static_cast<std::size_t>(slider)]; };
    const auto ir = [&](int slider) { return p.ir_servo_sliders[static_cast<std::size_t>(slider)]; };
    // Sliders 0..9 go to the even keys CV300..CV318, and sliders 10 and 11 to CV320 and CV321. The
    // later loops repeat this layout from CV660 and, for the IR sliders, from CV330.
    for (int k = 0; k < 10; ++k) c.cv(300 + 2 * k, servo(k));
    c.cv(320, servo(10));
    c.cv(321, servo(11));
    c.position(322, ListControl::servo_direkt_1);
    c.position(323, ListControl::servo_direkt_2);
    c.text(324);
    c.text(325);
    for (int k = 0; k < 10; ++k) c.cv(660 + 2 * k, servo(12 + k));
    c.cv(680, servo(22));
    c.cv(681, servo(23));
    for (int k = 0; k < 6; ++k) c.cv(330 + 2 * k, ir(k));
    c.cv(342, ir(6));
    c.cv(343, ir(7));
    c.position(344, ListControl::servo_direkt_ir1);
    c.position(345, ListControl::servo_direkt_ir2);
    c.text(346);
    c.text(347);
}

void write_drive_keys(Composer& c) {
    c.position(14, ListControl::fg_vw);
    c.position(15, ListControl::fg_rw);
    c.numbers(16, 44);
    c.text(47);
}

void write_output_sequence(IniFile& ini, const Project& p, int q) {
    // The block of sequence q: bytes 0..3 are steps, loop start, loop stop and the stop option;
    // lists follow at fixed offsets.
    const std::uint8_t* block = p.output_sequence_image.data() + output_sequence_block_offset(q);
    const std::string section = "A_SEQ " + two_digits(q);
    ini.set(section, "STEPS", std::to_string(block[0]));
    ini.set(section, "LOOP_START", std::to_string(block[1]));
    ini.set(section, "LOOP_STOP", std::to_string(block[2]));
    ini.set(section, "SOFORTSTOP", std::to_string(block[3]));
    ini.set(section, "AUSGANG", semicolon_list(std::span(block + output_sequence_takes_part, output_count)));
    ini.set(section, "DAUER", semicolon_list(std::span(block + output_sequence_durations, sequence_step_count)));
    for (int s = 1; s <= sequence_step_count; ++s) {
        // The level of each output at step s is gathered through output_sequence_level_offset, so
        // each step key lists outputs 1..output_count in order.
        std::array<std::uint8_t, output_count> levels{};
        for (int o = 1; o <= output_count; ++o)
            levels[static_cast<std::size_t>(o - 1)] = block[output_sequence_level_offset(o, s)];
        ini.set(section, step_key(s) + "_A", semicolon_list(levels));
    }
}

void write_function_sequence(IniFile& ini, const Project& p, int q) {
    const std::uint8_t* block = p.function_sequence_image.data() + function_sequence_block_offset(q);
    const std::string section = "F_SEQ " + two_digits(q);
    ini.set(section, "STEPS", std::to_string(block[0]));
    ini.set(section, "LOOP_START", std::to_string(block[1]));
    ini.set(section, "LOOP_STOP", std::to_string(block[2]));
    ini.set(section, "OPTION", std::to_string(block[3]));
    for (int s = 1; s <= sequence_step_count; ++s)
        ini.set(section, step_key(s), semicolon_list(std::span(block + function_sequence_step_offset(s), 3)));
}

void write_servo_sequences(IniFile& ini, const Project& p) {
    for (int s = 1; s <= servo_sequence_steps; ++s) {
        const std::size_t i = static_cast<std::size_t>(s - 1);
        // Step 1 creates the four sections in this order; each later step adds one key to all
        // four.
        ini.set("S_SEQ_POS_1", step_key(s), p.servo_sequences[0].positions[i]);
        ini.set("S_SEQ_POS_2", step_key(s), p.servo_sequences[1].positions[i]);
        ini.set("S_SEQ_SPEED_1", step_key(s), p.servo_sequences[0].times[i]);
        ini.set("S_SEQ_SPEED_2", step_key(s), p.servo_sequences[1].times[i]);
    }
}

void write_second_configuration_group(Composer& c, const Project& p) {
    c.numbers(401, 402);
    c.numbers(480, 487);
    c.numbers(690, 692);
    c.position(693, ListControl::twb_motor_channel);
    c.position(694, ListControl::twb_pump_channel);
    c.numbers(695, 698);
    // A single key that may exceed 255.
    c.cv(700, monitoring_bits(p));
    c.codes(710, 721, multi_function_first_slot);
    c.position(726, ListControl::lichtschalter_up);
    c.position(727, ListControl::lichtschalter_down);
    for (int j = 0; j < light_switch_row_count; ++j)
        c.cv(728 + 2 * j, static_cast<std::int16_t>(p.light_switch_rows[static_cast<std::size_t>(j)]));
    // Prop channel 1 goes to CV750.
    for (int k = 1; k <= prop_channel_count; ++k) c.position(749 + k, sbus_list(k));
}

}  // namespace

bool same_folder(const std::string& path_a, const std::string& path_b) {
    // Example: "C:\Geräusche\a.wav" and "c:/GERÄUSCHE/b.wav" are in the same folder.
    return folder_key(path_a) == folder_key(path_b);
}

IniFile compose_project_file(const Project& p, const std::string& target, bool backup, char decimal_separator,
                             const std::function<void(int)>& on_state) {
    // on_state may be empty, so it is called only when set.
    const auto state = [&](int code) {
        if (on_state) on_state(code);
    };
    Composer c(p, decimal_separator);
    state(write_state::version_and_sounds);
    // The version goes first and opens the file.
    c.ini.set("SOUNDMODUL", "VERSION", orbelle_version());
    write_sound_slots(c, p, target, backup);

    state(write_state::first_configuration_keys);
    write_mode_and_flag_bytes(c);
    write_drive_sound_keys(c);
    write_multiswitch_codes(c);
    state(write_state::after_multiswitch_codes);
    write_multiswitch_settings(c, p);
    write_channel_and_output_keys(c, p);
    write_light_and_volume_keys(c, p);
    write_function_tables(c, p);
    write_servo_keys(c, p);
    state(write_state::drive_keys_and_output_sequences);
    write_drive_keys(c);

    for (int q = 1; q <= sequence_count; ++q) write_output_sequence(c.ini, p, q);
    state(write_state::function_and_servo_sequences);
    for (int q = 1; q <= sequence_count; ++q) write_function_sequence(c.ini, p, q);
    write_servo_sequences(c.ini, p);

    // These keys join the end of [CV], before the sequence sections.
    write_second_configuration_group(c, p);
    c.ini.set("Projekt-Notizen", "Notiz", notes_to_file(p.notes));
    // Keys count from "Ausgang 00" for the first output, while sequence sections count from 01.
    for (int k = 0; k < output_count; ++k) c.ini.set("Ausgangs-Bemerkung", "Ausgang " + two_digits(k), p.outputs[static_cast<std::size_t>(k)].name);
    return std::move(c.ini);
}

}  // namespace orbelle
