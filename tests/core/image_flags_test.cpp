/*
 * Checks single bytes of the configuration image built from a zero project with chosen flags,
 * options and operating mode. built() and cv() from the shared test support produce the image and
 * read one CV of it. Expected values are written as sums of bits. They cover the header, the flag
 * bytes with everything ticked, the motor uses, the mode bits, and the CVs that no rule writes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "image_test_support.h"

namespace orbelle {
namespace {

using testing_support::built;
using testing_support::cv;
using testing_support::zero_project;

TEST(ImageBasics, EmptyModelGivesHeaderAndFixedCodes) {
    const ConfigurationImage image = built(zero_project());
    EXPECT_EQ(cv(image, 0), 2);
    EXPECT_EQ(cv(image, 1), 1);
    EXPECT_EQ(cv(image, 2), 6);
    EXPECT_EQ(cv(image, 3), 0);
    EXPECT_EQ(cv(image, 209), 255);  // flicker "aus"
    // Volume 0 is stored as 80, not as 0.
    EXPECT_EQ(cv(image, 210), 80);   // volume 0
    EXPECT_EQ(cv(image, 488), 0);
    for (int n = 489; n <= 491; ++n) EXPECT_EQ(cv(image, n), 1) << "CV" << n;
    for (int n = 492; n <= 497; ++n) EXPECT_EQ(cv(image, n), 0) << "CV" << n;  // no TWB-3, S-BUS, KVRT
    EXPECT_EQ(cv(image, 4), 0);
    EXPECT_EQ(cv(image, 9), 64);  // a motor option is always chosen: "by functions"
    EXPECT_EQ(cv(image, 740), 1);
    EXPECT_EQ(cv(image, 741), 192);
}

// Everything ticked and every option at its second button, in mix mode: each
// flag byte as the module's bit table gives it.
TEST(ImageFlags, EveryBoxTickedGivesTheFullFlagBytes) {
    Project p = zero_project();
    p.operating_mode = OperatingMode::mix;
    p.flags.fill(true);
    p.options.fill(1);
    const ConfigurationImage image = built(p);

    // The sums mark the bits that are set. CV9 is 191, with 64 clear because the second motor
    // option selects the hydraulic pump (32). CV471 is 253, with 2 clear, and CV472 is 187, with 4
    // and 64 clear.
    const std::vector<std::pair<int, int>> expected{
        {4, 255}, {5, 255}, {6, 255}, {7, 255},
        {8, 254},  // value 1 only comes from the LVD conversion
        {9, 1 + 2 + 4 + 8 + 16 + 32 + 128},  // motor option 1 is the hydraulic pump
        {470, 127}, {471, 1 + 4 + 8 + 16 + 32 + 64 + 128}, {472, 1 + 2 + 8 + 16 + 32 + 128}, {473, 15},
        {142, 255}, {148, 3}, {700, 255}, {701, 3}};
    for (const auto& [n, value] : expected) EXPECT_EQ(cv(image, n), value) << "CV" << n;
}

struct MotorCase {
    MotorUse use;
    int cv;
    int value;
    friend std::ostream& operator<<(std::ostream& os, const MotorCase& c) { return os << static_cast<int>(c.use); }
};
class ImageMotorUse : public ::testing::TestWithParam<MotorCase> {};
TEST_P(ImageMotorUse, SetsExactlyItsBit) {
    Project p = zero_project();
    p.set_option(OptionGroup::twb_motor, static_cast<int>(GetParam().use));
    const ConfigurationImage image = built(p);
    // The baseline is 0 for CV9, CV470 and CV471. Only the CV of the chosen use may differ, and it
    // must hold exactly its bit.
    for (const auto& [n, value] : std::vector<std::pair<int, int>>{{9, 0}, {470, 0}, {471, 0}})
        EXPECT_EQ(cv(image, n), n == GetParam().cv ? GetParam().value : value) << "CV" << n;
}
INSTANTIATE_TEST_SUITE_P(Image, ImageMotorUse,
                         ::testing::Values(MotorCase{MotorUse::by_functions, 9, 64},
                                           MotorCase{MotorUse::hydraulic_pump, 9, 32},
                                           MotorCase{MotorUse::by_channel, 471, 2},
                                           MotorCase{MotorUse::smoke_generator, 470, 128}));

struct ModeCase {
    OperatingMode mode;
    int cv4;
    int cv472;
    friend std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << static_cast<int>(c.mode); }
};
class ImageModeBits : public ::testing::TestWithParam<ModeCase> {};
// "Gefahrenbremslicht beim starken Bremsen" ticked in every mode: its bit 2 of
// CV472 stays clear in the two DMV modes.
TEST_P(ImageModeBits, EncodeTheModeInCv4AndCv472) {
    Project p = zero_project();
    p.operating_mode = GetParam().mode;
    p.set_flag(Flag::emergency_brake_light, true);
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 4), GetParam().cv4);
    EXPECT_EQ(cv(image, 472), GetParam().cv472);
}
// CV4 alone does not tell digital from dmv, since both give 1. CV472 adds 4 in dmv and 4 + 64 in
// ruroriruvire, while the other modes keep only the 2 of the ticked brake light.
INSTANTIATE_TEST_SUITE_P(Image, ImageModeBits,
                         ::testing::Values(ModeCase{OperatingMode::analog, 0, 2}, ModeCase{OperatingMode::digital, 1, 2},
                                           ModeCase{OperatingMode::mix, 3, 2}, ModeCase{OperatingMode::dmv, 1, 4},
                                           ModeCase{OperatingMode::ruroriruvire, 1, 4 + 64}));

// Every CV that no rule writes stays 0, even with every option set.
TEST(ImageBasics, ValuesWithoutRuleStayZero) {
    Project p = zero_project();
    p.operating_mode = OperatingMode::ruroriruvire;
    p.flags.fill(true);
    p.options.fill(1);
    for (int n = 0; n < field_cv_limit; ++n)
        if (p.field(n).empty()) p.set_field(n, "9");
    // Field 96 gets a decimal value instead; it is set after the loop so the loop cannot leave it
    // at 9.
    p.set_field(96, "1,50");
    for (auto& s : p.sound_slots) {
        s.file = "x.wav";
        s.outputs = 0xFFFF;
    }
    for (auto& f : p.functions) f = {77, true};
    const ConfigurationImage image = built(p);

    const std::vector<std::pair<int, int>> unused{
        {24, 43}, {49, 49}, {91, 93}, {99, 99}, {124, 129}, {147, 147}, {198, 199}, {256, 259}, {267, 269},
        {326, 329}, {348, 349}, {358, 359}, {403, 409}, {474, 479}, {498, 511}, {614, 619}, {682, 689},
        {699, 699}, {702, 709}, {722, 725}, {760, 1023}, {1536, 1537}, {1864, 1864}, {2028, 2559}};
    // Ranges are inclusive and include the field CVs 24..43 as well as CV1536..1537 right after
    // the stage table.
    for (const auto& [first, last] : unused)
        for (int n = first; n <= last; ++n) EXPECT_EQ(cv(image, n), 0) << "CV" << n;
}

}  // namespace
}  // namespace orbelle
