// Reading a project file key by key. Every key is read on its own; a value
// that cannot be taken leaves its control as it was and the reading goes on.
#include "core/project/project_reader.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/lang/file_problem.h"
#include "core/model/fields.h"
#include "core/model/function_codes_migration.h"
#include "core/model/function_codes_outputs.h"
#include "core/model/function_slots.h"
#include "core/model/multiswitch_types.h"
#include "core/project/project_values.h"
#include "core/project/reader_steps.h"
#include "core/project/sequence_blocks.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"

namespace orbelle {
namespace reader_detail {
namespace {

// At the default file separator the steps of 2 % give positions 0..50, for example 50 × 2 = 100 %;
// channel_and_output_keys accepts only a position below this count.
constexpr int brightness_positions = 51;  // `cmb_pwm`: 0 % .. 100 % in steps of 2

// Type code of the file to position of the multiswitch type list; -1: no position.
constexpr std::array<int, 16> multiswitch_position_of_code{0, 1, 13, 5, -1, -1, 6, 2, 3, 4, 7, 8, 9, 10, 11, 12};

// Searches flag_options linearly for an entry with this CV and bit. A bit with no entry gives
// nullopt, so flag_bits skips it and that flag keeps the value it had in the project copy.
std::optional<Flag> flag_at(int cv, int bit) {
    for (const FlagOption& option : flag_options)
        if (option.cv == cv && option.bit == bit) return option.flag;
    return std::nullopt;
}

// Casting to unsigned first makes the shift well defined for negative values. A stored -1 reads as
// all bits set, so bit_set(-1, 7) is true. The shift count must stay below 64.
bool bit_set(std::int64_t value, int bit) { return ((static_cast<std::uint64_t>(value) >> bit) & 1u) != 0; }

// Finds the servo that uses this slider array and covers `index`. Its position sliders get a range
// that depends on the servo's extended-travel flag as it stands in p, and its speed slider gets
// the speed range. An index that no servo claims gets {0, 0}, so slider() then takes only a value
// of exactly 0.
SliderRange slider_range(const Project& p, SliderArray array, int index) {
    for (const ServoInfo& servo : servos) {
        if (servo.sliders != array) continue;
        if (index >= servo.first_position_slider && index < servo.first_position_slider + servo.positions)
            return servo_position_range(p.flag(servo.extended_travel));
        if (index == servo.speed_slider) return servo_speed_range();
    }
    return {0, 0};
}

}  // namespace

// Every CV is stored in section "CV" under a three-digit zero-padded key, for example CV 4 under
// "CV004". The text comes back as stored.
std::string FileReader::raw(int cv) const { return get("CV", cv_key(cv)); }
// value_number reads only a '.' decimal point and gives 0 for empty or non-numeric text; whole
// rounds that result to an integer.
double FileReader::number(int cv) const { return value_number(raw(cv)); }
std::int64_t FileReader::whole(int cv) const { return whole_number(raw(cv)); }

// Rewrites the stored number with the user's separator, so "2.5" shows as "2,5" under a comma
// separator. Empty or non-numeric text becomes "0", because number_text(0) prints "0".
void FileReader::number_field(int cv) { p.set_field(cv, number_text(number(cv), separator)); }
void FileReader::number_fields(int first, int last) {
    for (int cv = first; cv <= last; ++cv) number_field(cv);
}
// Copies the text unchanged. Only an empty value is replaced by `empty`, so non-numeric text
// reaches the field as it is.
void FileReader::raw_field(int cv, const char* empty) {
    std::string value = raw(cv);
    p.set_field(cv, value.empty() ? std::string(empty) : std::move(value));
}
void FileReader::raw_fields(int first, int last, const char* empty) {
    for (int cv = first; cv <= last; ++cv) raw_field(cv, empty);
}

// Each listed bit that flag_at maps to a flag is applied through flag(). Bits left out of the list
// are either read by the caller as modes or options, or not read at all.
void FileReader::flag_bits(int cv, std::int64_t value, std::initializer_list<int> bits) {
    for (int bit : bits)
        if (const auto f = flag_at(cv, bit)) flag(*f, bit_set(value, bit));
}

// A position outside 0..entries-1 leaves the list where it was, so a bad value keeps the selection
// taken over from `current`.
void FileReader::list_position(ListControl list, std::int64_t position) {
    if (position >= 0 && position < list_info(list).entries) p.set_list(list, static_cast<int>(position));
}

// Channels 0..prop_channel_count are accepted and anything else is ignored. Callers that want a
// negative value to mean channel 0 clamp it with std::max before calling.
void FileReader::channel_selector(ListControl list, std::int64_t channel) {
    if (channel >= 0 && channel <= prop_channel_count) set_channel_selector(p, list, static_cast<int>(channel));
}

// Applies only when the version text is exactly "1.11a". A value whose low six bits are 23 becomes
// 64 and one with 24 becomes 128, with its other bits dropped: for example 87 (64 + 23) becomes
// 64. All other values and versions pass through unchanged.
std::int64_t FileReader::sequence_marks_of_1_11a(std::int64_t f) const {
    if (version_text != "1.11a") return f;
    if ((f & 63) == 23) return 64;
    if ((f & 63) == 24) return 128;
    return f;
}

// A code that does not fit in an int is skipped and the slot keeps its code. Any other code is
// converted for the file's version by convert_funktion before it is stored.
void FileReader::function_code(int slot, std::int64_t code) {
    if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max()) return;
    set_function_code(p, slot, convert_funktion(static_cast<int>(code), version));
}

// A value outside min..max keeps the slider's previous position. `sliders` must point at an array
// that holds `index`.
void FileReader::slider(int* sliders, int index, std::int64_t value, int min, int max) {
    if (value >= min && value <= max) sliders[index] = static_cast<int>(value);
}

// Reads the sections SOUND001 upward, one per slot. Name and file are taken as stored, while each
// number is taken only when it passes its range check; otherwise the slot keeps the value it had
// in `current`.
void FileReader::sound_slots() {
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        const std::string section = sound_section(slot);
        SoundSlot& s = p.sound(slot);
        s.name = get(section, "BESCHREIBUNG");
        // A relative or bare name is put in the project file's folder, so a project moved together
        // with its sounds still finds them.
        s.file = sound_path_from_file(get(section, "FILENAME"), path);
        const std::int64_t outputs = whole_number(get(section, "AUSGANG"));
        if (outputs >= std::numeric_limits<std::int16_t>::min() && outputs <= std::numeric_limits<std::uint16_t>::max())
            s.outputs = static_cast<std::uint16_t>(outputs);
        const std::int64_t mode = whole_number(get(section, "MODE"));
        if (mode >= std::numeric_limits<std::int16_t>::min() && mode <= std::numeric_limits<std::int16_t>::max())
            s.mode = static_cast<int>(mode);
        const std::int64_t volume = whole_number(get(section, "VOLUME"));
        // A volume below 10, including a missing value read as 0, becomes 100. For example 5
        // becomes 100 and 60 stays 60.
        if (volume >= std::numeric_limits<std::int16_t>::min() && volume <= std::numeric_limits<std::int16_t>::max())
            s.volume = volume < 10 ? 100 : static_cast<int>(volume);
    }
}

