/*
 * Tests new_project, which resets a project in place to the new-project defaults. Each test starts
 * from used_project, which changes mode, motors, expansion, flags, channels, function codes,
 * fields, sounds and sequence images. It then runs new_project and checks what is reset, what is
 * kept and which rules run as a result. The configuration image built afterwards is checked byte
 * by byte, and a second call must change nothing.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/image/configuration_image.h"
#include "core/model/derived_state.h"
#include "core/model/new_project.h"
#include "core/model/rules.h"

namespace orbelle {
namespace {

using F = Flag;
using L = ListControl;

// A project someone has worked on: another mode, two motors, the TWB-3 with
// servo positions, ticks, codes, files and sequences everywhere.
Project used_project() {
    Project p;
    p.set_field(96, "1,50");
    p.set_field(98, "150");
    p.set_field(401, "3");
    p.set_field(402, "7");
    // These are set through the rule-running helpers rather than the raw Project fields, so
    // dependent settings follow.
    set_operating_mode(p, OperatingMode::mix);
    set_two_drive_motors(p, true);
    set_flag_with_rules(p, F::expansion_enabled, true);
    // Each slider gets a distinct position, 1100, 1140, 1180 and so on, so a moved or reset slider
    // shows in the comparison.
    for (int i = 0; i < servo_slider_count; ++i) p.servo_sliders[static_cast<std::size_t>(i)] = 1100 + 40 * i;
    for (int speed : {10, 11, 22, 23}) p.servo_sliders[static_cast<std::size_t>(speed)] = 5;
    for (Flag f : {F::brake_light_at_standstill, F::varnik1_on, F::varnik1_error_correction, F::ir_link_enabled,
                   F::emergency_brake_light, F::hazard_after_emergency_brake, F::auto_start, F::inverted_3,
                   F::indicator_auto_off, F::xenon_effect})
        set_flag_with_rules(p, f, true);
    set_channel_selector(p, L::servo_direkt_1, 2);
    set_channel_selector(p, L::twb_motor_channel, 8);
    // Codes cycle from 1 to 40, so every slot is nonzero and a cleared slot is visible.
    for (int slot = 0; slot < function_slot_count; ++slot) set_function_code(p, slot, 1 + slot % 40);
    set_memory_mark(p, 0, true);
    set_memory_mark(p, 6, true);
    set_multiswitch_type(p, 0, 13);
    // Many of these CVs are checked below, so each checked image byte must come from new_project
    // and not from the used project.
    for (int cv : {10, 11, 12, 13, 130, 131, 132, 133, 200, 202, 204, 205, 206, 207, 208, 210, 480, 482})
        p.set_field(cv, "9");
    p.set_field(212, "12,0");
    p.set_field(44, "100");
    p.output(1) = Output{7, 10, "Licht"};
    p.output(15) = Output{3, 20, "Rundumleuchte"};
    p.sound(3).file = "C:\\Sounds\\stand.wav";
    p.sound(3).samples = 44100;
    p.sound(3).volume = 80;
    p.sound(3).mode = 2;
    p.sound(130).name = "eigener Sound";
    // These are filled with nonzero values so the tests can see that new_project keeps them.
    p.output_sequence_image.fill(1);
    p.function_sequence_image.fill(3);
    p.light_switch_rows.fill(1);
    p.set_list(L::lichtschalter_down, 4);
    p.set_random_condition(2, 1, true);
    return p;
}

struct ImageByte {
    int cv;
    int value;
    // Printing only the CV names a failing case by its configuration value.
    friend std::ostream& operator<<(std::ostream& os, const ImageByte& b) { return os << "CV" << b.cv; }
};

class NewProjectImage : public ::testing::TestWithParam<ImageByte> {};

TEST_P(NewProjectImage, HoldsTheNewProjectValue) {
    Project p = used_project();
    new_project(p);
    const ImageBuildResult image = build_configuration_image(p);
    ASSERT_TRUE(image.ok()) << image.error().message;
    // The image is indexed directly by CV number, so CV 10, set to "9" in used_project, must read
    // 5.
    EXPECT_EQ(image.image()[static_cast<std::size_t>(GetParam().cv)], GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(NewProjectBytes, NewProjectImage,
                         ::testing::Values(ImageByte{4, 129}, ImageByte{10, 5}, ImageByte{11, 5}, ImageByte{14, 1},
                                           ImageByte{15, 1}, ImageByte{130, 60}, ImageByte{131, 20},
                                           ImageByte{132, 236}, ImageByte{133, 196}, ImageByte{144, 116},
                                           ImageByte{162, 50}, ImageByte{210, 8}, ImageByte{211, 35},
                                           ImageByte{212, 79}, ImageByte{213, 86}, ImageByte{480, 5},
                                           ImageByte{482, 200},
                                           // and a few more that the table gives
                                           ImageByte{5, 0}, ImageByte{143, 116}, ImageByte{200, 0},
                                           ImageByte{201, 0}, ImageByte{209, 255}, ImageByte{471, 0},
                                           ImageByte{727, 0}, ImageByte{82, 147}, ImageByte{89, 8}));

TEST(NewProject, KeepsServoPositionsWithTheTwbThreeOff) {
    Project p = used_project();
    const Project before = p;
    new_project(p);
    EXPECT_FALSE(p.flag(F::expansion_enabled));
    // Servo positions survive even though the expansion flag is cleared and the TWB-3 controls are
    // disabled.
    EXPECT_EQ(p.servo_sliders, before.servo_sliders);
    EXPECT_EQ(p.ir_servo_sliders, before.ir_servo_sliders);
    EXPECT_FALSE(derive_state(p).twb3_controls_enabled);
}

TEST(NewProject, KeepsWhatItDoesNotName) {
    Project p = used_project();
    const Project before = p;
    new_project(p);
    EXPECT_EQ(p.output_sequence_image, before.output_sequence_image);
    EXPECT_EQ(p.function_sequence_image, before.function_sequence_image);
    // Field 98 was set to "150" in used_project and is left alone, unlike fields 401 and 402.
    EXPECT_EQ(p.field(98), "150");
    EXPECT_EQ(p.list(L::servo_direkt_1), 2);
    EXPECT_TRUE(p.flag(F::xenon_effect));
    EXPECT_TRUE(p.flag(F::brake_light_afterglow) == false);  // unticked by the table
    // Function slots from channel 5's first slot up to the multi-function slots keep their codes,
    // as does slot 204; the slots below are cleared, as the next test checks.
    for (int slot = prop_first_slot(5); slot < multi_function_first_slot; ++slot)
        EXPECT_EQ(p.functions[static_cast<std::size_t>(slot)].code, before.functions[static_cast<std::size_t>(slot)].code);
    EXPECT_EQ(p.functions[204].code, before.functions[204].code);
}

TEST(NewProject, RulesRunForTheValuesItSets) {
    Project p = used_project();
    new_project(p);
    // Unticking the after-glow takes the hazard brake light and its companion along.
    EXPECT_FALSE(p.flag(F::emergency_brake_light));
    EXPECT_FALSE(p.flag(F::hazard_after_emergency_brake));
    // Without TWB-3, S-BUS and KVRT the motor channel Prop #8 is no longer offered.
    EXPECT_EQ(p.list(L::twb_motor_channel), 0);
    // Mix mode falls back to digital and the second drive motor is switched off.
    EXPECT_EQ(p.operating_mode, OperatingMode::digital);
    EXPECT_FALSE(p.two_drive_motors());
}

// An enabled S-BUS survives with its channel assignment and keeps the derived channel page count
// at 9.
TEST(NewProject, KeepsABusAndItsChannels) {
    Project p = used_project();
    set_flag_with_rules(p, F::sbus_enabled, true);
    set_channel_selector(p, L::prop_volume, 7);
    new_project(p);
    EXPECT_TRUE(p.flag(F::sbus_enabled));
    EXPECT_EQ(p.list(L::prop_volume), 7);
    EXPECT_EQ(derive_state(p).channel_page_count, 9);
}

TEST(NewProject, ClearsTheFunctionTablesAndMemoryMarks) {
    Project p = used_project();
    new_project(p);
    for (int slot = 0; slot < prop_first_slot(5); ++slot) {
        EXPECT_EQ(p.functions[static_cast<std::size_t>(slot)].code, 0) << slot;
        EXPECT_FALSE(p.functions[static_cast<std::size_t>(slot)].memory) << slot;
    }
    // The multi-function slots up to the function sequence editor slot are cleared too; their
    // memory marks are not checked here.
    for (int slot = multi_function_first_slot; slot < function_sequence_editor_slot; ++slot)
        EXPECT_EQ(p.functions[static_cast<std::size_t>(slot)].code, 0) << slot;
    // The multiswitch type set in used_project goes back to 0, and the first manual frame is
    // hidden.
    EXPECT_EQ(p.list(L::varnik_typ), 0);
    EXPECT_FALSE(derive_state(p).manual_frame_visible[0]);
}

TEST(NewProject, ResetsEverySoundSlot) {
    Project p = used_project();
    new_project(p);
    // Slots are numbered from 1, so the loop runs up to and including sound_slot_count.
    for (int k = 1; k <= sound_slot_count; ++k) {
        const SoundSlot& s = p.sound(k);
        EXPECT_FALSE(s.has_file()) << k;
        EXPECT_EQ(s.length_text, "0,000 s") << k;
        EXPECT_EQ(s.volume, 100) << k;
        EXPECT_EQ(s.mode, 0) << k;
        EXPECT_EQ(s.outputs, 0) << k;
        EXPECT_EQ(s.samples, 0u) << k;
    }
}

// new_project must be idempotent: applying it to its own result gives an equal Project.
TEST(NewProject, MakingItTwiceChangesNothing) {
    Project p = used_project();
    new_project(p);
    const Project once = p;
    new_project(p);
    EXPECT_EQ(p, once);
}

struct SlotName {
    int slot;
    const char* name;
    friend std::ostream& operator<<(std::ostream& os, const SlotName& n) { return os << "slot " << n.slot; }
};

class NewProjectSlotName : public ::testing::TestWithParam<SlotName> {};

TEST_P(NewProjectSlotName, IsGiven) {
    Project p = used_project();
    new_project(p);
    EXPECT_EQ(p.sound(GetParam().slot).name, GetParam().name);
}

// The cases sample the named ranges, and the gaps 9 to 19, 45 to 89, 98 to 99 and 124 to 163 are
// checked empty below.
INSTANTIATE_TEST_SUITE_P(
    NewProjectNames, NewProjectSlotName,
    ::testing::Values(SlotName{1, "Anlassgeräusch Kaltstart"}, SlotName{7, "Kurvenquitschgeräusch"},
                      SlotName{8, "Blinkergeräusch"}, SlotName{20, "FG1 verzögern"}, SlotName{25, "FG2 beschleunigen"},
                      SlotName{33, "FG5 normal"}, SlotName{35, "Anfahrgeräusch Stand -> FG1"},
                      SlotName{36, "Anhaltgeräusch Stand <- FG1"}, SlotName{37, "Schaltsound FG1 -> FG2"},
                      SlotName{42, "Schaltsound FG3 <- FG4"}, SlotName{44, "Schaltsound FG4 <- FG5"},
                      SlotName{90, "Zufallssound 1"}, SlotName{97, "Zufallssound 8"},
                      SlotName{101, "Zusatzsound 1 (Schleife)"}, SlotName{105, "Zusatzsound 2 (Stop)"},
                      SlotName{106, "Zusatzsound 3"}, SlotName{123, "Zusatzsound 20"}));

TEST(NewProject, LeavesTheOtherSlotsNameless) {
    Project p = used_project();
    new_project(p);
    auto expect_empty = [&](int first, int last) {
        for (int k = first; k <= last; ++k) EXPECT_EQ(p.sound(k).name, "") << k;
    };
    expect_empty(9, 19);
    expect_empty(45, 89);
    expect_empty(98, 99);
    expect_empty(124, 163);
    // new_project_sound_name returns an empty name for 0 and 164, just outside the slot range 1 to
    // 163, instead of throwing.
    EXPECT_EQ(new_project_sound_name(0), "");
    EXPECT_EQ(new_project_sound_name(164), "");
}

TEST(NewProject, SetsTheLightSwitchAndSequenceSteps) {
    Project p = used_project();
    new_project(p);
    // The eleven light switch rows get fixed values that replace the 1s used_project wrote, and
    // both light switch lists go back to 0.
    EXPECT_EQ(p.light_switch_rows,
              (std::array<std::uint16_t, 11>{502, 470, 462, 454, 450, 449, 448, 0, 5120, 512, 7680}));
    EXPECT_EQ(p.list(L::lichtschalter_up), 0);
    EXPECT_EQ(p.list(L::lichtschalter_down), 0);
    // Servo sequences are indexed from 0 here, and their steps hold texts with a decimal comma and
    // a unit.
    EXPECT_EQ(p.servo_sequences[1].positions[9], "1,500 ms");
    EXPECT_EQ(p.servo_sequences[0].times[0], "0,1 s");
    EXPECT_EQ(p.field(350), "10");
    EXPECT_EQ(p.field(401), "10");
    EXPECT_EQ(p.field(402), "10");
    EXPECT_EQ(p.field(17), "190");
    EXPECT_EQ(p.field(23), "30");
    EXPECT_EQ(p.field(483), "50");
    // The random condition ticked in used_project is cleared.
    EXPECT_FALSE(p.random_condition(2, 1));
}

}  // namespace
}  // namespace orbelle
