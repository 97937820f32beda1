/*
 * Checks how output settings, servo sliders, servo sequences, direct servo channels, random-sound
 * conditions and sound slots reach the configuration image. Each case edits one part of a
 * zero_project, builds the image and compares single CVs, many of them high/low byte pairs.
 * Parameter structs stream a short label so gtest can name the failing case.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "image_test_support.h"

namespace orbelle {
namespace {

using testing_support::built;
using testing_support::cv;
using testing_support::zero_project;

// output is the output number; the four CVs are where its function, brightness and two options
// must land.
struct OutputCase {
    int output;
    int function_cv, brightness_cv, option1_cv, option2_cv;
    friend std::ostream& operator<<(std::ostream& os, const OutputCase& c) { return os << "output " << c.output; }
};
class ImageOutput : public ::testing::TestWithParam<OutputCase> {};
TEST_P(ImageOutput, StoresFunctionBrightnessAndOptions) {
    const OutputCase& c = GetParam();
    Project p = zero_project();
    // Using the output number as the function code gives each case a distinct expected byte.
    p.output(c.output).function = c.output;
    p.output(c.output).brightness = 25;
    p.output(c.output).name = "Fahrlicht";  // names are not in the image
    // Options output + 100 and output + 200 reach at most 222, for output 22, so they fit in one
    // byte.
    p.set_field(output_option_cv(c.output, 1), std::to_string(c.output + 100));
    p.set_field(output_option_cv(c.output, 2), std::to_string(c.output + 200));
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, c.function_cv), c.output);
    EXPECT_EQ(cv(image, c.brightness_cv), 25);
    EXPECT_EQ(cv(image, c.option1_cv), c.output + 100);
    EXPECT_EQ(cv(image, c.option2_cv), c.output + 200);
}
// Outputs 1..12 use four blocks of twelve starting at CV150 (output 12: 161, 173, 185, 197).
// Outputs 13..22 use blocks of ten starting at CV620.
INSTANTIATE_TEST_SUITE_P(Image, ImageOutput,
                         ::testing::Values(OutputCase{1, 150, 162, 174, 186}, OutputCase{12, 161, 173, 185, 197},
                                           OutputCase{13, 620, 630, 640, 650}, OutputCase{22, 629, 639, 649, 659}));

// A slider position and the two bytes it gives.
struct ServoPositionCase {
    // array picks which slider list receives the value; high and low are the expected bytes at cv
    // and cv + 1.
    SliderArray array;
    int slider;
    int microseconds;
    int cv;
    int high, low;
    friend std::ostream& operator<<(std::ostream& os, const ServoPositionCase& c) {
        return os << (c.array == SliderArray::sli_servo ? "sli_servo " : "sli_ir_servo ") << c.slider << " at "
                  << c.microseconds;
    }
};
class ImageServoPosition : public ::testing::TestWithParam<ServoPositionCase> {};
// The stored value splits as high * 256 + low: 1000 µs on a servo slider gives 4 * 256 + 214 =
// 1238.
TEST_P(ImageServoPosition, StoresSixteenBitsHighFirst) {
    const ServoPositionCase& c = GetParam();
    Project p = zero_project();
    (c.array == SliderArray::sli_servo ? p.servo_sliders[static_cast<std::size_t>(c.slider)]
                                       : p.ir_servo_sliders[static_cast<std::size_t>(c.slider)]) = c.microseconds;
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, c.cv), c.high);
    EXPECT_EQ(cv(image, c.cv + 1), c.low);
}
// Servo sliders 0..9 sit at CV300 + 2 * slider and sliders 12..21 at CV660 + 2 * (slider - 12). IR
// sliders start at CV330 and store the microseconds unchanged, as in 1500 = 5 * 256 + 220 and 2000
// = 7 * 256 + 208. Servo sliders store a converted value instead.
INSTANTIATE_TEST_SUITE_P(
    Image, ImageServoPosition,
    ::testing::Values(ServoPositionCase{SliderArray::sli_servo, 0, 1000, 300, 4, 214},   // 1238
                      ServoPositionCase{SliderArray::sli_servo, 0, 2300, 300, 11, 31},   // 2847
                      ServoPositionCase{SliderArray::sli_servo, 4, 1500, 308, 7, 65},    // servo 1 #4: 1857
                      ServoPositionCase{SliderArray::sli_servo, 9, 700, 318, 3, 99},     // servo 2 #4: 867
                      ServoPositionCase{SliderArray::sli_ir_servo, 0, 1500, 330, 5, 220},
                      ServoPositionCase{SliderArray::sli_ir_servo, 5, 2000, 340, 7, 208},  // FN-OP servo 2 #2
                      ServoPositionCase{SliderArray::sli_servo, 12, 1500, 660, 7, 65},     // TWB-3 servo 3 rest
                      ServoPositionCase{SliderArray::sli_servo, 21, 1000, 678, 4, 214}));  // TWB-3 servo 4 #4

// Sliders 10, 11, 22 and 23, and IR sliders 6 and 7, hold speeds rather than positions; all get
// the same step.
class ImageServoSpeed : public ::testing::TestWithParam<std::pair<int, int>> {};
TEST_P(ImageServoSpeed, MapsTheTopFourSteps) {
    Project p = zero_project();
    for (int slider : {10, 11, 22, 23}) p.servo_sliders[static_cast<std::size_t>(slider)] = GetParam().first;
    for (int slider : {6, 7}) p.ir_servo_sliders[static_cast<std::size_t>(slider)] = GetParam().first;
    const ConfigurationImage image = built(p);
    for (int n : {320, 321, 342, 343, 680, 681}) EXPECT_EQ(cv(image, n), GetParam().second) << "CV" << n;
}
// Steps 1..16 are stored as they are; steps 17..20 become 20, 30, 40 and 50.
INSTANTIATE_TEST_SUITE_P(Image, ImageServoSpeed,
                         ::testing::Values(std::pair{1, 1}, std::pair{16, 16}, std::pair{17, 20}, std::pair{18, 30},
                                           std::pair{19, 40}, std::pair{20, 50}));

// Every sequence is filled first, so no position or time is left empty.
TEST(ImageServoSequence, PositionsTimesAndSteps) {
    Project p = zero_project();
    for (auto& sequence : p.servo_sequences) {
        // The strings carry units, and both comma and point act as the decimal separator. "2.300
        // ms" means 2.3 ms and gives 2847, the same bytes as a 2300 µs slider.
        sequence.positions.fill("1,500 ms");
        sequence.times.fill("0,1 s");
    }
    p.servo_sequences[0].positions[9] = "2.300 ms";
    p.servo_sequences[0].times[1] = "25,5 s";
    p.servo_sequences[0].times[2] = "0,25 s";  // 2.5 -> 2
    p.servo_sequences[0].times[3] = "0,75 s";  // 7.5 -> 8
    p.servo_sequences[1].positions[0] = "0,700 ms";
    p.servo_sequences[1].times[9] = "2 s";
    p.set_field(401, "10");
    p.set_field(402, "3");
    const ConfigurationImage image = built(p);

    // Sequence 0 positions use CV410 + 2 * i, so position 9 lands at CV428/429.
    EXPECT_EQ(cv(image, 410), 7);
    EXPECT_EQ(cv(image, 411), 65);
    EXPECT_EQ(cv(image, 428), 11);
    EXPECT_EQ(cv(image, 429), 31);
    // Sequence 1 positions follow from CV430, so its position 9 is at CV448, here holding the high
    // byte 7 of 1.5 ms.
    EXPECT_EQ(cv(image, 430), 3);  // 700 µs: 867
    EXPECT_EQ(cv(image, 431), 99);
    EXPECT_EQ(cv(image, 448), 7);
    // Times are stored in 0.1 s steps from CV450, ten per sequence: 0.1 s is 1 and 25.5 s is the
    // top value 255.
    EXPECT_EQ(cv(image, 450), 1);
    EXPECT_EQ(cv(image, 451), 255);
    // Halves round to even: 2.5 goes to 2 and 7.5 to 8.
    EXPECT_EQ(cv(image, 452), 2);
    EXPECT_EQ(cv(image, 453), 8);
    // Sequence 1 time 9 sits at CV450 + 10 + 9 = 469, and 2 s is 20 steps.
    EXPECT_EQ(cv(image, 469), 20);
    EXPECT_EQ(cv(image, 401), 10);
    EXPECT_EQ(cv(image, 402), 3);
}

// The direct channel lists store their position as is. Percentages are stored as two's complement,
// so -1 is 255 and -100 is 256 - 100 = 156.
TEST(ImageServo, DirectChannelAndPercentage) {
    Project p = zero_project();
    p.set_list(ListControl::servo_direkt_1, 3);
    p.set_field(324, "-1");
    p.set_list(ListControl::servo_direkt_ir1, 10);
    p.set_field(346, "-100");
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 322), 3);
    EXPECT_EQ(cv(image, 324), 255);
    EXPECT_EQ(cv(image, 344), 10);
    EXPECT_EQ(cv(image, 346), 156);
}

// Sound n keeps its condition bits in CV99 + n, bit c for column c. Columns 1 and 3 of sound 3
// give 2 + 8 = 10 in CV102, and all four columns of sound 8 give 15 in CV107.
TEST(ImageRandomSounds, ConditionsAndPauses) {
    Project p = zero_project();
    p.set_random_condition(3, 1, true);  // "Fahrt"
    p.set_random_condition(3, 3, true);  // driving sound "ein"
    p.set_field(random_pause_min_cv(3), "45");
    p.set_field(random_pause_max_cv(3), "120");
    for (int column = 0; column < 4; ++column) p.set_random_condition(8, column, true);
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 102), 10);
    EXPECT_EQ(cv(image, 112), 45);
    // Pauses above 60 s count in 5 s steps past 60, so 120 s becomes 60 + 60 / 5 = 72.
    EXPECT_EQ(cv(image, 113), 72);
    EXPECT_EQ(cv(image, 107), 15);
    EXPECT_EQ(cv(image, 100), 0);
}

// The three bytes of a sound slot: output mask high and low, then the flag byte.
struct SlotCase {
    // slot is the sound slot number; high, low and flags are the expected bytes at 1536 + 2 *
    // slot, 1537 + 2 * slot and 1864 + slot.
    int slot;
    bool file;
    int mode;
    std::uint16_t outputs;
    int high, low, flags;
    friend std::ostream& operator<<(std::ostream& os, const SlotCase& c) {
        return os << "slot " << c.slot << (c.file ? " with file" : " empty");
    }
};
class ImageSoundSlot : public ::testing::TestWithParam<SlotCase> {};
TEST_P(ImageSoundSlot, StoresMaskAndFlags) {
    const SlotCase& c = GetParam();
    Project p = zero_project();
    SoundSlot& slot = p.sound(c.slot);
    // Setting a file name is what makes the slot count as filled.
    if (c.file) slot.file = "C:\\Sounds\\a.wav";
    slot.mode = c.mode;
    slot.outputs = c.outputs;
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 1536 + 2 * c.slot), c.high);
    EXPECT_EQ(cv(image, 1537 + 2 * c.slot), c.low);
    EXPECT_EQ(cv(image, 1864 + c.slot), c.flags);
}
// The output mask is kept only with a file: slots 1 and 20 store 0 without one, despite 0xFFFF. A
// file adds 128 to the flags on top of a per-slot base: 3 for slot 8, 4 for slots 20, 50 and 64,
// or 8 for slots 35, 46 and 65. Slot 8 gives 131 for modes 0 and 2 alike.
INSTANTIATE_TEST_SUITE_P(Image, ImageSoundSlot,
                         ::testing::Values(SlotCase{21, true, 1, 0x0801, 8, 1, 133},  // outputs 1 and 12, button 2
                                           SlotCase{1, false, 2, 0xFFFF, 0, 0, 0},
                                           SlotCase{8, false, 0, 0, 0, 0, 3}, SlotCase{8, true, 0, 0, 0, 0, 131},
                                           SlotCase{8, true, 2, 0, 0, 0, 131}, SlotCase{20, false, 0, 0xFFFF, 0, 0, 4},
                                           SlotCase{34, true, 3, 0x8001, 128, 1, 128 + 3 + 4},
                                           SlotCase{35, false, 0, 0, 0, 0, 8}, SlotCase{46, false, 0, 0, 0, 0, 8},
                                           SlotCase{47, false, 0, 0, 0, 0, 0}, SlotCase{50, false, 0, 0, 0, 0, 4},
                                           SlotCase{64, false, 0, 0, 0, 0, 4}, SlotCase{65, false, 0, 0, 0, 0, 8},
                                           SlotCase{74, true, 0, 0, 0, 0, 136}, SlotCase{75, false, 0, 0, 0, 0, 0},
                                           SlotCase{163, true, 0, 0x1234, 0x12, 0x34, 128}));

}  // namespace
}  // namespace orbelle