// The order of the steps decides conflicts. The mode set from CV 4 can be replaced by the mode
// bits of CV 472 further down. twb_motor is set from CV 9 bit 5, CV 9 bit 6, CV 470 bit 7 and CV
// 471 bit 1 in that order, so the last set bit wins.
void FileReader::mode_and_flag_bytes() {
    number_field(44);

    const std::int64_t cv4 = whole(4);
    set_operating_mode(p, bit_set(cv4, 0) ? OperatingMode::digital : OperatingMode::analog, context);
    // Mix is set after digital or analog, so bit 1 overrides bit 0.
    if (bit_set(cv4, 1)) set_operating_mode(p, OperatingMode::mix, context);
    flag_bits(4, cv4, {2, 3});
    set_two_drive_motors(p, bit_set(cv4, 4));
    flag_bits(4, cv4, {5, 6, 7});

    flag_bits(5, whole(5), {0, 1, 2, 3, 4, 5, 6, 7});

    const std::int64_t cv6 = whole(6);
    flag_bits(6, cv6, {0, 1, 6, 7});
    p.set_option(OptionGroup::servo1_sound, bit_set(cv6, 2) ? 1 : 0);
    p.set_option(OptionGroup::servo2_sound, bit_set(cv6, 3) ? 1 : 0);
    flag_bits(6, cv6, {4, 5});

    const std::int64_t cv7 = whole(7);
    flag_bits(7, cv7, {0, 1, 4, 5, 6, 7});
    p.set_option(OptionGroup::ir_servo1_sound, bit_set(cv7, 2) ? 1 : 0);
    p.set_option(OptionGroup::ir_servo2_sound, bit_set(cv7, 3) ? 1 : 0);

    flag_bits(8, whole(8), {1, 2, 3, 4, 5, 6, 7});

    const std::int64_t cv9 = whole(9);
    flag_bits(9, cv9, {0, 1, 4});
    p.set_option(OptionGroup::servo1_seq, bit_set(cv9, 2) ? 1 : 0);
    p.set_option(OptionGroup::servo2_seq, bit_set(cv9, 3) ? 1 : 0);
    // Only set bits change twb_motor. When none of its four bits is set, the option keeps the
    // value of `current`.
    if (bit_set(cv9, 5)) p.set_option(OptionGroup::twb_motor, static_cast<int>(MotorUse::hydraulic_pump));
    if (bit_set(cv9, 6)) p.set_option(OptionGroup::twb_motor, static_cast<int>(MotorUse::by_functions));
    p.set_option(OptionGroup::zufallsound, bit_set(cv9, 7) ? 1 : 0);

    const std::int64_t cv470 = whole(470);
    flag_bits(470, cv470, {0, 1, 2, 3, 4, 5, 6});
    if (bit_set(cv470, 7)) p.set_option(OptionGroup::twb_motor, static_cast<int>(MotorUse::smoke_generator));

    const std::int64_t cv471 = whole(471);
    flag_bits(471, cv471, {0, 4, 5, 6, 7});
    if (bit_set(cv471, 1)) p.set_option(OptionGroup::twb_motor, static_cast<int>(MotorUse::by_channel));
    p.set_option(OptionGroup::servo3_sound, bit_set(cv471, 2) ? 1 : 0);
    p.set_option(OptionGroup::servo4_sound, bit_set(cv471, 3) ? 1 : 0);
    // The box's click reaction runs once more, as for a click on a ticked box:
    // the TWB-3 excludes the buses and needs the digital mode.
    if (p.flag(Flag::expansion_enabled)) {
        // This runs after the CV 471 bits and before CV 472, so the mode bits of CV 472 are
        // applied after the expansion's reaction.
        p.set_flag(Flag::expansion_enabled, false);
        flag(Flag::expansion_enabled, true);
    }

    const std::int64_t cv472 = whole(472);
    flag_bits(472, cv472, {0, 1, 3, 4, 5, 7});
    // dmv and ruroriruvire replace any mode set from CV 4. When both bits are set, ruroriruvire is
    // set last and wins.
    if (bit_set(cv472, 2)) set_operating_mode(p, OperatingMode::dmv, context);
    if (bit_set(cv472, 6)) set_operating_mode(p, OperatingMode::ruroriruvire, context);

    flag_bits(473, whole(473), {0, 1, 2, 3});
    raw_fields(10, 13, "1");
}

