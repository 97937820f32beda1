/*
 * Checks how typed fields, gated fields, list choices, option groups and model setups turn into
 * image bytes. Each case changes one thing on a zero_project, builds the image and reads the
 * affected CVs. Field and CV numbers usually agree, but some fields feed another CV, so the cases
 * name both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "image_test_support.h"

namespace orbelle {
namespace {

using testing_support::built;
using testing_support::cv;
using testing_support::zero_project;

// One typed field and the byte it gives.
struct FieldCase {
    // field is the number passed to set_field and cv the byte read back; they differ for field
    // 1047, stored at CV47, and field 44, stored at CV143.
    int field;
    const char* text;
    int cv;
    int value;
    friend std::ostream& operator<<(std::ostream& os, const FieldCase& c) {
        // The label quotes the typed text, so cases with the same field stay distinct.
        return os << "field " << c.field << " \"" << c.text << "\"";
    }
};
class ImageFieldConversion : public ::testing::TestWithParam<FieldCase> {};
// Every field case builds a fresh image from a zero_project with only that field changed.
TEST_P(ImageFieldConversion, StoresTheConvertedByte) {
    Project p = zero_project();
    p.set_field(GetParam().field, GetParam().text);
    EXPECT_EQ(cv(built(p), GetParam().cv), GetParam().value);
}
// Speed change stores 100 plus the value, with negative values multiplied by 1.5: -1 gives 98.5,
// rounded to 98, and -3 gives 95.5, rounded to 96. Field 48 is scaled by 15 (12,0 gives 180),
// field 96 by 100, and field 98 stores the percent minus 60. For the battery, 14,0 V / 0.0636274 =
// 220.03 gives 220. A 999 s pause gives 60 + 939 / 5 = 247.8, rounded to 248.
INSTANTIATE_TEST_SUITE_P(
    Image, ImageFieldConversion,
    ::testing::Values(
        FieldCase{10, "5", 10, 5}, FieldCase{13, "30", 13, 30},
        // warm start: 255 is stored as 254
        FieldCase{203, "255", 203, 254}, FieldCase{203, "254", 203, 254}, FieldCase{203, "10", 203, 10},
        // speed change: negative values scaled by 1.5, halves to even
        FieldCase{47, "-1", 47, 98}, FieldCase{47, "-3", 47, 96}, FieldCase{47, "20", 47, 120},
        FieldCase{47, "-50", 47, 25}, FieldCase{47, "50", 47, 150}, FieldCase{1047, "-20", 47, 70},
        FieldCase{48, "12,0", 48, 180}, FieldCase{48, "3.0", 48, 45},
        FieldCase{94, "200", 94, 200}, FieldCase{96, "1,50", 96, 150}, FieldCase{96, "2.00", 96, 200},
        FieldCase{97, "30", 97, 30}, FieldCase{98, "150", 98, 90}, FieldCase{98, "300", 98, 240},
        FieldCase{44, "127", 143, 116}, FieldCase{44, "0", 143, 77}, FieldCase{44, "255", 143, 155},
        FieldCase{202, "0", 202, 0}, FieldCase{206, "50", 206, 50}, FieldCase{208, "127", 208, 127},
        // master volume: 80 - 72 % of the value
        FieldCase{210, "50", 210, 44}, FieldCase{210, "100", 210, 8}, FieldCase{210, "10", 210, 73},
        // battery thresholds in steps of 0.0636274 V
        FieldCase{212, "14,0", 212, 220}, FieldCase{212, "05,0", 212, 79}, FieldCase{213, "05,5", 213, 86},
        FieldCase{213, "4.5", 213, 71},
        FieldCase{218, "30", 218, 30}, FieldCase{219, "255", 219, 255},
        FieldCase{690, "100", 690, 100}, FieldCase{692, "5", 692, 5}, FieldCase{698, "100", 698, 100},
        // trigger delays in 10 ms, halves to even
        FieldCase{480, "50", 480, 5}, FieldCase{482, "2000", 482, 200}, FieldCase{481, "25", 481, 2},
        FieldCase{481, "35", 481, 4}, FieldCase{486, "2550", 486, 255},
        // random-sound pauses: seconds up to 60, then 5-second units
        FieldCase{108, "45", 108, 45}, FieldCase{109, "120", 109, 72}, FieldCase{110, "65", 110, 61},
        FieldCase{111, "999", 111, 248}, FieldCase{123, "60", 123, 60},
        // thresholds: t1, t2 as typed, t3 and t4 as 256 - t
        FieldCase{130, "60", 130, 60}, FieldCase{132, "20", 132, 236}, FieldCase{133, "60", 133, 196},
        FieldCase{613, "1", 613, 255},
        // direct servo percentage as two's complement
        FieldCase{324, "-1", 324, 255}, FieldCase{347, "-100", 347, 156}, FieldCase{325, "100", 325, 100},
        // output options of both output ranges
        FieldCase{174, "255", 174, 255}, FieldCase{659, "17", 659, 17}));

// Fields whose number reaches the image only while their box is ticked.
struct GatedCase {
    // gate is the box that lets the field's number into CV cv.
    Flag gate;
    int cv;
};
class ImageGatedField : public ::testing::TestWithParam<GatedCase> {};
// The same 17 reads as 0 at first and as 17 once the box is ticked; only the flag changes between
// the two builds.
TEST_P(ImageGatedField, StoresTheNumberOnlyWhenTicked) {
    Project p = zero_project();
    p.set_field(GetParam().cv, "17");
    EXPECT_EQ(cv(built(p), GetParam().cv), 0);
    p.set_flag(GetParam().gate, true);
    EXPECT_EQ(cv(built(p), GetParam().cv), 17);
}
INSTANTIATE_TEST_SUITE_P(Image, ImageGatedField,
                         ::testing::Values(GatedCase{Flag::indicator_auto_off, 200},
                                           GatedCase{Flag::brake_light_afterglow, 201},
                                           GatedCase{Flag::anchor_auto, 214}));

struct ListCase {
    // position is the list entry chosen; value is the byte it gives, which need not equal the
    // position.
    ListControl list;
    int position;
    int cv;
    int value;
    friend std::ostream& operator<<(std::ostream& os, const ListCase& c) {
        // Labels a case by the control and index that list_info returns for the list.
        return os << list_info(c.list).control << " " << list_info(c.list).index << " at " << c.position;
    }
};
class ImageListConversion : public ::testing::TestWithParam<ListCase> {};
TEST_P(ImageListConversion, StoresTheListCode) {
    Project p = zero_project();
    p.set_list(GetParam().list, GetParam().position);
    EXPECT_EQ(cv(built(p), GetParam().cv), GetParam().value);
}
// Most lists store the position itself, while fg_vw and fg_rw store position + 1. lichtflackern
// maps 0 to 255 and 1..3 to 12, 10 and 8, and lichtschalter_up maps 0 to 6. lichtschalter_down
// stores 256 - position, so 1 gives 255 and 4 gives 252, while 0 stays 0.
INSTANTIATE_TEST_SUITE_P(
    Image, ImageListConversion,
    ::testing::Values(ListCase{ListControl::fg_vw, 0, 14, 1}, ListCase{ListControl::fg_rw, 4, 15, 5},
                      ListCase{ListControl::lichtflackern, 0, 209, 255}, ListCase{ListControl::lichtflackern, 1, 209, 12},
                      ListCase{ListControl::lichtflackern, 2, 209, 10}, ListCase{ListControl::lichtflackern, 3, 209, 8},
                      ListCase{ListControl::lautstaerkereduzierung, 0, 211, 0},
                      ListCase{ListControl::lautstaerkereduzierung, 2, 211, 35},
                      ListCase{ListControl::lautstaerkereduzierung, 6, 211, 80},
                      ListCase{ListControl::prop_volume, 7, 216, 7}, ListCase{ListControl::fahrsound_2, 10, 95, 10},
                      ListCase{ListControl::twb_motor_channel, 5, 693, 5},
                      ListCase{ListControl::twb_pump_channel, 6, 694, 6},
                      ListCase{ListControl::servo_direkt_1, 2, 322, 2}, ListCase{ListControl::servo_direkt_ir2, 9, 345, 9},
                      ListCase{ListControl::sbus_1, 16, 750, 16}, ListCase{ListControl::sbus_10, 3, 759, 3},
                      ListCase{ListControl::lichtschalter_up, 0, 726, 6}, ListCase{ListControl::lichtschalter_up, 3, 726, 3},
                      ListCase{ListControl::lichtschalter_down, 0, 727, 0},
                      ListCase{ListControl::lichtschalter_down, 1, 727, 255},
                      ListCase{ListControl::lichtschalter_down, 4, 727, 252}));

class ImageNeutralPulse : public ::testing::TestWithParam<std::pair<int, int>> {};
// One neutral option writes the same code into CV144..146 and CV584..589.
TEST_P(ImageNeutralPulse, SameCodeInAllNineChannels) {
    Project p = zero_project();
    p.set_option(OptionGroup::neutralstellung, GetParam().first);
    const ConfigurationImage image = built(p);
    for (int n : {144, 145, 146, 584, 585, 586, 587, 588, 589}) EXPECT_EQ(cv(image, n), GetParam().second) << "CV" << n;
}
// Option 0 gives 0, and options 1..5 give 103, 109, 116, 125 and 133.
INSTANTIATE_TEST_SUITE_P(Image, ImageNeutralPulse,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 103}, std::pair{2, 109}, std::pair{3, 116},
                                           std::pair{4, 125}, std::pair{5, 133}));

// Two drive motors: Prop #2 takes the throttle's neutral point, except in mix mode.
struct MotorsCase {
    OperatingMode mode;
    int cv144;
    int cv489;
    friend std::ostream& operator<<(std::ostream& os, const MotorsCase& c) { return os << static_cast<int>(c.mode); }
};
class ImageTwoMotors : public ::testing::TestWithParam<MotorsCase> {};
// Field 44 at 127 sets the throttle neutral point CV143 to 116, and neutral option 1 gives 103 in
// the other channels.
TEST_P(ImageTwoMotors, SecondMotorUsesTheThrottleNeutralPoint) {
    Project p = zero_project();
    p.operating_mode = GetParam().mode;
    p.set_option(OptionGroup::prop2, 1);
    p.set_field(44, "127");
    p.set_option(OptionGroup::neutralstellung, 1);
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 143), 116);
    // With two motors, CV144 copies 116 from CV143, except in mix mode, where it keeps 103.
    EXPECT_EQ(cv(image, 144), GetParam().cv144);
    EXPECT_EQ(cv(image, 145), 103);
    EXPECT_EQ(cv(image, 146), 103);
    // Of the four listed modes, only digital gives 0 in CV489, the Prop #2 channel-use byte.
    EXPECT_EQ(cv(image, 489), GetParam().cv489);
    // Bit 16 of CV4 is set in every listed mode.
    EXPECT_EQ(cv(image, 4) & 16, 16);
}
INSTANTIATE_TEST_SUITE_P(Image, ImageTwoMotors,
                         ::testing::Values(MotorsCase{OperatingMode::digital, 116, 0},
                                           MotorsCase{OperatingMode::mix, 103, 1},
                                           MotorsCase{OperatingMode::analog, 116, 1},
                                           MotorsCase{OperatingMode::dmv, 116, 1}));

class ImageControllerBrakes : public ::testing::TestWithParam<std::pair<OperatingMode, int>> {};
// Ticked controller brakes give 50 in CV215, except in analog and mix mode, which store 0.
TEST_P(ImageControllerBrakes, StoredOnlyOutsideAnalogAndMix) {
    Project p = zero_project();
    p.operating_mode = GetParam().first;
    p.set_flag(Flag::controller_brakes, true);
    EXPECT_EQ(cv(built(p), 215), GetParam().second);
}
INSTANTIATE_TEST_SUITE_P(Image, ImageControllerBrakes,
                         ::testing::Values(std::pair{OperatingMode::analog, 0}, std::pair{OperatingMode::digital, 50},
                                           std::pair{OperatingMode::mix, 0}, std::pair{OperatingMode::dmv, 50},
                                           std::pair{OperatingMode::ruroriruvire, 50}));

// Channel use CV489..CV497 (Prop #2..#10) for a model set up by `setup`.
struct ChannelUseCase {
    // name also serves as the gtest name of the case, through the name generator passed to
    // INSTANTIATE_TEST_SUITE_P, so it must be a valid test name.
    const char* name;
    std::function<void(Project&)> setup;
    // expected holds CV489..CV497, one entry for each of Prop #2..#10.
    std::array<int, 9> expected;
    friend std::ostream& operator<<(std::ostream& os, const ChannelUseCase& c) { return os << c.name; }
};
class ImageChannelUse : public ::testing::TestWithParam<ChannelUseCase> {};
TEST_P(ImageChannelUse, MarksFreeChannels) {
    Project p = zero_project();
    // setup runs after zero_project, so every case starts from the same base.
    GetParam().setup(p);
    const ConfigurationImage image = built(p);
    // CV488 stays 0 in every case.
    EXPECT_EQ(cv(image, 488), 0);
    for (int channel = 2; channel <= 10; ++channel)
        EXPECT_EQ(cv(image, 487 + channel), GetParam().expected[static_cast<std::size_t>(channel - 2)])
            << "Prop #" << channel;
}
// With nothing set, Prop #2..#4 read 1 and the rest read 0. S-BUS in digital mode and KVRT raise
// the higher channels to 1, and any channel a feature claims reads 0. List position n claims Prop
// #n: servo 1 on entry 4 clears Prop #4. Varnik 1 and DRQTS clear Prop #3, and Varnik 2 clears
// Prop #4.
INSTANTIATE_TEST_SUITE_P(
    Image, ImageChannelUse,
    ::testing::Values(
        ChannelUseCase{"nothing", [](Project&) {}, {1, 1, 1, 0, 0, 0, 0, 0, 0}},
        ChannelUseCase{"sbus_volume_on_6",
                       [](Project& p) {
                           p.operating_mode = OperatingMode::digital;
                           p.set_flag(Flag::sbus_enabled, true);
                           // Volume on list entry 6 claims Prop #6, the only 0 among channels
                           // 5..10.
                           p.set_list(ListControl::prop_volume, 6);
                       },
                       {1, 1, 1, 1, 0, 1, 1, 1, 1}},
        ChannelUseCase{"kvrt", [](Project& p) { p.set_flag(Flag::kvrt_enabled, true); }, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        ChannelUseCase{"fn_op_servo2_direct_on_2",
                       [](Project& p) { p.set_list(ListControl::servo_direkt_ir2, 2); },
                       {0, 1, 1, 0, 0, 0, 0, 0, 0}},
        ChannelUseCase{"servo1_direct_on_4", [](Project& p) { p.set_list(ListControl::servo_direkt_1, 4); },
                       {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        ChannelUseCase{"varnik1", [](Project& p) { p.set_flag(Flag::varnik1_on, true); }, {1, 0, 1, 0, 0, 0, 0, 0, 0}},
        ChannelUseCase{"drqts", [](Project& p) { p.set_flag(Flag::drqts_on_prop3, true); }, {1, 0, 1, 0, 0, 0, 0, 0, 0}},
        ChannelUseCase{"varnik2", [](Project& p) { p.set_flag(Flag::varnik2_on, true); }, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
        ChannelUseCase{"twb3_motor_pump_sound2",
                       [](Project& p) {
                           p.set_flag(Flag::expansion_enabled, true);
                           p.set_list(ListControl::twb_motor_channel, 5);
                           p.set_list(ListControl::twb_pump_channel, 7);
                           // With the expansion on, motor 5, pump 7 and driving sound 2 on entry
                           // 10 clear Prop #5, #7 and #10, while Prop #6, #8 and #9 read 1.
                           p.set_list(ListControl::fahrsound_2, 10);
                       },
                       {1, 1, 1, 0, 1, 0, 1, 1, 0}},
        ChannelUseCase{"two_motors_digital",
                       [](Project& p) {
                           p.operating_mode = OperatingMode::digital;
                           p.set_option(OptionGroup::prop2, 1);
                       },
                       {0, 1, 1, 0, 0, 0, 0, 0, 0}},
        // Monitoring boxes do not take a channel in the image.
        ChannelUseCase{"monitoring", [](Project& p) { p.set_flag(Flag::monitored_2, true); },
                       {1, 1, 1, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageWavPlayer, CountsUpToTheLastTitleWithAFile) {
    // The WAV count is the highest title number that has a file, where sound slot 133 + t holds
    // title t.
    Project p = zero_project();
    EXPECT_EQ(cv(built(p), 217), 0);
    p.sound(140).file = "t7.wav";  // title 7
    p.sound(135).file = "t2.wav";
    // Two files give 7, not 2, because the count runs up to title 7 in slot 140.
    EXPECT_EQ(cv(built(p), 217), 7);
    p.sound(163).file = "t30.wav";
    EXPECT_EQ(cv(built(p), 217), 30);
    // Slot 133 is title 0, so its file does not raise the count. After titles 7 and 30 are
    // cleared, title 2 in slot 135 is the highest one left.
    p.sound(133).file = "not a title.wav";
    p.sound(140).file.clear();
    p.sound(163).file.clear();
    EXPECT_EQ(cv(built(p), 217), 2);
}

}  // namespace
}  // namespace orbelle
