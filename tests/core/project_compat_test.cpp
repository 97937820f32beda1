// Project files of older program versions: one hand-written fixture per
// conversion step, with the values they must become.
#include <gtest/gtest.h>

#include "core/project/sequence_blocks.h"
#include "core/text/paths.h"
#include "project_test_support.h"

namespace orbelle::test {
namespace {

// Fixtures are read from the source tree, whose path is fixed when the tests are compiled.
std::string fixture(const std::string& name) { return std::string(ORBELLE_SOURCE_DIR) + "/tests/core/fixtures/projects/" + name; }

// Compares consecutive fields, starting at CV first. For example, first = 480 with eight texts
// checks CV480 through CV487, and each failure names its CV number.
void expect_fields(const Project& p, int first, std::initializer_list<const char*> texts) {
    int cv = first;
    for (const char* text : texts) {
        EXPECT_EQ(p.field(cv), text) << "field " << cv;
        ++cv;
    }
}

// These are the light-switch rows that the 1.30 conversion sets. If light_switch_row_count is
// larger than 11, std::array aggregate initialisation makes the remaining rows zero.
const std::array<std::uint16_t, light_switch_row_count> rows_1_30{502, 502, 470, 462, 454, 450, 448, 0, 5120, 512, 7680};

// The 0.99 fixture passes through every conversion step, so values set by each step are checked on
// one project.
TEST(ProjectCompat, Version099GoesThroughEveryConversion) {
    const Project p = load(fixture("v0_99.zor"));
    // The sound file named in the fixture is resolved against the fixture's own folder.
    EXPECT_EQ(p.sound(1).file, fixture("start.wav"));
    EXPECT_EQ(p.sound(1).name, "Anlassgeräusch");
    EXPECT_EQ(p.sound(1).volume, 80);
    EXPECT_EQ(p.functions[varnik1_first_slot].code, 40) << "function codes of 1.00 and before";
    EXPECT_EQ(p.output(1).function, 6) << "output codes of 1.00 and before";
    // This traces the old brightness formula: (3 + 1) x 2.5 = 10. For output 2, (0 + 1) x 2.5 =
    // 2.5, and rounding half to even gives 2.
    EXPECT_EQ(p.output(1).brightness, 10) << "3 + 1, then x 2.5";
    EXPECT_EQ(p.output(2).brightness, 2) << "0 + 1, then 2.5 rounds to the even 2";
    EXPECT_EQ(p.output(13).brightness, 50);
    expect_fields(p, 480, {"50", "50", "2000", "500", "500", "2000", "1000", "500"});
    EXPECT_EQ(p.field(97), "5");
    EXPECT_EQ(p.field(98), "200");
    EXPECT_EQ(p.option(OptionGroup::zufallsound), 1);
    expect_fields(p, 590, {"60", "20", "20", "60", "60", "20"});
    EXPECT_EQ(p.list(ListControl::lichtschalter_up), 3);
    EXPECT_EQ(p.light_switch_rows, rows_1_30);
    expect_fields(p, 324, {"100", "100"});
    expect_fields(p, 346, {"100", "100"});
    EXPECT_TRUE(p.flag(Flag::cornering_are_fog_lights));
}

TEST(ProjectCompat, WithoutVersionLetterLoadsAs110) {
    Project current = startup_new_project();
    set_flag_with_rules(current, Flag::project_copy_on_card, true);
    // The current project passed to load has project_copy_on_card set, yet the loaded 1.10 file
    // comes back with that flag cleared.
    const Project p = load(fixture("v1_10_without_v.zor"), current);
    EXPECT_EQ(p.functions[switch_input_first_slot].code, 53) << "1.10 function codes";
    expect_fields(p, 480, {"50", "50", "2000", "500", "500", "2000", "1000", "500"});
    EXPECT_FALSE(p.flag(Flag::project_copy_on_card));
}

TEST(ProjectCompat, Version111aOutputCodes) {
    const Project a = load(fixture("v1_11a.zor"));
    // In 1.11a the output codes 23 and 24 are sequence marks. After conversion they leave function
    // 0 behind and set takes-part entries and levels in sequence blocks 1 and 2.
    EXPECT_EQ(a.output(1).function, 0) << "23 marks sequence 1 in 1.11a";
    EXPECT_EQ(a.output(2).function, 0) << "24 marks sequence 2 in 1.11a";
    // The marks also bring the outputs and their levels into the converted sequences.
    const std::uint8_t* one = a.output_sequence_image.data();
    const std::uint8_t* two = one + output_sequence_block_offset(2);
    EXPECT_EQ(one[output_sequence_takes_part], 1);
    EXPECT_EQ(two[output_sequence_takes_part + 1], 1);
    EXPECT_EQ(one[output_sequence_takes_part + 1], 0);
    EXPECT_EQ(one[output_sequence_level_offset(1, 1)], 20);
    EXPECT_EQ(one[output_sequence_level_offset(1, 2)], 50);
    EXPECT_EQ(two[output_sequence_level_offset(2, 1)], 30);
    // The same code 23 in a plain 1.11 file, without the letter, converts to 28 instead, so the
    // version letter alone decides. The reader also accepts LF line ends here.
    const Project plain = read_ok("[SOUNDMODUL]\nVERSION=ZOR-TK-4 Soundmodul V1.11\n[CV]\nCV004=1\nCV150=23\n");
    EXPECT_EQ(plain.output(1).function, 28);
}

TEST(ProjectCompat, Version112BrightnessAndDrivingSound2) {
    const Project p = load(fixture("v1_12.zor"));
    EXPECT_EQ(p.output(1).brightness, 50);
    // This is the same formula without the +1 step: 7 x 2.5 = 17.5, and rounding half to even
    // gives 18.
    EXPECT_EQ(p.output(2).brightness, 18) << "7 x 2.5 = 17.5 rounds to the even 18";
    EXPECT_EQ(p.list(ListControl::fahrsound_2), 0);
    EXPECT_EQ(p.field(97), "5");
    EXPECT_EQ(p.field(98), "200");
    EXPECT_EQ(p.option(OptionGroup::zufallsound), 1);
}

TEST(ProjectCompat, Version120OutputSequencesFromTheirOldKeys) {
    const Project p = load(fixture("v1_20.zor"));
    EXPECT_EQ(p.list(ListControl::varnik_typ), 13) << "LVD-16-R of 1.20 was the manual setting";
    expect_fields(p, 590, {"60", "20", "20", "60"});
    const std::uint8_t* one = p.output_sequence_image.data();
    const std::uint8_t* two = one + output_sequence_block_offset(2);
    // The converted first four bytes of the blocks for sequences 1 and 2 are built from the keys
    // that 1.20 used.
    EXPECT_EQ((std::vector<int>{one[0], one[1], one[2], one[3]}), (std::vector<int>{5, 2, 4, 1}));
    EXPECT_EQ((std::vector<int>{two[0], two[1], two[2], two[3]}), (std::vector<int>{6, 1, 6, 1}));
    // Bytes 818 to 822 of block 1 must hold exactly these values. Block 2 has only its first byte
    // at 818 checked.
    EXPECT_EQ((std::vector<int>{one[818], one[819], one[820], one[821], one[822]}),
              (std::vector<int>{5, 14, 29, 14, 1}));
    EXPECT_EQ(two[818], 1);
    EXPECT_EQ(one[output_sequence_takes_part], 1);
    EXPECT_EQ(one[output_sequence_takes_part + 1], 1);
    EXPECT_EQ(two[output_sequence_takes_part + 1], 1);
    EXPECT_EQ(two[output_sequence_takes_part], 0);
    EXPECT_EQ((std::vector<int>{one[output_sequence_level_offset(1, 1)], one[output_sequence_level_offset(1, 2)],
                                one[output_sequence_level_offset(1, 3)], one[output_sequence_level_offset(1, 4)]}),
              (std::vector<int>{18, 50, 2, 0}));
    EXPECT_EQ(two[output_sequence_level_offset(2, 1)], 10) << "bit 7 wins";
    // Sequence 1 holds no level for output 2, even though output 2 takes part in sequence 2.
    EXPECT_EQ(one[output_sequence_level_offset(2, 1)], 0);
}

TEST(ProjectCompat, Version130LightSwitchReset) {
    const Project p = load(fixture("v1_30.zor"));
    EXPECT_EQ(p.list(ListControl::lichtschalter_up), 3);
    EXPECT_EQ(p.list(ListControl::lichtschalter_down), 0);
    // The 1.30 conversion resets both light-switch lists and all rows to rows_1_30.
    EXPECT_EQ(p.light_switch_rows, rows_1_30);
    EXPECT_TRUE(p.functions[varnik1_first_slot].memory) << "1.30 keeps the marks in CV351..CV357";
}

TEST(ProjectCompat, Version151AndVersion152) {
    // The 1.51 file gets field 324 and the cornering flag from the conversion but keeps its own
    // first two rows. The 1.52 file loads with its values unchanged.
    const Project old = load(fixture("v1_51.zor"));
    EXPECT_EQ(old.field(324), "100");
    EXPECT_TRUE(old.flag(Flag::cornering_are_fog_lights));
    EXPECT_EQ(old.light_switch_rows[0], 111);
    EXPECT_EQ(old.light_switch_rows[1], 222);
    const Project now = load(fixture("v1_52.zor"));
    EXPECT_EQ(now.field(324), "40");
    EXPECT_FALSE(now.flag(Flag::cornering_are_fog_lights));
    EXPECT_EQ(now.light_switch_rows[0], 111);
    EXPECT_EQ(now.light_switch_rows[1], 222);
    EXPECT_EQ(now.list(ListControl::lichtschalter_up), 1);
}

}  // namespace
}  // namespace orbelle::test