void FileReader::drive_keys() {
    // The stored value -1..5 gives 0..6 gears. Other values are clamped first: 9 becomes 5 and so
    // 6 gears, and -4 becomes -1 and so 0 gears.
    set_forward_gears(p, static_cast<int>(std::clamp<std::int64_t>(whole(14), -1, 5)) + 1);
    set_reverse_gears(p, static_cast<int>(std::clamp<std::int64_t>(whole(15), -1, 5)) + 1);
    number_fields(16, 43);
    number_field(47);

    // A value of 0 or above 15 becomes 12, and a value below 3 (including a negative one) becomes
    // 3. For example 18 becomes 12, 2.5 becomes 3 and 7.4 stays 7.4. The field shows one decimal.
    double volts = decimal_value(raw(48));
    if (volts == 0 || volts > 15) volts = 12;
    if (volts < 3) volts = 3;
    p.set_field(48, format_number(volts, "0.0", separator));

    number_field(94);
    channel_selector(ListControl::fahrsound_2, whole(95));

    const std::string pulse_text = raw(96);
    // Written under either separator: a project saved in one language opens in the other.
    std::optional<double> pulse = pulse_text.empty() ? std::optional<double>(1.5) : regional_number(pulse_text, separator);
    // The reading under the other separator wins only when it lies in 1..2 and the own reading is
    // missing or outside that range. With ',' the text "1.6" reads as 16, because the dot is
    // skipped as a group mark, but as 1.6 the other way, so 1.6 is kept.
    if (const std::optional<double> other = regional_number(pulse_text, separator == ',' ? '.' : ',');
        other && *other >= 1 && *other <= 2 && (!pulse || *pulse < 1 || *pulse > 2))
        pulse = other;
    // Text that reads under neither separator sets nothing and keeps the field of `current`. A
    // reading outside 1..2 becomes 1.5.
    if (pulse) {
        if (*pulse > 2 || *pulse < 1) pulse = 1.5;
        p.set_field(96, format_number(*pulse, "0.00", separator));
    }
    number_fields(97, 98);
}

