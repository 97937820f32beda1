// What files of older program versions need after their keys are read, in the
// order of the versions: a very old file goes through every step.
#include <array>
#include <cmath>

#include "core/model/function_codes_migration.h"
#include "core/model/function_slots.h"
#include "core/model/multiswitch_types.h"
#include "core/project/project_values.h"
#include "core/project/reader_steps.h"
#include "core/project/sequence_blocks.h"
#include "core/text/numbers.h"

namespace orbelle::reader_detail {
namespace {

// Valid brightness positions are 0 to 50; the 51st position, 50, is full brightness.
constexpr int brightness_positions = 51;
constexpr int full_brightness = 50;

constexpr std::array<const char*, 8> trigger_delays_1_11{"50", "50", "2000", "500", "500", "2000", "1000", "500"};
constexpr std::array<const char*, 4> thresholds_1_20{"60", "20", "20", "60"};
constexpr std::array<std::uint16_t, light_switch_row_count> light_switch_rows_1_30{502, 502, 470, 462, 454, 450,
                                                                                   448, 0,   5120, 512, 7680};

// Values outside 0 to 255 leave the byte as it was, so −1 or 300 change nothing.
void put_byte(std::uint8_t& byte, std::int64_t value) {
    if (value >= 0 && value <= 255) byte = static_cast<std::uint8_t>(value);
}

// Step durations of the 1.20 files: "0,05 s" gives 5, "0,5 s" 14, "2 s" 29; "ms" values are milliseconds.
std::int64_t old_duration_code(std::string text, char separator) {
    if (text.empty()) text = "0,01 s";
    if (text.find("ms") != std::string::npos)
        text = format_number(value_number(text) / 1000, "0.00", separator) + " s";
    const double t = decimal_value(text);
    return round_half_even(t < 0.1 ? t * 100 : t * 10 + 9);
}

// change gets the current position. A result outside 0 to 50 leaves the output untouched.
void shift_brightness(Project& p, int first, int last, const auto& change) {
    for (int n = first; n <= last; ++n) {
        const std::int64_t position = change(p.output(n).brightness);
        if (position >= 0 && position < brightness_positions) p.output(n).brightness = static_cast<int>(position);
    }
}

}  // namespace

// Each step applies to every file at or below its version, in rising order. A version 99 file runs
// all six steps, so position 3 first becomes 4 and then rounds to 10 in the 21-entry scaling.
void FileReader::convert_older_versions() {
    if (version < 100) shift_brightness(p, 1, output_count, [](int position) { return position + 1; });

    if (version <= 111) {
        for (int k = 0; k < trigger_delay_count; ++k)
            p.set_field(trigger_delay_first_cv + k, trigger_delays_1_11[static_cast<std::size_t>(k)]);
        flag(Flag::project_copy_on_card, false);
    }

    if (version <= 112) {
        // The brightness list had 21 entries of 5 % each.
        shift_brightness(p, 1, 12, [](int position) { return round_half_even(position * 2.5); });
        set_channel_selector(p, ListControl::fahrsound_2, 0);
        p.set_field(97, "5");
        p.set_field(98, "200");
        p.set_option(OptionGroup::zufallsound, 1);
    }

    if (version <= 120) {
        for (int decoder = 0; decoder < 2; ++decoder)
            if (p.list(varnik_decoders[static_cast<std::size_t>(decoder)].type_list) == 7)
                set_multiswitch_type(p, decoder, manual_multiswitch_type);
        // Fields 590 to 613 take the four thresholds in turn: k % 4 repeats them six times.
        for (int k = 0; k < 24; ++k) p.set_field(590 + k, thresholds_1_20[static_cast<std::size_t>(k % 4)]);
        shift_brightness(p, 13, output_count, [](int) { return full_brightness; });
        convert_output_sequences_1_20();
    }

    if (version <= 130) {
        p.set_list(ListControl::lichtschalter_up, 3);
        p.set_list(ListControl::lichtschalter_down, 0);
        p.light_switch_rows = light_switch_rows_1_30;
    }

    if (version <= 151) {
        for (int cv : {324, 325, 346, 347}) p.set_field(cv, "100");
        flag(Flag::cornering_are_fog_lights, true);
    }
}

// Files up to 1.20 had two output sequences kept under other keys.
void FileReader::convert_output_sequences_1_20() {
    // Pointers into the sequence image at the blocks of sequences 1 and 2. Both are written in
    // place.
    std::array<std::uint8_t*, 2> blocks{p.output_sequence_image.data() + output_sequence_block_offset(1),
                                        p.output_sequence_image.data() + output_sequence_block_offset(2)};
    // Fields 350–352 fill the first three bytes of sequence 1, and 354–356 those of sequence 2.
    for (int i = 0; i < 3; ++i) {
        put_byte(blocks[0][i], whole(350 + i));
        put_byte(blocks[1][i], whole(354 + i));
    }
    const std::int64_t cv8 = whole(8);
    // Bit 0 of CV 8 belongs to sequence 1 and bit 1 to sequence 2; a CV 8 of 3 sets both.
    blocks[0][3] = static_cast<std::uint8_t>(cv8 & 1);
    blocks[1][3] = static_cast<std::uint8_t>((cv8 >> 1) & 1);
    for (int b = 0; b < 2; ++b)
        for (int s = 1; s <= sequence_step_count; ++s)
            put_byte(blocks[static_cast<std::size_t>(b)][output_sequence_durations + s - 1],
                     old_duration_code(get("A_SEQ_SPEED_" + std::to_string(b + 1), step_key(s)), separator));

    // Outputs 1 to 12 read fields 150 to 161. An unset −1 counts as 0, and values outside 16 bits
    // are skipped.
    for (int j = 1; j <= 12; ++j) {
        std::int64_t f = whole(149 + j);
        if (f == -1) f = 0;
        if (f < -32768 || f > 32767) continue;
        // The same marks as the output types read above, or a 1.11a file loses its sequences here.
        f = convert_ausgang(static_cast<int>(sequence_marks_of_1_11a(f)), version);
        std::uint8_t* chosen = nullptr;
        if ((f & 64) != 0) {
            blocks[0][output_sequence_takes_part + j - 1] = 1;
            chosen = blocks[0];
        }
        // With both bits set, both blocks mark the output, but chosen ends on the second block, so
        // only it gets the levels.
        if ((f & 128) != 0) {
            blocks[1][output_sequence_takes_part + j - 1] = 1;
            chosen = blocks[1];
        }
        if (!chosen) continue;
        for (int s = 1; s <= sequence_step_count; ++s) {
            std::string level = get("AUSGANG " + std::to_string(j), step_key(s));
            if (level.empty()) level = "0%";
            // Percentages are halved and rounded half-even: "100%" gives 50, "25%" gives 12.
            put_byte(chosen[output_sequence_level_offset(j, s)], round_half_even(value_number(level) / 2));
        }
    }
}

}  // namespace orbelle::reader_detail
