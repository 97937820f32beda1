/*
 * Tests how sound slots are tied to what plays them. function_slot_input_name turns a function
 * slot index into the label of its input, and function_code_of_sound_slot turns an
 * additional-sound slot into the function code that plays it. sound_trigger_text goes the other
 * way: it lists every function slot and sequence step whose code matches a slot's code, joined
 * with CR LF, and falls back to fixed texts for slots the module plays by itself. Every test
 * builds its labels from the same small lookup, so each label part can be seen in the result.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/model/function_slots.h"
#include "core/sequences/function_sequence.h"
#include "core/sounds/sound_triggers.h"

namespace orbelle {
namespace {

// A few texts, each recognisable in the result.
TextLookup small_texts() {
    // Only these ids resolve; any other id gives an empty string, so a label built from an
    // unlisted id shows a gap rather than failing.
    static const std::map<int, std::string> texts = {
        {38, "Varnik"},           {214, "Prop "},
        {343, "In Position"},     {344, "Kurz in Position"},
        {345, "Lang in Position"}, {358, "DRQTS"},
        {383, "Position"},        {489, "WAV-Player"},
        {606, "Multi-Funktion"},  {1150, "Schalteingang"},
        {1151, "Funktion"},       {1152, "Funktions-Sequenz"},
        {1153, "Schritt"},        {1154, "-mal"},
        {1155, "nicht zugeordnet"}, {1156, "Fahrsound 1"},
        {1162, "Zufall"},
    };
    // The lookup returns references, so the fallback must be a static that outlives each call.
    static const std::string none;
    return [](int id) -> const std::string& {
        const auto found = texts.find(id);
        return found == texts.end() ? none : found->second;
    };
}

struct InputCase {
    int slot;
    const char* name;
};

class FunctionSlotInputName : public testing::TestWithParam<InputCase> {};

TEST_P(FunctionSlotInputName, NamesTheInputOfEverySlotKind) {
    EXPECT_EQ(function_slot_input_name(GetParam().slot, small_texts()), GetParam().name);
}

// The cases trace the slot ranges: 0..5 are switch inputs, 6..29 Varnik 1 positions 1..24, 30
// starts Varnik 2, 54..68 are DRQTS A counts 1..15, 69 starts DRQTS D, Prop groups of twelve begin
// at 84 (Prop #2 runs 84..95, Prop #10 ends at 191), and 192..203 are four multi-functions of
// three functions each. Slots 204 and -1 get an empty name.
INSTANTIATE_TEST_SUITE_P(
    Slots, FunctionSlotInputName,
    testing::Values(InputCase{0, "Schalteingang 1"}, InputCase{5, "Schalteingang 6"},
                    InputCase{6, "Varnik 1: Position 1"}, InputCase{29, "Varnik 1: Position 24"},
                    InputCase{30, "Varnik 2: Position 1"}, InputCase{54, "DRQTS A: 1-mal"},
                    InputCase{68, "DRQTS A: 15-mal"}, InputCase{69, "DRQTS D: 1-mal"},
                    // Prop #2: A..D "In Position", then "Kurz", then "Lang".
                    InputCase{84, "Prop #2: In Position A"}, InputCase{89, "Prop #2: Kurz in Position B"},
                    InputCase{95, "Prop #2: Lang in Position D"}, InputCase{96, "Prop #3: In Position A"},
                    InputCase{120, "Prop #5: In Position A"}, InputCase{191, "Prop #10: Lang in Position D"},
                    InputCase{192, "Multi-Funktion 1, Funktion 1"}, InputCase{203, "Multi-Funktion 4, Funktion 3"},
                    InputCase{204, ""}, InputCase{-1, ""}));

// Slots 100..105 form two groups of three that share codes 1 and 2, and from 106 each slot has its
// own code, slot minus 103 (106 gives 3, 133 gives 30). Slots outside 100..133 give 0.
TEST(SoundTriggers, FunctionCodeOfEveryAdditionalSoundPart) {
    EXPECT_EQ(function_code_of_sound_slot(100), 1);
    EXPECT_EQ(function_code_of_sound_slot(102), 1);
    EXPECT_EQ(function_code_of_sound_slot(103), 2);
    EXPECT_EQ(function_code_of_sound_slot(105), 2);
    EXPECT_EQ(function_code_of_sound_slot(106), 3);
    EXPECT_EQ(function_code_of_sound_slot(133), 30);
    EXPECT_EQ(function_code_of_sound_slot(99), 0);
    EXPECT_EQ(function_code_of_sound_slot(134), 0);
}

TEST(SoundTriggers, ListsEveryInputAndSequenceStepThatPlaysTheSound) {
    Project project;
    project.functions[2].code = 5;  // switch input 3 plays additional sound 5 (slot 108)
    // Prop #3's sixth slot: after the four "In Position" slots A..D comes "Kurz" A, then "Kurz" B,
    // which is the label expected below.
    project.functions[prop_first_slot(3) + 5].code = 5;
    project.functions[multi_function_slot(2, 3)].code = 5;
    project.functions[1].code = 6;  // another sound: not listed
    FunctionSequenceBlock sequence = function_sequence(project, 4);
    // Step 3 has to exist before set_function can give it a code. Both calls report failure by
    // returning false, hence the ASSERTs.
    ASSERT_TRUE(set_step_count(sequence, 3));
    ASSERT_TRUE(set_function(sequence, 3, 5));

    // The expected lines follow function slot order, and sequence steps come after all function
    // slots. Input 2, with code 6, is left out.
    const std::string text = sound_trigger_text(project, 108, small_texts());
    EXPECT_EQ(text,
              "Schalteingang 3\r\nProp #3: Kurz in Position B\r\nMulti-Funktion 2, Funktion 3\r\n"
              "Funktions-Sequenz 4, Schritt 3");
}

// Slots 100, 101 and 102 all map to code 1, so each one lists switch input 1. Slot 103 maps to
// code 2, which nothing plays, so text 1155 stands in.
TEST(SoundTriggers, StartLoopAndStopShareTheCodeOfTheirSound) {
    Project project;
    project.functions[0].code = 1;
    for (int slot : {100, 101, 102}) EXPECT_EQ(sound_trigger_text(project, slot, small_texts()), "Schalteingang 1");
    EXPECT_EQ(sound_trigger_text(project, 103, small_texts()), "nicht zugeordnet");
}

// These slots ignore the function codes. Even with switch input 1 set to code 1, slot 21 gives
// text 1156, slot 93 gives 1162, and slots 134 and 163 both give 489.
TEST(SoundTriggers, SlotsTheModulePlaysByItselfHaveTheirFixedText) {
    Project project;
    project.functions[0].code = 1;
    EXPECT_EQ(sound_trigger_text(project, 21, small_texts()), "Fahrsound 1");
    EXPECT_EQ(sound_trigger_text(project, 93, small_texts()), "Zufall");
    EXPECT_EQ(sound_trigger_text(project, 134, small_texts()), "WAV-Player");
    EXPECT_EQ(sound_trigger_text(project, 163, small_texts()), "WAV-Player");
    // Slots no page shows have no trigger.
    EXPECT_EQ(sound_trigger_text(project, 9, small_texts()), "");
}

}  // namespace
}  // namespace orbelle