// Slot k of varnik1 comes from CV 50+k and slot k of varnik2 from CV 360+k.
void FileReader::multiswitch_keys() {
    for (int k = 0; k < varnik_slot_count; ++k) {
        for (const auto& [cv, slot] : {std::pair{50 + k, varnik1_first_slot + k}, std::pair{360 + k, varnik2_first_slot + k}}) {
            std::int64_t code = whole(cv);
            // Before version 130, the mark is stripped from the code before conversion: 133 gives
            // a set mark and code 5. The mark is cleared before the code is stored and set again
            // only afterwards.
            if (version < 130) {
                // Older files kept the memory mark in bit 7 of the code.
                const bool marked = bit_set(code, 7);
                code &= ~std::int64_t{128};
                memory_mark(slot, false);
                function_code(slot, code);
                if (marked) memory_mark(slot, true);
            } else {
                function_code(slot, code);
            }
        }
    }
    // From version 130 on, the marks come from separate bytes with eight slots per CV, bit j for
    // first_slot + j. For example, CV 352 bit 3 marks varnik1_first_slot + 11.
    if (version >= 130) {
        for (const auto& [cv, first_slot] : {std::pair{351, varnik1_first_slot + 16}, std::pair{352, varnik1_first_slot + 8},
                                             std::pair{353, varnik1_first_slot}, std::pair{355, varnik2_first_slot + 16},
                                             std::pair{356, varnik2_first_slot + 8}, std::pair{357, varnik2_first_slot}}) {
            const std::int64_t marks = whole(cv);
            for (int j = 0; j < 8; ++j) memory_mark(first_slot + j, bit_set(marks, j));
        }
    }
    raw_fields(82, 89, "1");
    raw_fields(392, 399, "1");
    for (int decoder = 0; decoder < 2; ++decoder) {
        const std::int64_t code = whole(varnik_decoders[static_cast<std::size_t>(decoder)].code_cv);
        // Codes outside the table, and those that map to -1, leave the type of that decoder
        // unchanged.
        if (code < 0 || code >= static_cast<std::int64_t>(multiswitch_position_of_code.size())) continue;
        const int position = multiswitch_position_of_code[static_cast<std::size_t>(code)];
        if (position >= 0) set_multiswitch_type(p, decoder, position);
    }
}

void FileReader::channel_and_output_keys() {
    // Random sound k takes its four condition columns from bits 0..3 of CV 99+k; higher bits are
    // ignored.
    for (int k = 1; k <= random_sound_count; ++k) {
        const std::int64_t value = whole(99 + k);
        for (int column = 0; column < 4; ++column) p.set_random_condition(k, column, bit_set(value, column));
    }
    raw_fields(108, 123, "1");
    raw_fields(130, 141, "1");
    raw_fields(590, 613, "1");
    flag_bits(142, whole(142), {0, 1, 2, 3, 4, 5, 6, 7});
    flag_bits(148, whole(148), {0, 1});
    const std::int64_t neutral = whole(147);
    // The option is set only when the stored value indexes neutral_pulse_codes; otherwise it keeps
    // the value of `current`.
    if (neutral >= 0 && neutral < static_cast<std::int64_t>(neutral_pulse_codes.size()))
        p.set_option(OptionGroup::neutralstellung, static_cast<int>(neutral));

    for (int n = 1; n <= output_count; ++n) {
        // A -1 reads as 0. The value then passes the 1.11a mark conversion and convert_ausgang,
        // and only its low six bits are used as the function index.
        std::int64_t f = whole(output_function_cv(n));
        if (f == -1) f = 0;
        if (f < std::numeric_limits<int>::min() || f > std::numeric_limits<int>::max()) continue;
        f = sequence_marks_of_1_11a(f);
        // Bits 6 and 7 named the take-part boxes of the old sequence page; the
        // sequences come from their own sections now.
        const int index = convert_ausgang(static_cast<int>(f), version) & 63;
        // An index of output_function_count or more leaves the output's function unchanged.
        if (index < output_function_count) p.output(n).function = index;
    }
    for (int n = 1; n <= output_count; ++n) {
        std::int64_t position = whole(output_brightness_cv(n));
        if (position == -1) position = 0;
        // A -1 reads as 0. Any position outside 0..50 keeps the output's brightness.
        if (position >= 0 && position < brightness_positions) p.output(n).brightness = static_cast<int>(position);
    }
    raw_fields(174, 197, "1");
    raw_fields(640, 659, "1");
}

