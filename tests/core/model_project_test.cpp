/*
 * Checks the model's vocabulary tables and the Project type. The tables tie each check box, list
 * and option group to a control name and index, a configuration value (CV) and possibly a bit, and
 * each entry must be found again through its find_ function. Further tests pin down how operating
 * modes set the mode flags, the per-channel slot and CV arithmetic, memory boxes and multiswitch
 * names. The last tests cover Project's one-based, range-checked accessors and its equality across
 * nested arrays.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/model/project.h"

namespace orbelle {
namespace {

// The vocabulary tables are read by the image, the project file and the pages:
// a control or a bit listed twice would silently lose a setting.
TEST(ModelVocabulary, EveryCheckBoxHasItsOwnControlAndBit) {
    // Both sets catch duplicates, because insert().second is false when the pair is already
    // present.
    std::set<std::pair<std::string_view, int>> controls;
    std::set<std::pair<int, int>> bits;
    for (const FlagOption& option : flag_options) {
        EXPECT_TRUE(controls.insert({option.control, option.index}).second) << option.control << " " << option.index;
        // A negative bit means the box sets no bit of its own; otherwise the bit must fit within
        // one byte, 0 to 7.
        if (option.bit >= 0) {
            EXPECT_LE(option.bit, 7);
            EXPECT_TRUE(bits.insert({option.cv, option.bit}).second) << "CV" << option.cv << " bit " << option.bit;
        }
        EXPECT_EQ(find_flag(option.control, option.index), option.flag);
    }
    // The option bits share the set with the check boxes, so a bit claimed by both fails the test.
    for (const OptionBit& bit : option_bits)
        EXPECT_TRUE(bits.insert({bit.cv, bit.bit}).second) << "CV" << bit.cv << " bit " << bit.bit;
    EXPECT_FALSE(find_flag("chk_cv008", 0).has_value());  // CV8 value 1 has no box
}

TEST(ModelVocabulary, EveryListHasItsOwnControlAndValue) {
    std::set<std::pair<std::string_view, int>> controls;
    std::set<int> cvs;
    for (const ListInfo& info : list_controls) {
        EXPECT_TRUE(controls.insert({info.control, info.index}).second) << info.control << " " << info.index;
        EXPECT_TRUE(cvs.insert(info.cv).second) << "CV" << info.cv;
        EXPECT_EQ(find_list(info.control, info.index), info.list);
    }
    // The list returned by sbus_list(10) is stored in CV 759.
    EXPECT_EQ(list_info(sbus_list(10)).cv, 759);
}

TEST(ModelVocabulary, OptionGroupsByControl) {
    for (const OptionGroupInfo& info : option_groups) EXPECT_EQ(find_option_group(info.control), info.group);
    EXPECT_EQ(option_group(OptionGroup::twb_motor).buttons, 4);
    EXPECT_FALSE(find_option_group("opt_modus").has_value());  // the mode is kept as OperatingMode
}

struct ModeCase {
    OperatingMode mode;
    ModeFlags flags;
};
class ModelModeFlags : public ::testing::TestWithParam<ModeCase> {};
TEST_P(ModelModeFlags, FollowTheMode) {
    const ModeFlags f = mode_flags(GetParam().mode);
    EXPECT_EQ(f.analog, GetParam().flags.analog);
    EXPECT_EQ(f.digital, GetParam().flags.digital);
    EXPECT_EQ(f.mix, GetParam().flags.mix);
    EXPECT_EQ(f.dmv, GetParam().flags.dmv);
}
// The last mode gives the same flags as dmv.
INSTANTIATE_TEST_SUITE_P(Model, ModelModeFlags,
                         ::testing::Values(ModeCase{OperatingMode::analog, {true, false, false, false}},
                                           ModeCase{OperatingMode::digital, {false, true, false, false}},
                                           ModeCase{OperatingMode::mix, {false, true, true, false}},
                                           ModeCase{OperatingMode::dmv, {false, true, false, true}},
                                           ModeCase{OperatingMode::ruroriruvire, {false, true, false, true}}));

struct ChannelCase {
    int channel, first_slot, first_cv, threshold_cv;
};
class ModelChannelTables : public ::testing::TestWithParam<ChannelCase> {};
TEST_P(ModelChannelTables, SlotsAndValuesOfAChannel) {
    EXPECT_EQ(prop_first_slot(GetParam().channel), GetParam().first_slot);
    EXPECT_EQ(prop_first_cv(GetParam().channel), GetParam().first_cv);
    EXPECT_EQ(prop_threshold_cv(GetParam().channel), GetParam().threshold_cv);
}
// Channels 2 to 4 advance by 12 slots, 12 CVs and 4 threshold CVs per channel (84 to 108, 220 to
// 244, 130 to 138). From channel 5 the slots keep the same steps, but the CVs restart at 512 and
// 590, so channel 10 gives 512 + 5*12 = 572 and 590 + 5*4 = 610.
INSTANTIATE_TEST_SUITE_P(Model, ModelChannelTables,
                         ::testing::Values(ChannelCase{2, 84, 220, 130}, ChannelCase{4, 108, 244, 138},
                                           ChannelCase{5, 120, 512, 590}, ChannelCase{10, 180, 572, 610}));

TEST(ModelFunctionSlots, MemoryBoxesOfInputsAndDecoders) {
    EXPECT_EQ(memory_box(0)->control, "chk_input_memory");
    EXPECT_EQ(memory_box(5)->index, 5);
    EXPECT_EQ(memory_box(6)->control, "chk_varnik_memory");
    // Box 53 is index 23 of the second decoder's boxes, so those start at box 30, and 54 is past
    // the end.
    EXPECT_EQ(memory_box(53)->control, "chk_varnik2_memory");
    EXPECT_EQ(memory_box(53)->index, 23);
    EXPECT_FALSE(memory_box(54).has_value());
    for (int code : {45, 46, 69, 70, 73, 78}) EXPECT_TRUE(memory_not_offered(code)) << code;
    for (int code : {0, 44, 47, 71, 72, 79}) EXPECT_FALSE(memory_not_offered(code)) << code;
}

TEST(ModelMultiswitch, SecondDecoderNamesTheCarsonTypesWithCh) {
    EXPECT_EQ(multiswitch_type_name(10, varnik_decoders[0]), "KXC-8-C für CARSON 14-K");
    EXPECT_EQ(multiswitch_type_name(10, varnik_decoders[1]), "KXC-8-C für CARSON 14-Ch");
    EXPECT_EQ(multiswitch_type_name(12, varnik_decoders[1]), "KXC-8-C-LCD für CARSON 14-Ch");
    EXPECT_EQ(multiswitch_type_name(0, varnik_decoders[1]), "Telvora 6611, Multikanal");
}

TEST(ModelProject, FieldsAreKeyedByConfigurationValue) {
    Project p;
    // Key 1047 stores into the field that key 47 reads.
    p.set_field(1047, "-20");
    EXPECT_EQ(p.field(47), "-20");  // the TWB-3 page's view of the speed change
    p.set_field(212, "05,0");
    EXPECT_EQ(p.field(212), "05,0");
    // Keys outside the valid range throw, at the top (760) as at the bottom (-1).
    EXPECT_THROW(p.set_field(760, "1"), std::out_of_range);
    EXPECT_THROW((void)p.field(-1), std::out_of_range);
}

TEST(ModelProject, SlotsAndOutputsAreNumberedFromOne) {
    Project p;
    p.sound(1).name = "Anlassgeräusch Kaltstart";
    p.output(22).name = "Rundumlicht";
    EXPECT_EQ(p.sound_slots.front().name, "Anlassgeräusch Kaltstart");
    EXPECT_EQ(p.outputs.back().name, "Rundumlicht");
    // Sound slots run from 1 to 163 and outputs from 1 to 22; index 0 and one past the end throw.
    EXPECT_THROW((void)p.sound(0), std::out_of_range);
    EXPECT_THROW((void)p.sound(164), std::out_of_range);
    EXPECT_THROW((void)p.output(23), std::out_of_range);
    EXPECT_THROW((void)p.random_condition(9, 0), std::out_of_range);
    EXPECT_EQ(p.sound(100).volume, 100);  // an empty slot plays at full volume
}

TEST(ModelProject, CopiesCompareEqualUntilAnythingChanges) {
    Project a;
    a.set_flag(Flag::xenon_effect, true);
    a.functions[200] = {45, false};
    Project b = a;
    EXPECT_EQ(a, b);
    b.sound(77).outputs = 1;
    EXPECT_NE(a, b);
    // Each assignment from a resets b, so every check changes one nested member alone.
    b = a;
    b.servo_sequences[1].times[9] = "0,2 s";
    EXPECT_NE(a, b);
    b = a;
    b.function_sequence_image[895] = 1;
    EXPECT_NE(a, b);
}

TEST(ModelProject, DerivedModeState) {
    Project p;
    p.operating_mode = OperatingMode::mix;
    p.set_option(OptionGroup::prop2, 1);
    p.set_option(OptionGroup::twb_motor, 3);
    EXPECT_TRUE(p.mode().mix);
    EXPECT_TRUE(p.two_drive_motors());
    EXPECT_EQ(p.motor_use(), MotorUse::smoke_generator);
}

}  // namespace
}  // namespace orbelle
