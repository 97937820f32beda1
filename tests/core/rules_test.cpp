/*
 * Checks the rule layer that keeps a Project consistent when a flag, operating mode, channel
 * selector, gear count, function code or multiswitch type changes, and checks the DerivedState
 * that derive_state computes from the result. Each test starts from fresh_project, calls the rule
 * functions in order, reads the project's stored values back, and then calls derive_state to see
 * which controls are shown or enabled. Parameterised suites hold tables of cases, such as one row
 * per operating mode, switch-input layout, gear split or channel note. The image builder is called
 * once, to show that a flag can stay in the built configuration while its box is disabled.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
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

// A new project made at start-up: the values a new project keeps come from the
// window's own start values (driving sound 2 at 100 %).
Project fresh_project() {
    // The fields are set before new_project runs, so the values new_project keeps are already
    // there when it resets the rest.
    Project p;
    p.set_field(96, "1,50");
    p.set_field(98, "100");
    // Every later test relies on this call leaving the project in digital mode, as
    // AppliesTheModeTable asserts before it switches.
    new_project(p);
    return p;
}

// Indexes the box table by the Flag's underlying value, so each Flag must map to a valid position
// in boxes.
bool box_enabled(const DerivedState& s, Flag f) { return s.boxes[static_cast<std::size_t>(f)].enabled; }

// ---- operating modes ----------------------------------------------------------------------

struct ModeCase {
    OperatingMode mode;
    const char* neutral_after;   // throttle neutral point after the switch (was 140)
    bool controller_brakes;      // "Fahrtregler hat eine Bremsfunktion" kept
    bool dmv_boxes;              // hazard brake light, cornering, steering kept
    bool expansion_allowed;      // TWB-3 kept and the three boxes enabled
    bool decoders_enabled;       // DRQTS / Varnik boxes and thresholds of Prop #3
    bool battery_visible;        // "Spannung Fahrtregler-Akku (V):"
    // Lets GoogleTest print a failing case as its mode number instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << static_cast<int>(c.mode); }
};

// Each ModeCase runs the same switch from digital into its mode, so the table reads as expected
// values after one set_operating_mode call.
class RuleModeSwitch : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RuleModeSwitch, AppliesTheModeTable) {
    const ModeCase& c = GetParam();
    Project p = fresh_project();
    p.set_field(44, "140");
    // The flags go through set_flag_with_rules rather than raw writes, so their companion rules
    // run and the project is consistent before the switch.
    for (Flag f : {F::controller_brakes, F::emergency_brake_light, F::hazard_when_reversing, F::cornering_by_steering,
                   F::cornering_by_indicator, F::cornering_when_reversing, F::steering_on_prop2,
                   F::brake_light_at_standstill, F::expansion_enabled})
        set_flag_with_rules(p, f, true);
    // Digital is the starting mode, which is why the digital row can expect the neutral point 140
    // that the test wrote just above.
    ASSERT_EQ(p.operating_mode, OperatingMode::digital);

    // One call applies the whole table: field 44, the brake and decoder flags, and the expansion
    // flag all change together, and renew_captions asks the window to relabel.
    const RuleResult r = set_operating_mode(p, c.mode);
    EXPECT_TRUE(r.renew_captions);
    EXPECT_EQ(p.operating_mode, c.mode);
    // Every row except digital expects "127", so leaving digital resets the 140 written earlier.
    EXPECT_EQ(p.field(44), c.neutral_after);
    EXPECT_EQ(p.flag(F::controller_brakes), c.controller_brakes);
    for (Flag f : {F::emergency_brake_light, F::hazard_when_reversing, F::cornering_by_steering,
                   F::cornering_by_indicator, F::cornering_when_reversing, F::steering_on_prop2})
        EXPECT_EQ(p.flag(f), c.dmv_boxes) << flag_option(f).caption;
    // brake_light_at_standstill stays ticked even in dmv and ruroriruvire, where the stored flag
    // is kept and only its box becomes disabled.
    EXPECT_TRUE(p.flag(F::brake_light_at_standstill));  // kept in every mode
    EXPECT_EQ(p.flag(F::expansion_enabled), c.expansion_allowed);

    // Stored flags and control availability are separate: the first block checks what the rules
    // store, this block checks what derive_state enables.
    const DerivedState s = derive_state(p);
    EXPECT_EQ(box_enabled(s, F::sbus_enabled), c.expansion_allowed);
    EXPECT_EQ(box_enabled(s, F::kvrt_enabled), c.expansion_allowed);
    EXPECT_EQ(box_enabled(s, F::varnik1_on), c.decoders_enabled);
    EXPECT_EQ(s.fields[134].enabled, c.decoders_enabled);
    EXPECT_EQ(s.fields[48].visible, c.battery_visible);
    EXPECT_EQ(box_enabled(s, F::brake_light_at_standstill), c.dmv_boxes);
    EXPECT_EQ(s.fields[205].enabled, c.dmv_boxes);
}

// Only digital keeps the neutral point at 140 and hides the battery field; only dmv and
// ruroriruvire untick the six DMV boxes.
INSTANTIATE_TEST_SUITE_P(RuleModes, RuleModeSwitch,
                         ::testing::Values(ModeCase{OperatingMode::analog, "127", false, true, false, false, true},
                                           ModeCase{OperatingMode::digital, "140", true, true, true, true, false},
                                           ModeCase{OperatingMode::mix, "127", true, true, true, true, true},
                                           ModeCase{OperatingMode::dmv, "127", false, false, false, true, false},
                                           ModeCase{OperatingMode::ruroriruvire, "127", false, false, false, true,
                                                    false}));

// Shows that analog disables the Varnik box without unticking it, so the stored flag still reaches
// the built configuration image.
TEST(RuleMode, AnalogKeepsVarnikTickedButDisabledAndInTheImage) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::varnik1_on, true);
    set_operating_mode(p, OperatingMode::analog);

    EXPECT_TRUE(p.flag(F::varnik1_on));
    const DerivedState s = derive_state(p);
    EXPECT_FALSE(box_enabled(s, F::varnik1_on));
    // The true/false part of a ChannelNote decides whether the channel number is added to the note
    // text, as NamesTheChannel shows; here it is false.
    EXPECT_EQ(s.channel_pages[3].note, (ChannelNote{502, false}));  // analog explains page #3
    const ImageBuildResult image = build_configuration_image(p);
    // On failure the streamed error gives its state code, CV number and message, so a broken image
    // is reported with its cause.
    ASSERT_TRUE(image.ok()) << image.error().state_code << " CV" << image.error().cv << ": " << image.error().message;
    // Bit value 16 of image byte 5 must still be set, so the ticked Varnik flag is written even
    // while analog disables its box.
    EXPECT_EQ(image.image()[5] & 16, 16);
}

// In dmv only the hazard brake light and the hazard-after-emergency-brake flag are unticked; the
// standstill brake light and the afterglow stay stored.
TEST(RuleMode, DmvUnticksTheHazardBrakeLightAndItsCompanionOnly) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::emergency_brake_light, true);
    set_flag_with_rules(p, F::hazard_after_emergency_brake, true);
    set_flag_with_rules(p, F::brake_light_at_standstill, true);
    set_operating_mode(p, OperatingMode::dmv);

    EXPECT_FALSE(p.flag(F::emergency_brake_light));
    EXPECT_FALSE(p.flag(F::hazard_after_emergency_brake));
    EXPECT_TRUE(p.flag(F::brake_light_at_standstill));
    // The afterglow was ticked by the rule that ran when the hazard brake light was ticked;
    // switching to dmv does not undo that side effect.
    EXPECT_TRUE(p.flag(F::brake_light_afterglow));  // ticked by the hazard brake light, kept
    const DerivedState s = derive_state(p);
    EXPECT_FALSE(box_enabled(s, F::brake_light_at_standstill));
    EXPECT_FALSE(box_enabled(s, F::hazard_after_emergency_brake));
}

// Volume on channel 1 is accepted in analog and survives a switch to mix, but ruroriruvire resets
// it to 0.
TEST(RuleMode, VolumeOnThrottleChannelOnlyInAnalogAndMix) {
    Project p = fresh_project();
    set_operating_mode(p, OperatingMode::analog);
    ASSERT_TRUE(set_channel_selector(p, L::prop_volume, 1).applied);
    EXPECT_EQ(p.list(L::prop_volume), 1);
    set_operating_mode(p, OperatingMode::mix);
    EXPECT_EQ(p.list(L::prop_volume), 1);
    set_operating_mode(p, OperatingMode::ruroriruvire);
    EXPECT_EQ(p.list(L::prop_volume), 0);
    // Once the mode no longer allows channel 1 for the volume, the selector call leaves the stored
    // value at 0; the result is not checked here, only the value.
    set_channel_selector(p, L::prop_volume, 1);
    EXPECT_EQ(p.list(L::prop_volume), 0);
}

// One motor enables field 130 and disables field 208 and the averaging box; ticking two motors
// swaps these.
TEST(RuleMode, TwoMotorsSwapTheEnabledControls) {
    Project p = fresh_project();
    DerivedState one = derive_state(p);
    EXPECT_TRUE(one.fields[130].enabled);
    EXPECT_FALSE(one.fields[208].enabled);
    EXPECT_FALSE(box_enabled(one, F::average_both_motors));

    // renew_captions is set because changing the motor count changes labels in the window.
    EXPECT_TRUE(set_two_drive_motors(p, true).renew_captions);
    const DerivedState two = derive_state(p);
    // Fields 130 to 133 are all disabled with two motors, while 134 and 208 become enabled.
    for (int field = 130; field <= 133; ++field) EXPECT_FALSE(two.fields[static_cast<std::size_t>(field)].enabled);
    EXPECT_TRUE(two.fields[134].enabled);
    EXPECT_TRUE(two.fields[208].enabled);
    EXPECT_TRUE(box_enabled(two, F::average_both_motors));
    EXPECT_TRUE(box_enabled(two, F::steering_on_prop2));
    // With two motors, Prop #2 carries a note with the channel number appended.
    EXPECT_EQ(two.channel_pages[2].note, (ChannelNote{497, true}));
}

// ---- switch inputs ----------------------------------------------------------------------------

struct InputCase {
    OperatingMode mode;
    bool two_motors;
    // Six entries, one per switch-input row; a nullptr entry means that row, its slot and its
    // memory box are hidden.
    std::array<const char*, 6> labels;  // nullptr: hidden
};

class RuleSwitchInputs : public ::testing::TestWithParam<InputCase> {};

// The mode is set before the motor count, as a reader of a saved file would set them.
TEST_P(RuleSwitchInputs, FollowTheModeAndMotors) {
    Project p = fresh_project();
    set_operating_mode(p, GetParam().mode);
    set_two_drive_motors(p, GetParam().two_motors);
    const DerivedState s = derive_state(p);
    const std::string eingang = "Eingang";
    // The lookup returns a reference, so unknown ids get a function-local static empty string;
    // returning a temporary would leave the caller holding a dangling reference. eingang outlives
    // the loop that uses the lookup.
    const TextLookup text = [&](int id) -> const std::string& {
        static const std::string none;
        return id == 353 ? eingang : none;
    };
    for (int i = 0; i < 6; ++i) {
        const char* expected = GetParam().labels[static_cast<std::size_t>(i)];
        const SwitchInputRow& row = s.switch_inputs[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.visible, expected != nullptr) << i;
        // Slot and memory-box visibility follow the switch-input row, so the three hide and show
        // together.
        EXPECT_EQ(s.slots[static_cast<std::size_t>(i)].visible, row.visible) << i;
        EXPECT_EQ(s.memory_boxes[static_cast<std::size_t>(i)].visible, row.visible) << i;
        if (expected) {
            // switch_input_label joins the text for id 353 with the row's connector name, giving
            // labels such as "Eingang X2/1:".
            EXPECT_EQ(switch_input_label(row, text), expected);
        }
    }
}

// Analog uses X2/1 to X2/4 plus X1/6 and X1/7; two motors hide the last two; dmv uses X1/4 to
// X1/7; mix keeps only X1/6 and X1/7, and mix with two motors hides every row.
INSTANTIATE_TEST_SUITE_P(
    RuleInputs, RuleSwitchInputs,
    ::testing::Values(
        InputCase{OperatingMode::analog, false,
                  {"Eingang X2/1:", "Eingang X2/2:", "Eingang X2/3:", "Eingang X2/4:", "Eingang X1/6:", "Eingang X1/7:"}},
        InputCase{OperatingMode::analog, true,
                  {"Eingang X2/1:", "Eingang X2/2:", "Eingang X2/3:", "Eingang X2/4:", nullptr, nullptr}},
        InputCase{OperatingMode::dmv, false,
                  {"Eingang X1/4:", "Eingang X1/5:", "Eingang X1/6:", "Eingang X1/7:", nullptr, nullptr}},
        InputCase{OperatingMode::mix, false, {nullptr, nullptr, "Eingang X1/6:", "Eingang X1/7:", nullptr, nullptr}},
        InputCase{OperatingMode::mix, true, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}}));

// ---- TWB-3, S-BUS, KVRT -------------------------------------------------------------------------

TEST(RuleExpansion, BusesCannotBeTickedInAnalogOrDmv) {
    // Each mode gets a new project so one mode's rules cannot leak into the next iteration.
    for (OperatingMode mode : {OperatingMode::analog, OperatingMode::dmv, OperatingMode::ruroriruvire}) {
        Project p = fresh_project();
        set_operating_mode(p, mode);
        const DerivedState s = derive_state(p);
        EXPECT_FALSE(box_enabled(s, F::sbus_enabled)) << static_cast<int>(mode);
        EXPECT_FALSE(box_enabled(s, F::expansion_enabled)) << static_cast<int>(mode);
    }
}

// Ticking the TWB-3 expansion forces digital mode even from mix, where S-BUS and KVRT leave mix in
// place.
TEST(RuleExpansion, TwbThreeChoosesDigitalModeEvenFromMix) {
    Project p = fresh_project();
    set_operating_mode(p, OperatingMode::mix);
    set_flag_with_rules(p, F::expansion_enabled, true);
    EXPECT_EQ(p.operating_mode, OperatingMode::digital);

    // A reader that sets the mode before the box ends in digital mode as well.
    set_operating_mode(p, OperatingMode::analog);
    // Analog unticks the expansion when it is entered, so the next tick starts from an unticked
    // box.
    EXPECT_FALSE(p.flag(F::expansion_enabled));
    set_flag_with_rules(p, F::expansion_enabled, true);
    EXPECT_EQ(p.operating_mode, OperatingMode::digital);
}

// S-BUS keeps mix, but ticking KVRT while in dmv switches the project back to digital.
TEST(RuleExpansion, BusesKeepMixButLeaveDmv) {
    Project p = fresh_project();
    set_operating_mode(p, OperatingMode::mix);
    set_flag_with_rules(p, F::sbus_enabled, true);
    EXPECT_EQ(p.operating_mode, OperatingMode::mix);
    set_operating_mode(p, OperatingMode::dmv);
    set_flag_with_rules(p, F::kvrt_enabled, true);
    EXPECT_EQ(p.operating_mode, OperatingMode::digital);
    // S-BUS stays unticked here because the switch to dmv cleared it before KVRT was ticked.
    EXPECT_FALSE(p.flag(F::sbus_enabled));
}

// Ticking KVRT unticks TWB-3 and takes output 14 out of the sequence shown on the page, while the
// channel page count stays at 9.
TEST(RuleExpansion, KvrtReplacesTwbThreeAndKeepsNinePages) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::expansion_enabled, true);
    // Output 14 takes part in sequences 2 and 3; sequence 2 is on the page.
    p.output_sequence_image[854 * 1 + 4 + 13] = 1;
    p.output_sequence_image[854 * 2 + 4 + 13] = 1;
    p.output_sequence_image[854 * 1 + 4 + 11] = 1;  // output 12 stays
    DerivedState before = derive_state(p);
    EXPECT_TRUE(before.twb3_controls_enabled);
    EXPECT_TRUE(before.outputs[13].enabled);
    EXPECT_TRUE(before.picker.twb3);

    // shown_output_sequence tells the rule which sequence is on the page; only that sequence loses
    // output 14, while sequence 3 at 854 * 2 keeps it.
    set_flag_with_rules(p, F::kvrt_enabled, true, RuleContext{.shown_output_sequence = 2});
    EXPECT_FALSE(p.flag(F::expansion_enabled));
    EXPECT_EQ(p.output_sequence_image[854 * 1 + 4 + 13], 0);
    // Output 12 is untouched, so only the output that KVRT takes over is cleared.
    EXPECT_EQ(p.output_sequence_image[854 * 1 + 4 + 11], 1);
    EXPECT_EQ(p.output_sequence_image[854 * 2 + 4 + 13], 1);

    const DerivedState s = derive_state(p);
    EXPECT_FALSE(s.twb3_controls_enabled);
    EXPECT_FALSE(s.twb3_label_visible);
    EXPECT_FALSE(s.outputs[12].enabled);
    EXPECT_TRUE(s.outputs[11].enabled);
    EXPECT_FALSE(s.picker.twb3);
    // KVRT keeps the nine channel pages and the bus frame that TWB-3 had, and shows the higher
    // channel lists and invert boxes.
    EXPECT_EQ(s.channel_page_count, 9);
    EXPECT_TRUE(s.bus_frame_enabled);
    EXPECT_TRUE(s.lists[static_cast<std::size_t>(L::sbus_10)].enabled);
    EXPECT_TRUE(s.boxes[static_cast<std::size_t>(F::inverted_10)].visible);
}

// Without S-BUS only channels up to 4 are offered, so 7 is refused; with S-BUS 10 channels are
// offered.
TEST(RuleExpansion, SbusOffDropsTheHighChannels) {
    Project p = fresh_project();
    EXPECT_FALSE(set_channel_selector(p, L::prop_volume, 7).applied);
    set_flag_with_rules(p, F::sbus_enabled, true);
    ASSERT_TRUE(set_channel_selector(p, L::prop_volume, 7).applied);
    set_channel_selector(p, L::twb_pump_channel, 4);
    EXPECT_EQ(derive_state(p).offered_channels, 10);

    // Unticking S-BUS resets selectors above the offered range to 0 and keeps those still in
    // range: the volume on 7 goes to 0, the pump on 4 stays.
    set_flag_with_rules(p, F::sbus_enabled, false);
    EXPECT_EQ(p.list(L::prop_volume), 0);
    EXPECT_EQ(p.list(L::twb_pump_channel), 4);
    const DerivedState s = derive_state(p);
    // With S-BUS off, 4 channels are offered, 3 channel pages are counted, page 5 is hidden and
    // the bus frame is disabled.
    EXPECT_EQ(s.offered_channels, 4);
    EXPECT_EQ(s.channel_page_count, 3);
    EXPECT_FALSE(s.channel_pages[5].shown);
    EXPECT_FALSE(s.boxes[static_cast<std::size_t>(F::inverted_5)].visible);
    EXPECT_FALSE(s.bus_frame_enabled);
}

// ---- channel selectors --------------------------------------------------------------------------

TEST(RuleChannels, DirectServoOnPropThreeTakesTheChannel) {
    // Assigning infrared servo 1 to Prop #3 clears what else claimed channel 3 or conflicts with
    // the direct servo, but keeps the other direct servo.
    Project p = fresh_project();
    set_flag_with_rules(p, F::ir_link_enabled, true);
    // Two direct servos may share a channel, so servo_direkt_1 keeps 3 after the infrared servo
    // takes it.
    set_channel_selector(p, L::servo_direkt_1, 3);  // a second servo on the same channel
    // set_list writes without rules, building a state the selector would refuse, so the test can
    // see the rule clear it.
    p.set_list(L::prop_volume, 3);                  // as an older file may hold it
    set_flag_with_rules(p, F::varnik1_on, true);
    set_flag_with_rules(p, F::ir_servo1_extended_travel, true);
    set_flag_with_rules(p, F::ir_servo1_auto_home, true);
    p.set_option(OptionGroup::ir_servo1_sound, sound_when_not_at_rest);
    // The first two sliders lie outside 1000..2000 and only fit extended travel; the rule below
    // must pull them back.
    p.ir_servo_sliders = {2300, 700, 1500, 1500, 1500, 1500, 10, 10};

    // Taking channel 3 unticks Varnik 1 and resets the volume, sets the sound option to
    // sound_on_movement, unticks extended travel and auto-home, and clamps the sliders: 2300 to
    // 2000 and 700 to 1000.
    set_channel_selector(p, L::servo_direkt_ir1, 3);
    EXPECT_FALSE(p.flag(F::varnik1_on));
    EXPECT_EQ(p.list(L::prop_volume), 0);
    EXPECT_EQ(p.list(L::servo_direkt_1), 3);
    EXPECT_EQ(p.list(L::servo_direkt_ir1), 3);
    EXPECT_EQ(p.option(OptionGroup::ir_servo1_sound), sound_on_movement);
    EXPECT_FALSE(p.flag(F::ir_servo1_extended_travel));
    EXPECT_FALSE(p.flag(F::ir_servo1_auto_home));
    EXPECT_EQ(p.ir_servo_sliders[0], 2000);  // back inside 1000..2000 µs
    EXPECT_EQ(p.ir_servo_sliders[1], 1000);

    DerivedState s = derive_state(p);
    // The servo page stays enabled because the infrared link is on, but its settings are disabled
    // while the servo sits on a channel.
    EXPECT_TRUE(s.servo_states[2].page_enabled);  // the infrared link is on
    EXPECT_FALSE(s.servo_states[2].settings_enabled);
    EXPECT_FALSE(box_enabled(s, F::ir_servo1_extended_travel));
    EXPECT_EQ(s.channel_pages[3].note, (ChannelNote{528, true}));

    // Both selectors go back to 0; settings come back and the page-3 note disappears only once no
    // selector holds channel 3.
    set_channel_selector(p, L::servo_direkt_ir1, 0);
    set_channel_selector(p, L::servo_direkt_1, 0);
    s = derive_state(p);
    EXPECT_TRUE(s.servo_states[2].settings_enabled);
    EXPECT_FALSE(s.channel_pages[3].note.has_value());
}

struct SelectorCase {
    const char* name;
    // Runs after TWB-3 is ticked and before the selector call, to put the state the chosen channel
    // must clear.
    std::function<void(Project&)> before;
    ListControl chosen;
    int channel;
    // Checks the side effects of the selector call; the chosen value itself is checked in the test
    // body.
    std::function<void(const Project&)> check;
    friend std::ostream& operator<<(std::ostream& os, const SelectorCase& c) { return os << c.name; }
};

class RuleSelector : public ::testing::TestWithParam<SelectorCase> {};

// Every case starts with TWB-3 ticked so the TWB motor and pump selectors are available.
TEST_P(RuleSelector, ResetsWhatTheChannelServedBefore) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::expansion_enabled, true);
    GetParam().before(p);
    ASSERT_TRUE(set_channel_selector(p, GetParam().chosen, GetParam().channel).applied);
    EXPECT_EQ(p.list(GetParam().chosen), GetParam().channel);
    GetParam().check(p);
}

// Motor and pump cannot share a channel, direct servos can, the volume clears driving sound 2, a
// channel choice unticks monitoring of that channel, Prop #4 unticks Varnik 2, Prop #3 unticks
// DRQTS, and unrelated channels stay.
INSTANTIATE_TEST_SUITE_P(
    RuleSelectors, RuleSelector,
    ::testing::Values(
        SelectorCase{"MotorAndPumpDoNotShare",
                     [](Project& p) { set_channel_selector(p, L::twb_pump_channel, 6); }, L::twb_motor_channel, 6,
                     [](const Project& p) { EXPECT_EQ(p.list(L::twb_pump_channel), 0); }},
        SelectorCase{"DirectServosShare",
                     [](Project& p) { set_channel_selector(p, L::servo_direkt_2, 5); }, L::servo_direkt_1, 5,
                     [](const Project& p) { EXPECT_EQ(p.list(L::servo_direkt_2), 5); }},
        SelectorCase{"VolumeTakesTheChannelFromDrivingSound2",
                     [](Project& p) { set_channel_selector(p, L::fahrsound_2, 2); }, L::prop_volume, 2,
                     [](const Project& p) { EXPECT_EQ(p.list(L::fahrsound_2), 0); }},
        SelectorCase{"MonitoringOfTheChannelIsUnticked",
                     [](Project& p) { set_flag_with_rules(p, monitored_flag(8), true); }, L::fahrsound_2, 8,
                     [](const Project& p) { EXPECT_FALSE(p.flag(monitored_flag(8))); }},
        SelectorCase{"PropFourUnticksVarnik2",
                     [](Project& p) { set_flag_with_rules(p, F::varnik2_on, true); }, L::twb_motor_channel, 4,
                     [](const Project& p) { EXPECT_FALSE(p.flag(F::varnik2_on)); }},
        SelectorCase{"PropThreeUnticksDrqts",
                     [](Project& p) { set_flag_with_rules(p, F::drqts_on_prop3, true); }, L::prop_volume, 3,
                     [](const Project& p) { EXPECT_FALSE(p.flag(F::drqts_on_prop3)); }},
        SelectorCase{"OtherChannelsStay",
                     [](Project& p) {
                         set_channel_selector(p, L::prop_volume, 2);
                         set_flag_with_rules(p, F::varnik1_on, true);
                     },
                     L::twb_motor_channel, 5,
                     [](const Project& p) {
                         EXPECT_EQ(p.list(L::prop_volume), 2);
                         EXPECT_TRUE(p.flag(F::varnik1_on));
                     }}));

// Ticking monitoring of a channel clears other claims on it but leaves a volume selector on that
// channel.
TEST(RuleChannels, MonitoringClaimsTheChannelButNotTheVolume) {
    Project p = fresh_project();
    set_channel_selector(p, L::servo_direkt_2, 3);
    set_channel_selector(p, L::twb_pump_channel, 4);
    set_flag_with_rules(p, F::drqts_on_prop3, true);
    set_flag_with_rules(p, F::varnik2_on, true);
    p.set_list(L::prop_volume, 3);

    // Monitoring channel 3 clears direct servo 2 and DRQTS but leaves Varnik 2, which belongs to
    // channel 4.
    set_flag_with_rules(p, monitored_flag(3), true);
    EXPECT_EQ(p.list(L::prop_volume), 3);
    EXPECT_EQ(p.list(L::servo_direkt_2), 0);
    EXPECT_FALSE(p.flag(F::drqts_on_prop3));
    EXPECT_TRUE(p.flag(F::varnik2_on));

    // Monitoring channel 4 clears the pump channel and Varnik 2; with no pump channel, field 698
    // becomes visible again.
    set_flag_with_rules(p, monitored_flag(4), true);
    EXPECT_EQ(p.list(L::twb_pump_channel), 0);
    EXPECT_FALSE(p.flag(F::varnik2_on));
    EXPECT_TRUE(derive_state(p).fields[698].visible);  // pump percentage back without a channel
}

// Values below 0 or above 10 are refused for a channel selector, and a list that is not a channel
// selector is refused even for a value in range.
TEST(RuleChannels, RefusesWhatNoSelectorOffers) {
    Project p = fresh_project();
    EXPECT_FALSE(set_channel_selector(p, L::prop_volume, -1).applied);
    EXPECT_FALSE(set_channel_selector(p, L::prop_volume, 11).applied);
    EXPECT_FALSE(set_channel_selector(p, L::varnik_typ, 1).applied);
    // A refused call leaves the stored value unchanged.
    EXPECT_EQ(p.list(L::varnik_typ), 0);
}

// ---- decoders, lights, driving sound 2, servos -------------------------------------------------

TEST(RuleDecoders, DrqtsAndVarnikOneShareThePropThree) {
    Project p = fresh_project();
    set_flag_with_rules(p, monitored_flag(3), true);
    set_flag_with_rules(p, F::drqts_on_prop3, true);
    EXPECT_FALSE(p.flag(monitored_flag(3)));
    set_flag_with_rules(p, F::varnik1_on, true);
    EXPECT_FALSE(p.flag(F::drqts_on_prop3));
    set_flag_with_rules(p, monitored_flag(4), true);
    set_flag_with_rules(p, F::varnik2_on, true);
    EXPECT_FALSE(p.flag(monitored_flag(4)));
    set_flag_with_rules(p, F::drqts_on_prop3, true);
    EXPECT_FALSE(p.flag(F::varnik1_on));

    const DerivedState s = derive_state(p);
    // With DRQTS on, slot 54 is enabled and slot 6 is disabled, and pages 3 and 4 get notes with
    // no channel number appended.
    EXPECT_TRUE(s.slots[54].enabled);
    EXPECT_FALSE(s.slots[6].enabled);
    EXPECT_EQ(s.channel_pages[3].note, (ChannelNote{499, false}));
    EXPECT_EQ(s.channel_pages[4].note, (ChannelNote{500, false}));
    EXPECT_TRUE(s.output_list.drqts);
    EXPECT_TRUE(s.output_list.varnik);
}

// The hazard box is disabled until the emergency brake light is ticked, which also ticks the
// afterglow; unticking the afterglow unticks both dependants.
TEST(RuleLights, HazardBrakeLightNeedsTheAfterglow) {
    Project p = fresh_project();
    EXPECT_FALSE(box_enabled(derive_state(p), F::hazard_after_emergency_brake));
    set_flag_with_rules(p, F::emergency_brake_light, true);
    EXPECT_TRUE(p.flag(F::brake_light_afterglow));
    EXPECT_TRUE(box_enabled(derive_state(p), F::hazard_after_emergency_brake));
    set_flag_with_rules(p, F::hazard_after_emergency_brake, true);

    set_flag_with_rules(p, F::brake_light_afterglow, false);
    EXPECT_FALSE(p.flag(F::emergency_brake_light));
    EXPECT_FALSE(p.flag(F::hazard_after_emergency_brake));
}

// Auto-start disables the exclusive and skip-start-stop boxes; ticking exclusive unticks
// auto-start, and unticking exclusive also unticks skip-start-stop.
TEST(RuleDrivingSoundTwo, ExclusiveAndAutoStartExcludeEachOther) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::sound2_auto_start, true);
    DerivedState s = derive_state(p);
    EXPECT_FALSE(box_enabled(s, F::sound2_exclusive));
    EXPECT_FALSE(box_enabled(s, F::sound2_skip_start_stop));

    // The rule still runs when exclusive is ticked while its box is disabled, so a file reader
    // gets the same result as the window.
    set_flag_with_rules(p, F::sound2_exclusive, true);  // as a reader may set it
    EXPECT_FALSE(p.flag(F::sound2_auto_start));
    set_flag_with_rules(p, F::sound2_skip_start_stop, true);
    s = derive_state(p);
    EXPECT_TRUE(box_enabled(s, F::sound2_skip_start_stop));
    EXPECT_FALSE(box_enabled(s, F::sound2_auto_start));

    set_flag_with_rules(p, F::sound2_exclusive, false);
    EXPECT_FALSE(p.flag(F::sound2_skip_start_stop));
    EXPECT_TRUE(box_enabled(derive_state(p), F::sound2_auto_start));
}

// Output 2 and sequence 2 exclude each other; whichever is ticked last wins. Sequence 1 does not
// affect output 2.
TEST(RuleServos, OutputAndSequenceExcludeEachOther) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::servo_output_2, true);
    set_flag_with_rules(p, F::servo_sequence_2_on, true);
    EXPECT_FALSE(p.flag(F::servo_output_2));
    set_flag_with_rules(p, F::servo_output_2, true);
    EXPECT_FALSE(p.flag(F::servo_sequence_2_on));
    set_flag_with_rules(p, F::servo_sequence_1_on, true);
    EXPECT_TRUE(p.flag(F::servo_output_2));
}

// Extended travel on servo 3 widens servo state 4 to 700..2300 while state 0 keeps its maximum of
// 2000; unticking clamps the stored slider 2250 back to 2000.
TEST(RuleServos, ExtendedTravelWidensTheSliders) {
    Project p = fresh_project();
    p.servo_sliders[12] = 1800;
    set_flag_with_rules(p, F::servo3_extended_travel, true);
    const DerivedState s = derive_state(p);
    EXPECT_EQ(s.servo_states[4].position_min, 700);
    EXPECT_EQ(s.servo_states[4].position_max, 2300);
    EXPECT_EQ(s.servo_states[0].position_max, 2000);
    // The servo pages stay disabled here because TWB-3 and the infrared link are off; only the
    // slider range is tested.
    EXPECT_FALSE(s.servo_states[4].page_enabled);  // TWB-3 is off
    EXPECT_FALSE(s.servo_states[3].page_enabled);  // no infrared link
    p.servo_sliders[12] = 2250;
    set_flag_with_rules(p, F::servo3_extended_travel, false);
    EXPECT_EQ(p.servo_sliders[12], 2000);
}

// The rule results carry notices for the window: diagnose only when the flag is ticked, card
// memory renewal, and redrawing the stage curve after a gear change.
TEST(RuleEffects, NotesForTheWindow) {
    Project p = fresh_project();
    EXPECT_TRUE(set_flag_with_rules(p, F::record_diagnose, true).diagnose_notice);
    EXPECT_FALSE(set_flag_with_rules(p, F::record_diagnose, false).diagnose_notice);
    EXPECT_TRUE(set_flag_with_rules(p, F::project_copy_on_card, true).renew_card_memory);
    EXPECT_TRUE(set_forward_gears(p, 2).redraw_stage_curve);
}

// ---- gears ----------------------------------------------------------------------------------------

struct GearCase {
    // Throttle neutral point written to field 44 before the gears are set; it may be empty.
    const char* neutral;
    bool forward;
    int gears;
    // Expected values of the four boundary fields: 16 to 19 for forward, 20 to 23 for reverse.
    std::array<int, 4> bounds;
    friend std::ostream& operator<<(std::ostream& os, const GearCase& c) {
        return os << c.neutral << (c.forward ? " fwd " : " rev ") << c.gears;
    }
};

class RuleGears : public ::testing::TestWithParam<GearCase> {};

// The range from the neutral point to 255 (forward) or 0 (reverse) is split into equal steps, and
// fractions are dropped.
TEST_P(RuleGears, BoundariesDivideTheRangeFromTheNeutralPoint) {
    const GearCase& c = GetParam();
    Project p = fresh_project();
    p.set_field(44, c.neutral);
    // Both setters return a RuleResult, so the ternary picks one call and checks applied.
    ASSERT_TRUE((c.forward ? set_forward_gears(p, c.gears) : set_reverse_gears(p, c.gears)).applied);
    const int first = c.forward ? 16 : 20;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.field(first + i), std::to_string(c.bounds[static_cast<std::size_t>(i)])) << i;
    // The gear list stores the gear count minus one, so 3 gears stores 2.
    EXPECT_EQ(p.list(c.forward ? L::fg_vw : L::fg_rw), c.gears - 1);
}

// Forward from 127 with 3 gears: steps of 128 / 3 give 169.67 and 212.33, dropped to 169 and 212,
// then 255; unused boundaries repeat 255. Reverse from 127 with 5 gears: steps of 25.4 give 101,
// 76, 50, 25. Reverse fills unused boundaries with 0. The empty neutral point gives 127 and 255,
// the same split as a neutral point of 0.
INSTANTIATE_TEST_SUITE_P(RuleGearCases, RuleGears,
                         ::testing::Values(GearCase{"127", true, 3, {169, 212, 255, 255}},
                                           GearCase{"127", false, 2, {63, 0, 0, 0}},
                                           GearCase{"127", true, 1, {255, 255, 255, 255}},
                                           GearCase{"127", true, 5, {152, 178, 203, 229}},
                                           GearCase{"127", false, 5, {101, 76, 50, 25}},
                                           GearCase{"0", true, 4, {63, 127, 191, 255}},
                                           GearCase{"255", false, 3, {170, 85, 0, 0}},
                                           GearCase{"", true, 2, {127, 255, 255, 255}}));

// Gear counts outside 1..5 are refused, and a refused call leaves the stored list unchanged.
TEST(RuleGearLimits, OutsideOneToFiveIsRefused) {
    Project p = fresh_project();
    EXPECT_FALSE(set_forward_gears(p, 0).applied);
    EXPECT_FALSE(set_reverse_gears(p, 6).applied);
    EXPECT_EQ(p.list(L::fg_vw), 0);
}

// ---- function slots, multiswitch types, channel notes --------------------------------------------

TEST(RuleMemory, CodesThatActOnceLoseTheMemoryMark) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::varnik1_on, true);
    ASSERT_TRUE(set_function_code(p, 7, 31).applied);
    ASSERT_TRUE(set_memory_mark(p, 7, true).applied);
    set_function_code(p, 7, 45);
    EXPECT_FALSE(p.functions[7].memory);
    EXPECT_FALSE(set_memory_mark(p, 7, true).applied);
    // Slot 60 has no memory box, so setting its mark is refused no matter what code it holds.
    EXPECT_FALSE(set_memory_mark(p, 60, true).applied);  // DRQTS slots have no box

    set_function_code(p, 1, 76);
    set_function_code(p, 8, 31);
    DerivedState s = derive_state(p);
    EXPECT_FALSE(s.memory_boxes[7].enabled);
    EXPECT_TRUE(s.memory_boxes[8].enabled);
    EXPECT_FALSE(s.memory_boxes[1].enabled);
    EXPECT_TRUE(s.memory_boxes[0].enabled);
    // Memory box 30 is disabled because Varnik 2 is off, even with no code set.
    EXPECT_FALSE(s.memory_boxes[30].enabled);  // Varnik 2 is off

    // A code that the rules do not recognise is stored unchanged.
    set_function_code(p, 150, 200);  // no name, kept as it is
    EXPECT_EQ(p.functions[150].code, 200);
}

// A multiswitch type and the number of rows and manual frame it should give.
struct TypeCase {
    int type;
    int rows;
    bool manual;
};

class RuleMultiswitchType : public ::testing::TestWithParam<TypeCase> {};

// Varnik 2 is ticked first so multiswitch 1's slots can be enabled; rows at or past the type's
// count are both hidden and disabled.
TEST_P(RuleMultiswitchType, ShowsTheRowsOfTheType) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::varnik2_on, true);
    ASSERT_TRUE(set_multiswitch_type(p, 1, GetParam().type).applied);
    const DerivedState s = derive_state(p);
    EXPECT_EQ(s.multiswitch_rows[1], GetParam().rows);
    EXPECT_EQ(s.manual_frame_visible[1], GetParam().manual);
    EXPECT_FALSE(s.manual_frame_visible[0]);
    for (int row = 0; row < 24; ++row) {
        // Multiswitch 1 uses slots 30 to 53, one per row.
        const ControlState& slot = s.slots[static_cast<std::size_t>(30 + row)];
        EXPECT_EQ(slot.visible, row < GetParam().rows) << row;
        EXPECT_EQ(slot.enabled, row < GetParam().rows) << row;
    }
}

// Type 5 gives 12 rows, type 0 gives 16, type 11 gives 20, type 4 gives 24, and type 13 gives 24
// rows plus the manual frame.
INSTANTIATE_TEST_SUITE_P(RuleTypes, RuleMultiswitchType,
                         ::testing::Values(TypeCase{5, 12, false}, TypeCase{0, 16, false}, TypeCase{11, 20, false},
                                           TypeCase{4, 24, false}, TypeCase{13, 24, true}));

// A named setup and the note that derive_state should put on the given channel page, or none.
struct NoteCase {
    const char* name;
    std::function<void(Project&)> setup;
    int channel;
    std::optional<ChannelNote> note;
    friend std::ostream& operator<<(std::ostream& os, const NoteCase& c) { return os << c.name; }
};

class RuleChannelNote : public ::testing::TestWithParam<NoteCase> {};

// S-BUS is ticked first so all ten channel pages exist; the page's first slot is enabled only when
// the page has no note.
TEST_P(RuleChannelNote, NamesTheLastReason) {
    Project p = fresh_project();
    set_flag_with_rules(p, F::sbus_enabled, true);
    GetParam().setup(p);
    const DerivedState s = derive_state(p);
    const ChannelPage& page = s.channel_pages[static_cast<std::size_t>(GetParam().channel)];
    EXPECT_EQ(page.note, GetParam().note);
    const ControlState& first_slot = s.slots[static_cast<std::size_t>(prop_first_slot(GetParam().channel))];
    EXPECT_EQ(first_slot.enabled, !GetParam().note.has_value());
}

// When several things claim a channel the note names the one with the highest priority: a volume
// set over Varnik 2 gives note 524, a TWB motor over a direct servo gives 525, and a direct servo
// on Prop #2 gives no note.
INSTANTIATE_TEST_SUITE_P(
    RuleNotes, RuleChannelNote,
    ::testing::Values(
        NoteCase{"Free", [](Project&) {}, 2, std::nullopt},
        NoteCase{"AnalogPropTwo", [](Project& p) { set_operating_mode(p, OperatingMode::analog); }, 2,
                 ChannelNote{501, false}},
        NoteCase{"AnalogPropFour", [](Project& p) { set_operating_mode(p, OperatingMode::analog); }, 4,
                 ChannelNote{503, false}},
        NoteCase{"MixWithTwoMotorsKeepsPropTwo",
                 [](Project& p) {
                     set_operating_mode(p, OperatingMode::mix);
                     set_two_drive_motors(p, true);
                 },
                 2, std::nullopt},
        NoteCase{"DrivingSoundTwoOnPropTwo", [](Project& p) { set_channel_selector(p, L::fahrsound_2, 2); }, 2,
                 ChannelNote{497, true}},
        NoteCase{"DirectServoIsNoReasonOnPropTwo", [](Project& p) { set_channel_selector(p, L::servo_direkt_2, 2); },
                 2, std::nullopt},
        NoteCase{"VarnikOne", [](Project& p) { set_flag_with_rules(p, F::varnik1_on, true); }, 3,
                 ChannelNote{498, false}},
        NoteCase{"VolumeReplacesVarnikTwo",
                 [](Project& p) {
                     set_flag_with_rules(p, F::varnik2_on, true);
                     p.set_list(L::prop_volume, 4);  // as an older file may hold it
                 },
                 4, ChannelNote{524, true}},
        NoteCase{"DirectServo", [](Project& p) { set_channel_selector(p, L::servo_direkt_ir2, 9); }, 9,
                 ChannelNote{528, true}},
        NoteCase{"PumpPower", [](Project& p) { set_channel_selector(p, L::twb_pump_channel, 10); }, 10,
                 ChannelNote{525, true}},
        NoteCase{"MotorReplacesServo",
                 [](Project& p) {
                     p.set_list(L::servo_direkt_1, 6);
                     p.set_list(L::twb_motor_channel, 6);
                 },
                 6, ChannelNote{525, true}}));

// The true/false part of a ChannelNote decides whether " Prop #" and the channel number are
// appended to the looked-up text.
TEST(RuleChannelNoteText, NamesTheChannel) {
    const std::string volume = "Lautstärke über";
    const TextLookup text = [&](int id) -> const std::string& {
        static const std::string none;
        return id == 524 ? volume : none;
    };
    EXPECT_EQ(channel_note_text(ChannelNote{524, true}, 7, text), "Lautstärke über Prop #7");
    EXPECT_EQ(channel_note_text(ChannelNote{524, false}, 7, text), "Lautstärke über");
}

// Outputs 3 and 4 get functions 13 and 17; ticking American indicators shows option 1 on the first
// and option 2 on the second.
TEST(RuleOutputs, AmericanIndicatorsShowOptionOneOfIndicators) {
    Project p = fresh_project();
    p.output(3).function = 13;
    p.output(4).function = 17;
    EXPECT_FALSE(derive_state(p).outputs[2].option1_shown);
    set_flag_with_rules(p, F::american_indicators, true);
    const DerivedState s = derive_state(p);
    EXPECT_TRUE(s.outputs[2].option1_shown);
    EXPECT_TRUE(s.outputs[3].option2_shown);
}

}  // namespace
}  // namespace orbelle