void FileReader::light_and_volume_keys() {
    // A value of 0 turns the flag off and shows the default "5". Any other value turns the flag on
    // and is shown as stored, so CV 200 = 3 gives the flag on and the field "3".
    for (const auto& [cv, gate] : {std::pair{200, Flag::indicator_auto_off}, std::pair{201, Flag::brake_light_afterglow}}) {
        const double value = number(cv);
        flag(gate, value != 0);
        p.set_field(cv, value == 0 ? "5" : number_text(value, separator));
    }
    raw_fields(202, 208, "1");
    list_position(ListControl::lichtflackern, whole(209));
    // A value of 0, including a missing one, shows "100".
    p.set_field(210, number(210) == 0 ? "100" : number_text(number(210), separator));
    list_position(ListControl::lautstaerkereduzierung, whole(211));
    for (const auto& [cv, fallback] : {std::pair{212, 5.0}, std::pair{213, 5.5}}) {
        double volts = decimal_value(raw(cv));
        // A value outside 4.5..14 falls back to 5.0 for CV 212 and 5.5 for CV 213. For example 16
        // in CV 212 becomes 5.0.
        if (volts > 14 || volts < 4.5) volts = fallback;
        p.set_field(cv, format_number(volts, "00.0", separator));
    }
    const double anchor = number(214);
    // As with CV 200: 0 turns the flag off and shows "10", while any other value turns it on and
    // is shown.
    flag(Flag::anchor_auto, anchor != 0);
    p.set_field(214, anchor == 0 ? "10" : number_text(anchor, separator));
    flag(Flag::controller_brakes, number(215) != 0);
    channel_selector(ListControl::prop_volume, whole(216));
    p.set_field(218, number(218) == 0 ? "30" : number_text(number(218), separator));
    number_field(219);
}

void FileReader::function_tables() {
    // Maps the CV run first_cv..last_cv onto consecutive slots from first_slot, with -1 read as
    // code 0. codes(220, 255, 84) fills slots 84..119, and codes(512, 583, 120) continues at
    // 120..191.
    const auto codes = [this](int first_cv, int last_cv, int first_slot) {
        for (int cv = first_cv; cv <= last_cv; ++cv) {
            std::int64_t code = whole(cv);
            if (code == -1) code = 0;
            function_code(first_slot + cv - first_cv, code);
        }
    };
    codes(220, 255, 84);
    codes(512, 583, 120);
    codes(260, 265, switch_input_first_slot);
    const std::int64_t marks = whole(266);
    // Bit k of CV 266 marks switch input k. The marks are set after the codes of the switch inputs
    // have been stored.
    for (int k = 0; k < switch_input_count; ++k) memory_mark(switch_input_first_slot + k, bit_set(marks, k));
    codes(270, 299, drqts_a_first_slot);
}

// Position sliders lie on every second CV and their ranges depend on the extended-travel flags.
// mode_and_flag_bytes has already set those flags from this file, so the ranges match the file.
void FileReader::servo_keys() {
    int* servo = p.servo_sliders.data();
    int* ir = p.ir_servo_sliders.data();
    const auto take = [&](int* sliders, SliderArray array, int index, std::int64_t value) {
        const SliderRange range = slider_range(p, array, index);
        slider(sliders, index, value, range.min, range.max);
    };
    // Servo slider indexes 0..9 come from CV 300, 302 .. 318, index 10 and 11 from CV 320 and 321,
    // 12..21 from CV 660..678 (even numbers) and 22..23 from CV 680..681.
    for (int k = 0; k < 10; ++k) take(servo, SliderArray::sli_servo, k, whole(300 + 2 * k));
    take(servo, SliderArray::sli_servo, 10, whole(320));
    take(servo, SliderArray::sli_servo, 11, whole(321));
    channel_selector(ListControl::servo_direkt_1, std::max<std::int64_t>(0, whole(322)));
    channel_selector(ListControl::servo_direkt_2, std::max<std::int64_t>(0, whole(323)));
    number_fields(324, 325);
    for (int k = 0; k < 10; ++k) {
        std::int64_t value = whole(660 + 2 * k);
        // A value outside 700..2300, such as 0, becomes 1500 before the range check of the slider.
        if (value < 700 || value > 2300) value = 1500;
        take(servo, SliderArray::sli_servo, 12 + k, value);
    }
    for (int k = 0; k < 2; ++k) {
        std::int64_t value = whole(680 + k);
        // A value outside 1..20 becomes 10 before the range check.
        if (value < 1 || value > 20) value = 10;
        take(servo, SliderArray::sli_servo, 22 + k, value);
    }
    // IR servo sliders 0..5 come from CV 330..340 (even numbers), and 6 and 7 from CV 342 and 343.
    for (int k = 0; k < 6; ++k) take(ir, SliderArray::sli_ir_servo, k, whole(330 + 2 * k));
    take(ir, SliderArray::sli_ir_servo, 6, whole(342));
    take(ir, SliderArray::sli_ir_servo, 7, whole(343));
    channel_selector(ListControl::servo_direkt_ir1, std::max<std::int64_t>(0, whole(344)));
    channel_selector(ListControl::servo_direkt_ir2, std::max<std::int64_t>(0, whole(345)));
    number_fields(346, 347);
}

