/*
 * Checks the function-code model from outside. funktion_2_cmb turns a code into a display name
 * from three sources: a language text lookup, plus optional callbacks for sound-file names and
 * output names. The same codes drive picker buttons, groups, enablement, tooltips, output and
 * sound-slot mappings, and once-per-trigger behaviour. Later sections check the output-function
 * list with its option panel, and the conversion of codes and output indices stored by older
 * project versions. The fake text table makes every expected name show which text numbers built
 * it.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "core/lang/text_table.h"
#include "core/model/function_codes.h"
#include "core/model/function_codes_migration.h"
#include "core/model/function_codes_outputs.h"

namespace orbelle {
namespace {

// Text n of the fake table reads "T<n>", so a name shows which texts it was built from.
class FakeTexts {
public:
    // Each call returns a lambda that captures this, so the FakeTexts must outlive every lookup
    // taken from it. try_emplace creates "T<id>" only on the first request, e.g. "T125" for id
    // 125, and later requests return the stored string. std::map never moves its nodes, so each
    // returned reference stays valid as more texts are added.
    TextLookup lookup() {
        return [this](int id) -> const std::string& {
            return texts_.try_emplace(id, std::to_string(id).insert(0, 1, 'T')).first->second;
        };
    }

private:
    std::map<int, std::string> texts_;
};

class FunctionNames : public ::testing::Test {
protected:
    // Builds the callbacks in the order texts, sound file of a slot, name of an output. Unknown
    // slots and outputs give an empty string, which the expected names treat as no suffix, e.g.
    // slot 109 of code 6.
    FunctionNameSources sources() {
        return FunctionNameSources{
            texts_.lookup(),
            [this](int slot) { return sound_files_.count(slot) ? sound_files_.at(slot) : std::string{}; },
            [this](int output) { return output_names_.count(output) ? output_names_.at(output) : std::string{}; },
        };
    }

    FakeTexts texts_;
    // Slots 101, 104 and 108 belong to codes 1, 2 and 5. The paths use forward slashes in one case
    // and backslashes in another, and only the file name after the last separator shows in names
    // and tooltips.
    std::map<int, std::string> sound_files_{{101, "/home/anna/sounds/start.wav"},
                                            {104, "horn.wav"},
                                            {108, "C:\\Projekte\\Kipper\\hupe 2.wav"}};
    std::map<int, std::string> output_names_{{3, "Licht"}, {22, "Kran"}};
};

struct NameCase {
    int code;
    const char* name;
    friend std::ostream& operator<<(std::ostream& os, const NameCase& c) { return os << "code " << c.code; }
};

class FunctionName : public FunctionNames, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FunctionName, IsBuiltFromTextsAndProjectNames) {
    EXPECT_EQ(funktion_2_cmb(GetParam().code, sources()), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(FunctionCodes, FunctionName,
    ::testing::Values(
        NameCase{0, "-"}, NameCase{1, "T125 1 (start.wav)"}, NameCase{2, "T125 2 (horn.wav)"},
        NameCase{5, "T125 5 (hupe 2.wav)"}, NameCase{6, "T125 6"}, NameCase{30, "T125 30"},
        NameCase{33, "T51 3 (Licht)"}, NameCase{32, "T51 2"}, NameCase{42, "T51 12"},
        NameCase{43, "T4251"}, NameCase{44, "T4252"}, NameCase{45, "T534 +"}, NameCase{46, "T534 -"},
        NameCase{47, "T411"}, NameCase{50, "T535"}, NameCase{52, "T415"}, NameCase{53, "T62"},
        NameCase{55, "T126"}, NameCase{56, "T554"}, NameCase{57, "T468"}, NameCase{65, "T476"},
        NameCase{66, "T127"}, NameCase{67, "T558"}, NameCase{68, "T566"}, NameCase{69, "T128 +"},
        NameCase{70, "T128 -"}, NameCase{71, "T230"}, NameCase{72, "T571"}, NameCase{73, "T249"},
        NameCase{74, "T491"}, NameCase{75, "T549"}, NameCase{76, "T492"}, NameCase{78, "T548"},
        NameCase{79, "T381 1 T383 1"}, NameCase{82, "T381 1 T383 4"}, NameCase{83, "T381 2 T383 1"},
        NameCase{86, "T381 2 T383 4"}, NameCase{87, "T459"}, NameCase{88, "T460"}, NameCase{89, "T129"},
        NameCase{95, "T135"}, NameCase{96, "T51 13"}, NameCase{105, "T51 22 (Kran)"},
        NameCase{106, "T4253"}, NameCase{111, "T4258"}, NameCase{112, "T381 3 T383 1 (TWB-3)"},
        NameCase{113, "T381 3 T383 2 (TWB-3)"}, NameCase{119, "T381 4 T383 4 (TWB-3)"},
        NameCase{120, "T594 (TWB-3)"}, NameCase{121, "T595 (TWB-3)"}, NameCase{122, "T91"},
        NameCase{123, "T61"}, NameCase{124, "T606 1"}, NameCase{127, "T606 4"}, NameCase{128, "T610"},
        NameCase{129, "T625"}, NameCase{130, "T629 1"}, NameCase{137, "T629 8"}, NameCase{138, "T642"},
        NameCase{139, ""}, NameCase{255, ""}, NameCase{-1, ""}));

TEST_F(FunctionNames, EveryKnownCodeHasANameAndAPickerButton) {
    // Each button of the picker carries the number of its code, so a known code selects the button
    // of the same number.
    for (int code = 0; code <= max_function_code; ++code) {
        EXPECT_FALSE(funktion_2_cmb(code, sources()).empty()) << code;
        EXPECT_EQ(picker_button(code), code);
        EXPECT_TRUE(picker_group(code).has_value()) << code;
    }
}

TEST_F(FunctionNames, CodesAbove138HaveNoNameAndSelectNoButton) {
    // Outside the known range, negatives included, every lookup answers empty or nullopt. The
    // button stays disabled even with every option on.
    for (int code : {139, 140, 200, 255, 1000, -5}) {
        EXPECT_EQ(funktion_2_cmb(code, sources()), "");
        EXPECT_EQ(picker_button(code), std::nullopt);
        EXPECT_EQ(picker_group(code), std::nullopt);
        EXPECT_FALSE(picker_button_enabled(code, 10, PickerOptions{true, true, true, true, true, true}));
        EXPECT_EQ(function_tooltip(code, sources().sound_file), "");
    }
}

TEST_F(FunctionNames, WithoutProjectNamesOnlyTheNumberShows) {
    // Null callbacks are accepted; the name then ends after the number, e.g. code 5 gives "T125 5"
    // instead of "T125 5 (hupe 2.wav)".
    FunctionNameSources bare{texts_.lookup(), nullptr, nullptr};
    EXPECT_EQ(funktion_2_cmb(5, bare), "T125 5");
    EXPECT_EQ(funktion_2_cmb(33, bare), "T51 3");
}

TEST_F(FunctionNames, TooltipIsTheSoundFileNameForAdditionalSoundsOnly) {
    // Code 5 reads slot 108 and shows its file name without the path. Codes that are not
    // additional sounds, such as 33 and 0, get no tooltip.
    EXPECT_EQ(function_tooltip(5, sources().sound_file), "hupe 2.wav");
    EXPECT_EQ(function_tooltip(1, sources().sound_file), "start.wav");
    EXPECT_EQ(function_tooltip(6, sources().sound_file), "");  // slot 109 has no file
    EXPECT_EQ(function_tooltip(33, sources().sound_file), "");
    EXPECT_EQ(function_tooltip(0, sources().sound_file), "");
}

TEST_F(FunctionNames, PickerButtonOfCodeZeroShowsItsOwnText) {
    // Button 0 is captioned with text 136 while funktion_2_cmb names code 0 "-". Other buttons,
    // such as 43, show the same text as the name.
    EXPECT_EQ(picker_caption(0, sources()), "T136");
    EXPECT_EQ(picker_caption(43, sources()), "T4251");
}

TEST(FunctionNamesFromTextTable, LanguageTextsAndProjectNames) {
    TextTable table;
    table.apply("125=Zusatzsound\n51=Ausgang\n381=Servo\n383=Position\n136=keine Funktion\n");
    // The sound callback knows only slot 108, the slot of code 5, and the output callback only
    // output 3, reached by code 33.
    const FunctionNameSources sources{text_lookup(table), [](int slot) {
                                          return slot == 108 ? std::string{"C:\\Sounds\\Hupe.wav"} : std::string{};
                                      },
                                      [](int output) { return output == 3 ? std::string{"Licht"} : std::string{}; }};
    EXPECT_EQ(funktion_2_cmb(5, sources), "Zusatzsound 5 (Hupe.wav)");
    EXPECT_EQ(funktion_2_cmb(33, sources), "Ausgang 3 (Licht)");
    EXPECT_EQ(funktion_2_cmb(113, sources), "Servo 3 Position 2 (TWB-3)");
    EXPECT_EQ(picker_caption(0, sources), "keine Funktion");
    EXPECT_EQ(funktion_2_cmb(122, sources), "");  // text 91 not loaded: the name is that empty text
}

TEST(FunctionCodes, OutputsAndCodesMapBothWays) {
    // Outputs 1..22 and their codes invert each other; the codes jump from 42 for output 12 to 96
    // for output 13. Anything outside that range maps to 0, and so does a code that is no output,
    // such as 43.
    for (int output = 1; output <= 22; ++output) EXPECT_EQ(output_of_function(function_code_of_output(output)), output);
    EXPECT_EQ(function_code_of_output(12), 42);
    EXPECT_EQ(function_code_of_output(13), 96);
    EXPECT_EQ(function_code_of_output(0), 0);
    EXPECT_EQ(function_code_of_output(23), 0);
    EXPECT_EQ(output_of_function(43), 0);
    // Codes 1, 2 and 3 take slots 101, 104 and 106; from 3 on the slot is the code plus 103, so 30
    // gives 133. Code 31 is not a sound and gets 0.
    EXPECT_EQ(sound_slot_of_function(1), 101);
    EXPECT_EQ(sound_slot_of_function(2), 104);
    EXPECT_EQ(sound_slot_of_function(3), 106);
    EXPECT_EQ(sound_slot_of_function(30), 133);
    EXPECT_EQ(sound_slot_of_function(31), 0);
}

TEST(FunctionCodes, PickerGroupsFollowTheFrames) {
    // Groups do not follow the number ranges strictly: 73 is other but 74 is the player, and 128
    // is other between outputs at 123 and 129.
    EXPECT_EQ(picker_group(0), PickerGroup::other);
    EXPECT_EQ(picker_group(30), PickerGroup::sounds);
    EXPECT_EQ(picker_group(65), PickerGroup::outputs);
    EXPECT_EQ(picker_group(73), PickerGroup::other);
    EXPECT_EQ(picker_group(74), PickerGroup::wav_player);
    EXPECT_EQ(picker_group(88), PickerGroup::servos);
    EXPECT_EQ(picker_group(95), PickerGroup::fn_op);
    EXPECT_EQ(picker_group(111), PickerGroup::outputs);
    EXPECT_EQ(picker_group(119), PickerGroup::servos);
    EXPECT_EQ(picker_group(123), PickerGroup::outputs);
    EXPECT_EQ(picker_group(128), PickerGroup::other);
    EXPECT_EQ(picker_group(129), PickerGroup::outputs);
    EXPECT_EQ(picker_group(138), PickerGroup::other);
}

// The second argument is the slot being edited. Slot 193 belongs to code 124, and slots 201 and
// 203 to code 127, so those buttons are disabled there. Slots 191 and 204 lie outside both groups
// and leave the buttons enabled.
TEST(FunctionPicker, MultiFunctionCannotContainItself) {
    const PickerOptions options;
    EXPECT_FALSE(picker_button_enabled(124, 193, options));
    EXPECT_TRUE(picker_button_enabled(125, 193, options));
    EXPECT_TRUE(picker_button_enabled(126, 193, options));
    EXPECT_TRUE(picker_button_enabled(127, 193, options));
    EXPECT_FALSE(picker_button_enabled(127, 201, options));
    EXPECT_FALSE(picker_button_enabled(127, 203, options));
    EXPECT_TRUE(picker_button_enabled(127, 204, options));
    EXPECT_TRUE(picker_button_enabled(124, 191, options));
}

TEST(FunctionPicker, SequenceStepCannotStartAFunctionSequence) {
    const PickerOptions options;
    // Codes 130..137 are disabled only at slot 204; code 138, right after them, stays enabled
    // there.
    for (int code = 130; code <= 137; ++code) {
        EXPECT_FALSE(picker_button_enabled(code, 204, options));
        EXPECT_TRUE(picker_button_enabled(code, 10, options));
    }
    EXPECT_TRUE(picker_button_enabled(138, 204, options));
}

TEST(FunctionPicker, ButtonsFollowTheConfiguration) {
    PickerOptions off;
    PickerOptions on{true, true, true, true, true, true};
    // Slot 5 rejects code 66 even with every option on, while slot 6 accepts it with every option
    // off, so this rule depends on the slot alone.
    EXPECT_FALSE(picker_button_enabled(66, 5, on));  // not for switch inputs
    EXPECT_TRUE(picker_button_enabled(66, 6, off));
    struct Case {
        int code;
        bool PickerOptions::*option;
    };
    for (const Case& c : {Case{79, &PickerOptions::servo1_output}, Case{82, &PickerOptions::servo1_output},
                          Case{83, &PickerOptions::servo2_output}, Case{86, &PickerOptions::servo2_output},
                          Case{87, &PickerOptions::servo1_sequence}, Case{88, &PickerOptions::servo2_sequence},
                          Case{89, &PickerOptions::ir_link}, Case{95, &PickerOptions::ir_link},
                          Case{96, &PickerOptions::twb3}, Case{105, &PickerOptions::twb3},
                          Case{112, &PickerOptions::twb3}, Case{121, &PickerOptions::twb3}}) {
        // Starts from all options off and turns on only the named member, showing that this one
        // option both suffices and is needed.
        PickerOptions only;
        only.*c.option = true;
        EXPECT_TRUE(picker_button_enabled(c.code, 10, only)) << c.code;
        EXPECT_FALSE(picker_button_enabled(c.code, 10, off)) << c.code;
    }
    // Outputs 13..22 need the TWB-3, outputs sequences 3..8 do not.
    EXPECT_TRUE(picker_button_enabled(106, 10, off));
    EXPECT_TRUE(picker_button_enabled(122, 10, off));
}

TEST(FunctionCodes, OnceActingCodesAndDrqtsMemoryMarks) {
    for (int code = 0; code <= max_function_code; ++code) {
        // Only 45, 46, 69, 70 and 73..78 act once per trigger; every other code up to
        // max_function_code must report false.
        const bool once = code == 45 || code == 46 || code == 69 || code == 70 || (code >= 73 && code <= 78);
        EXPECT_EQ(acts_once_per_trigger(code), once) << code;
    }
    // The memory mark does not follow acts_once_per_trigger: 45 and 74 act once and get a mark,
    // while 69, 70 and 73 act once and get none.
    for (int code : {0, 1, 2, 50, 69, 70, 73}) EXPECT_FALSE(gets_drqts_memory_mark(code)) << code;
    for (int code : {3, 31, 45, 74, 138}) EXPECT_TRUE(gets_drqts_memory_mark(code)) << code;
}

// ---- output-function list ---------------------------------------------------------------

TEST(FunctionOutputList, SuffixNamesTheInputsThatCanSwitch) {
    // The three booleans stand for Prop, DRQTS and Varnik in that order. Sound is always listed
    // first, so an empty set still gives " (Sound)".
    EXPECT_EQ(output_function_suffix({}), " (Sound)");
    EXPECT_EQ(output_function_suffix({true, false, false}), " (Sound, Prop)");
    EXPECT_EQ(output_function_suffix({false, true, true}), " (Sound, DRQTS, Varnik)");
    EXPECT_EQ(output_function_suffix({true, true, true}), " (Sound, Prop, DRQTS, Varnik)");
}

TEST(FunctionOutputList, EntriesInListOrder) {
    FakeTexts texts;
    // With Prop and Varnik on, entries 1 and 3 carry the suffix while entry 4 has none, so only
    // some entries name their inputs.
    const auto names = output_function_names(texts.lookup(), {true, false, true});
    ASSERT_EQ(names.size(), 46u);
    // Entries 40..45 join two texts: 40 and 41 with a space, 42..45 without one. Indices missing
    // from this map are not checked.
    const std::map<int, std::string> expected{
        {0, "-"},       {1, "T55 (Sound, Prop, Varnik)"}, {3, "T57 (Sound, Prop, Varnik)"},
        {4, "T58"},     {5, "T202"},         {6, "T411"},  {10, "T415"}, {11, "T61"}, {12, "T60"},
        {13, "T62"},    {14, "T63"},         {15, "T203"}, {16, "T204"}, {17, "T416"}, {18, "T417"},
        {19, "T550"},   {22, "T553"},        {23, "T64"},  {24, "T65"},  {25, "T568"}, {26, "T66"},
        {27, "T67"},    {28, "T477"},        {36, "T485"}, {37, "T486"}, {38, "T487"}, {39, "T488"},
        {40, "T636 T418"}, {41, "T637 T418"}, {42, "T611T619"}, {43, "T613T619"}, {44, "T614T619"},
        {45, "T612T619"}};
    for (const auto& [index, name] : expected) EXPECT_EQ(names[static_cast<std::size_t>(index)], name) << index;
    EXPECT_EQ(output_function_name(46, texts.lookup(), {}), "");
    EXPECT_EQ(output_function_name(-1, texts.lookup(), {}), "");
}

TEST(FunctionOutputOptions, OptionsTooltipsAndDefaults) {
    FakeTexts texts;
    // Index 17 shows two percentage options with defaults 40 and 50, a brightness preset of 10
    // percent and no name field.
    const auto dimmed = output_function_options(17, false, texts.lookup());
    EXPECT_TRUE(dimmed.option1.shown);
    EXPECT_EQ(dimmed.option1.tooltip, "T350 T412 (0-100%)");
    EXPECT_EQ(dimmed.option1.default_value, 40);
    EXPECT_EQ(dimmed.option2.tooltip, "T350 T413 (0-100%)");
    EXPECT_EQ(dimmed.option2.default_value, 50);
    EXPECT_EQ(dimmed.brightness.tooltip, "T350 T411");
    EXPECT_EQ(dimmed.brightness.preset_percent, 10);
    EXPECT_FALSE(dimmed.name_shown);

    const auto flashing = output_function_options(40, false, texts.lookup());
    // The flashing entry writes its range with spaces, unlike the dimmed one, and its brightness
    // preset is the full 100.
    EXPECT_EQ(flashing.option1.tooltip, "T420 (0 - 100 %)");
    EXPECT_EQ(flashing.option2.default_value, 90);
    EXPECT_EQ(flashing.brightness.preset_percent, 100);

    const auto plain = output_function_options(2, false, texts.lookup());
    EXPECT_EQ(plain.option1.tooltip, "T109");
    EXPECT_EQ(plain.option1.default_value, 5);
    EXPECT_FALSE(plain.option2.shown);
    EXPECT_TRUE(plain.name_shown);

    const auto nothing = output_function_options(5, true, texts.lookup());
    EXPECT_FALSE(nothing.option1.shown);
    EXPECT_FALSE(nothing.option2.shown);
    EXPECT_FALSE(nothing.name_shown);
    EXPECT_EQ(nothing.brightness.preset_percent, std::nullopt);
}

TEST(FunctionOutputOptions, IndicatorsUseAnOptionOnlyInAmericanMode) {
    FakeTexts texts;
    // Index 13 shows no option outside American mode. Index 14 in American mode shows option 1
    // with default 20 and no brightness preset.
    EXPECT_FALSE(output_function_options(13, false, texts.lookup()).option1.shown);
    const auto american = output_function_options(14, true, texts.lookup());
    EXPECT_TRUE(american.option1.shown);
    EXPECT_EQ(american.option1.tooltip, "T350 T411 (0-100%)");
    EXPECT_EQ(american.option1.default_value, 20);
    EXPECT_EQ(american.brightness.tooltip, "T350 T555");
    EXPECT_EQ(american.brightness.preset_percent, std::nullopt);
}

// ---- migration of older projects ---------------------------------------------------------

struct MigrationCase {
    int version;
    int stored;
    int converted;
    friend std::ostream& operator<<(std::ostream& os, const MigrationCase& c) {
        return os << "v" << c.version << " value " << c.stored;
    }
};

class FunctionMigrationCodes : public ::testing::TestWithParam<MigrationCase> {};
TEST_P(FunctionMigrationCodes, Translates) {
    // Takes the stored code and the version that stored it. At version 100, 20 stays, 21 becomes
    // 31 and 43 becomes 66. At version 101 the same 43 stays, and at 113 and 160 the listed codes
    // stay.
    EXPECT_EQ(convert_funktion(GetParam().stored, GetParam().version), GetParam().converted);
}
INSTANTIATE_TEST_SUITE_P(FunctionVersions, FunctionMigrationCodes,
    ::testing::Values(MigrationCase{100, 43, 66}, MigrationCase{100, 47, 73}, MigrationCase{100, 63, 63},
                      MigrationCase{100, 20, 20}, MigrationCase{100, 21, 31}, MigrationCase{100, 34, 44},
                      MigrationCase{100, 35, 47}, MigrationCase{100, 42, 55}, MigrationCase{100, 44, 69},
                      MigrationCase{100, 48, 79}, MigrationCase{100, 62, 95}, MigrationCase{90, 30, 40},
                      MigrationCase{110, 44, 44}, MigrationCase{110, 45, 47}, MigrationCase{111, 52, 55},
                      MigrationCase{111, 65, 71}, MigrationCase{110, 86, 95}, MigrationCase{111, 87, 87},
                      MigrationCase{112, 55, 55}, MigrationCase{112, 56, 57}, MigrationCase{112, 70, 74},
                      MigrationCase{112, 89, 95}, MigrationCase{112, 90, 90}, MigrationCase{101, 43, 43},
                      MigrationCase{113, 70, 70}, MigrationCase{160, 47, 47}, MigrationCase{112, 0, 0}));

class FunctionMigrationOutputs : public ::testing::TestWithParam<MigrationCase> {};
TEST_P(FunctionMigrationOutputs, Translates) {
    // Converts an output-function index the same way. Values added above the index, such as 64 or
    // 128, pass through while the index is translated, so 69 at version 100 becomes 70 just as 5
    // becomes 6.
    EXPECT_EQ(convert_ausgang(GetParam().stored, GetParam().version), GetParam().converted);
}
INSTANTIATE_TEST_SUITE_P(FunctionVersions, FunctionMigrationOutputs,
    ::testing::Values(MigrationCase{110, 20, 64}, MigrationCase{110, 21, 128},
                      MigrationCase{110, 30, 37},   // rule 2 gives 36, rule 4 one more
                      MigrationCase{140, 42, 43}, MigrationCase{100, 4, 4}, MigrationCase{100, 5, 6},
                      MigrationCase{100, 14, 17}, MigrationCase{100, 17, 24}, MigrationCase{100, 19, 27},
                      MigrationCase{100, 64 + 5, 64 + 6},  // flags above the index stay
                      MigrationCase{110, 13, 14}, MigrationCase{110, 22, 28}, MigrationCase{111, 18, 18},
                      MigrationCase{111, 19, 23}, MigrationCase{112, 21, 26}, MigrationCase{112, 34, 40},
                      MigrationCase{130, 28, 29}, MigrationCase{131, 28, 28}, MigrationCase{149, 41, 42},
                      MigrationCase{149, 128 + 44, 128 + 45}, MigrationCase{150, 42, 42},
                      MigrationCase{150, 0, 0}));

}  // namespace
}  // namespace orbelle