namespace {

// A byte of a sequence: values outside 0..255 leave the byte as it was.
void put_byte(std::uint8_t& byte, std::int64_t value) {
    if (value >= 0 && value <= 255) byte = static_cast<std::uint8_t>(value);
}

// Checks only the lower bound: a value below min gives `otherwise`. For example at_least(0, 1, 10)
// gives 10, while 300 passes here and is then dropped by put_byte.
std::int64_t at_least(std::int64_t value, std::int64_t min, std::int64_t otherwise) {
    return value < min ? otherwise : value;
}

// The parts of a list value split at ";"; missing parts read as empty.
std::vector<std::string_view> list_parts(std::string_view value, std::size_t wanted) {
    // Extra parts beyond `wanted` are ignored. "3;0;7" with wanted 5 gives "3", "0", "7", "", "",
    // and the empty parts read as 0 through whole_number.
    std::vector<std::string_view> parts;
    while (parts.size() < wanted) {
        const std::size_t semicolon = value.find(';');
        parts.push_back(value.substr(0, semicolon));
        if (semicolon == std::string_view::npos) break;
        value.remove_prefix(semicolon + 1);
    }
    parts.resize(wanted);
    return parts;
}

}  // namespace

void FileReader::output_sequences() {
    for (int q = 1; q <= sequence_count; ++q) {
        std::uint8_t* block = p.output_sequence_image.data() + output_sequence_block_offset(q);
        const std::string section = "A_SEQ " + two_digits(q);
        const auto whole_key = [&](const char* key) { return whole_number(get(section, key)); };
        put_byte(block[0], at_least(whole_key("STEPS"), 1, 10));
        put_byte(block[1], at_least(whole_key("LOOP_START"), 1, 1));
        put_byte(block[2], at_least(whole_key("LOOP_STOP"), 1, 10));
        put_byte(block[3], at_least(whole_key("SOFORTSTOP"), 1, 0));
        const std::string outputs = get(section, "AUSGANG");
        const auto takes_part = list_parts(outputs, output_count);
        for (int o = 0; o < output_count; ++o)
            put_byte(block[output_sequence_takes_part + o], std::max<std::int64_t>(0, whole_number(takes_part[static_cast<std::size_t>(o)])));
        const std::string durations = get(section, "DAUER");
        const auto steps = list_parts(durations, sequence_step_count);
        for (int s = 0; s < sequence_step_count; ++s)
            put_byte(block[output_sequence_durations + s], at_least(whole_number(steps[static_cast<std::size_t>(s)]), 1, 1));
        for (int s = 1; s <= sequence_step_count; ++s) {
            const std::string levels = get(section, step_key(s) + "_A");
            const auto parts = list_parts(levels, output_count);
            for (int o = 1; o <= output_count; ++o)
                put_byte(block[output_sequence_level_offset(o, s)],
                         std::max<std::int64_t>(0, whole_number(parts[static_cast<std::size_t>(o - 1)])));
        }
    }
}

// Each step key Snn holds three ';'-separated numbers. A negative first or second number becomes
// 0, and a third number below 1 becomes 1. The header follows the same rules as in
// output_sequences, with OPTION in byte 3.
void FileReader::function_sequences() {
    for (int q = 1; q <= sequence_count; ++q) {
        std::uint8_t* block = p.function_sequence_image.data() + function_sequence_block_offset(q);
        const std::string section = "F_SEQ " + two_digits(q);
        const auto whole_key = [&](const char* key) { return whole_number(get(section, key)); };
        put_byte(block[0], at_least(whole_key("STEPS"), 1, 10));
        put_byte(block[1], at_least(whole_key("LOOP_START"), 1, 1));
        put_byte(block[2], at_least(whole_key("LOOP_STOP"), 1, 10));
        put_byte(block[3], at_least(whole_key("OPTION"), 1, 0));
        for (int s = 1; s <= sequence_step_count; ++s) {
            const std::string step = get(section, step_key(s));
            const auto parts = list_parts(step, 3);
            std::uint8_t* bytes = block + function_sequence_step_offset(s);
            put_byte(bytes[0], std::max<std::int64_t>(0, whole_number(parts[0])));
            put_byte(bytes[1], std::max<std::int64_t>(0, whole_number(parts[1])));
            put_byte(bytes[2], at_least(whole_number(parts[2]), 1, 1));
        }
    }
}

void FileReader::servo_sequences() {
    for (int s = 1; s <= servo_sequence_steps; ++s) {
        const std::size_t i = static_cast<std::size_t>(s - 1);
        for (int k = 0; k < 2; ++k) {
            ServoSequence& sequence = p.servo_sequences[static_cast<std::size_t>(k)];
            const std::string position = get("S_SEQ_POS_" + std::to_string(k + 1), step_key(s));
            const std::string time = get("S_SEQ_SPEED_" + std::to_string(k + 1), step_key(s));
            // Positions and times are kept as text. Empty values get "1,500 ms" and "0,1 s", with
            // a comma whatever the user's separator is.
            sequence.positions[i] = position.empty() ? "1,500 ms" : position;
            sequence.times[i] = time.empty() ? "0,1 s" : time;
        }
    }
}

void FileReader::second_configuration_group() {
    for (int cv : {401, 402}) {
        const std::string value = raw(cv);
        const std::optional<double> steps = regional_number(value, separator);
        // A value that does not read as a number under the user's separator, or reads as 0,
        // becomes "2". Otherwise the text is kept as stored.
        p.set_field(cv, !steps || *steps == 0 ? std::string("2") : value);
    }
    raw_fields(480, 487, "");
    number_fields(690, 692);
    // These checks read the already formatted text with value_number, which stops at a comma, so
    // "12,5" is checked as 12. A value of 7 in CV 690 gives "100".
    if (value_number(p.field(690)) < 10) p.set_field(690, "100");
    if (value_number(p.field(691)) < 0) p.set_field(691, "5");
    if (value_number(p.field(692)) < 5) p.set_field(692, "10");
    channel_selector(ListControl::twb_motor_channel, std::max<std::int64_t>(0, whole(693)));
    channel_selector(ListControl::twb_pump_channel, std::max<std::int64_t>(0, whole(694)));
    raw_fields(695, 698, "0");
    const std::optional<double> pump = regional_number(p.field(698), separator);
    // A pump value that is empty after raw_fields, unreadable or 0 becomes "100".
    if (!pump || *pump == 0) p.set_field(698, "100");

    // Bit channel-1 switches monitoring for that channel. A negative value reads as 0 and so
    // switches every channel off.
    const std::int64_t monitored = std::max<std::int64_t>(0, whole(700));
    for (int channel = 1; channel <= prop_channel_count; ++channel)
        flag(monitored_flag(channel), bit_set(monitored, channel - 1));
    for (int cv = 710; cv <= 721; ++cv) {
        std::int64_t code = whole(cv);
        if (code == -1) code = 0;
        function_code(multi_function_first_slot + cv - 710, code);
    }
    list_position(ListControl::lichtschalter_up, whole(726));
    list_position(ListControl::lichtschalter_down, whole(727));
    // Files up to 1.51 kept the light-switch rows four keys apart.
    const int spacing = version > 151 ? 2 : 4;
    for (int j = 0; j < light_switch_row_count; ++j) {
        std::int64_t row = whole(728 + spacing * j);
        if (row == -1) row = 0;
        if (row >= std::numeric_limits<std::int16_t>::min() && row <= std::numeric_limits<std::uint16_t>::max())
            p.light_switch_rows[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(row);
    }
    for (int channel = 1; channel <= prop_channel_count; ++channel) {
        const ListControl list = sbus_list(channel);
        const std::int64_t position = whole(list_info(list).cv);
        // Unlike list_position, a value out of range resets these lists to 0 instead of keeping
        // the position of `current`.
        p.set_list(list, position < 0 || position >= list_info(list).entries ? 0 : static_cast<int>(position));
    }
}

void FileReader::notes_and_output_names() {
    // Notes and output names are read with long_value_length as their length limit. The notes get
    // their line-break marks turned back into CR LF. The names come from keys "Ausgang 00" upward.
    p.notes = notes_from_file(f.get("Projekt-Notizen", "Notiz", "", long_value_length));
    for (int k = 0; k < output_count; ++k)
        p.outputs[static_cast<std::size_t>(k)].name =
            f.get("Ausgangs-Bemerkung", "Ausgang " + two_digits(k), "", long_value_length);
}

}  // namespace reader_detail

namespace {

constexpr const char* module_prefix = "ZOR-TK-4";
constexpr int title_load_error = 631;
constexpr int text_no_project_file = 632;
constexpr int text_not_a_project = 297;
constexpr int text_loading = 443;

}  // namespace

// Only the letters a..z are upper-cased before comparing, so "zor-tk-4" matches. Nothing after the
// prefix is checked.
bool is_project_version(const std::string& value) {
    const std::string_view prefix(module_prefix);
    if (value.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = value[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The first 'V' or 'v' is the anchor. One character after it gives the major, clamped to 0..9, and
// two characters starting three after it give the minor, clamped to -9..99. For example "V1.11a"
// gives 111 with the text "1.11a". A missing minor reads as 0, so only 100 × major remains.
ProjectVersion parse_project_version(const std::string& value) {
    const std::size_t p = value.find_first_of("Vv");
    if (p == std::string::npos) return {110, ""};
    const auto part = [&](std::size_t from, std::size_t length) {
        return from < value.size() ? std::string_view(value).substr(from, length) : std::string_view();
    };
    const std::int64_t major = std::clamp<std::int64_t>(whole_number(part(p + 1, 1)), 0, 9);
    const std::int64_t minor = std::clamp<std::int64_t>(whole_number(part(p + 3, 2)), -9, 99);
    return {static_cast<int>(100 * major + minor), std::string(part(p + 1, 5))};
}

std::string sound_path_from_file(const std::string& stored, const std::string& project_path) {
    if (stored.empty()) return stored;
    // A drive colon counts from the second character on, wherever it stands.
    const bool drive = stored.find(":\\", 1) != std::string::npos || stored.find(":/", 1) != std::string::npos;
    // A path with a drive colon, a double backslash or a leading '/' stays as stored. Anything
    // else, such as "horn.wav", is appended to folder_part(project_path).
    const bool full = drive || stored.find("\\\\") != std::string::npos || stored.front() == '/';
    return full ? stored : folder_part(project_path) + stored;
}

ProjectReadResult read_project(const IniFile& file, const std::string& path, const Project& current,
                               const ProjectReadSettings& settings) {
    ProjectReadResult result;
    const std::string version_value = file.get("SOUNDMODUL", "VERSION", "", reader_detail::value_length);
    // An empty VERSION gives the "no project file" message; any other value that does not match
    // gives the "not a project" message with the path.
    if (!is_project_version(version_value)) {
        result.refusal = version_value.empty()
                             ? Message{settings.text(title_load_error), settings.text(text_no_project_file) + "!",
                                       MessageIcon::error}
                             : Message{settings.text(title_load_error),
                                       settings.text(text_not_a_project) + " '" + path + "'!", MessageIcon::error};
        return result;
    }
    result.version = parse_project_version(version_value);
    // The reader works on a copy of `current`, so every key the file lacks or rejects keeps its
    // present value.
    reader_detail::FileReader r(file, path, current, result.version, settings.decimal_separator);
    r.sound_slots();
    // The flags must be read before servo_keys, whose slider ranges depend on them.
    // convert_older_versions comes last, so it sees every value the file supplied.
    r.mode_and_flag_bytes();
    r.drive_keys();
    r.multiswitch_keys();
    r.channel_and_output_keys();
    r.light_and_volume_keys();
    r.function_tables();
    r.servo_keys();
    r.output_sequences();
    r.function_sequences();
    r.servo_sequences();
    r.second_configuration_group();
    r.notes_and_output_names();
    r.convert_older_versions();
    // The project is moved out of the reader, which is not used again after this.
    result.project = std::move(r.p);
    return result;
}

ProjectReadResult project_read(const std::string& path, const Project& current, ProjectFileState& state,
                               Interaction& ui, const ProjectReadSettings& settings) {
    ui.status(settings.text(text_loading));
    const std::optional<IniFile> file = IniFile::load(native_path(path));
    // A file that did not load is passed as an empty IniFile, so the version check produces the
    // refusal. The reason found by read_problem is then appended to that message.
    ProjectReadResult result = read_project(file ? *file : IniFile{}, path, current, settings);
    // A file that cannot be read at all says why: not found, a folder, no permission.
    if (!file && result.refusal)
        result.refusal->message +=
            "\r\n" + path + ": " + read_problem(native_path(path), settings.text, IniFile::max_file_size);
    // A refused file is shown and the function returns before `state` is touched.
    if (!result.ok()) {
        ui.show(*result.refusal);
        ui.status(settings.text(title_load_error) + ".");
        return result;
    }
    // The damage check uses the loaded file, the parsed version number and whether the file ends
    // with a line break.
    result.missing = missing_project_parts(*file, result.version.version_zor, file_ends_with_line_break(native_path(path)));
    if (!result.missing.empty()) {
        const std::string title = settings.text(text_damaged_title);
        if (settings.open_damaged) {
            ui.show({title, damaged_project_text(path, result.missing, settings.text, false), MessageIcon::exclamation});
        } else {
            const Question question{title, damaged_project_text(path, result.missing, settings.text, true),
                                    AskButtons::yes_no, MessageIcon::exclamation};
            // Any answer but yes drops the project, so result.ok() is false and `state` stays
            // unchanged.
            if (ui.ask(question) != Answer::yes) {
                result.project.reset();
                ui.status(settings.text(title_load_error) + ".");
                return result;
            }
        }
    }
    // `state` changes only here, after the project has been accepted. The folder is taken from the
    // project file's path.
    state.project_file = path;
    state.projektordner = folder_part(path);
    state.project_changed = false;
    ui.status("");
    return result;
}

}  // namespace orbelle
