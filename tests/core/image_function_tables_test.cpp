/*
 * Checks where the configuration image puts function codes and memory marks, and how multiswitch
 * types, LVD conversion and DRQTS change them. Each case starts from zero_project and edits slots,
 * lists, fields or flags. It builds the image once with built and reads single bytes with cv, so a
 * failure names one CV. Varnik 1 mark m sits in CV 353 - m / 8 at value 1 << (m % 8). The
 * reordering cases and the mark cases follow the same position table for each type.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/model/multiswitch_types.h"
#include "image_test_support.h"

namespace orbelle {
namespace {

using testing_support::built;
using testing_support::cv;
using testing_support::slot;
using testing_support::zero_project;

// Every slot holds its own number + 1, so each CV shows which slot it came from.
Project numbered_slots() {
    // Starts from zero_project so every byte not fed by a slot keeps its base value. Codes run
    // from 1, so a CV still at 0 means no slot was stored there.
    Project p = zero_project();
    for (int k = 0; k < function_slot_count; ++k) slot(p, k).code = static_cast<std::uint8_t>(k + 1);
    return p;
}

// Each parameter pairs a slot index with the CV number that slot must land in.
class ImageFunctionSlot : public ::testing::TestWithParam<std::pair<int, int>> {};
TEST_P(ImageFunctionSlot, GoesToItsConfigurationValue) {
    const auto [k, n] = GetParam();
    // Expects k + 1 because numbered_slots wrote that code into slot k; the streamed slot index
    // names the failing case.
    EXPECT_EQ(cv(built(numbered_slots()), n), k + 1) << "slot " << k;
}
INSTANTIATE_TEST_SUITE_P(
    Image, ImageFunctionSlot,
    ::testing::Values(std::pair{0, 260}, std::pair{5, 265},                                 // switch inputs
                      std::pair{6, 50}, std::pair{29, 73}, std::pair{30, 360}, std::pair{53, 383},  // Varnik
                      std::pair{54, 270}, std::pair{68, 284}, std::pair{69, 285}, std::pair{83, 299},  // DRQTS
                      std::pair{prop_first_slot(2), 220}, std::pair{95, 231}, std::pair{prop_first_slot(3), 232},
                      std::pair{prop_first_slot(4) + 11, 255}, std::pair{prop_first_slot(5), 512},
                      std::pair{prop_first_slot(10) + 11, 583},
                      std::pair{multi_function_slot(1, 1), 710}, std::pair{multi_function_slot(2, 3), 715},
                      std::pair{multi_function_slot(4, 3), 721}));

// Compares the whole image built before and after a code goes into the sequence editor slot; equal
// images show that the slot feeds no byte. The light switch case below shows the slot is still
// read for another purpose.
TEST(ImageFunctionTables, FunctionSequenceEditorSlotIsNotStored) {
    Project p = zero_project();
    const ConfigurationImage before = built(p);
    slot(p, function_sequence_editor_slot).code = 99;
    EXPECT_EQ(built(p), before);
}

// Ticks the Memory box at Varnik positions 0, 8, 16 and 23 of both decoders and at switch inputs 0
// and 5, then checks each byte those marks fall into.
TEST(ImageMemoryMarks, PackedLowMarksIntoTheHighestValue) {
    Project p = zero_project();
    for (int position : {0, 8, 16, 23}) {
        slot(p, varnik1_first_slot + position).memory = true;
        slot(p, varnik2_first_slot + position).memory = true;
    }
    slot(p, 0).memory = true;
    slot(p, 5).memory = true;
    const ConfigurationImage image = built(p);
    // Mark 0 is bit 0 of CV353 and mark 8 is bit 0 of CV352: lower marks go to higher CV numbers.
    EXPECT_EQ(cv(image, 353), 1);
    EXPECT_EQ(cv(image, 352), 1);
    // Marks 16 and 23 share CV351, as bit 0 (1) and bit 7 (128).
    EXPECT_EQ(cv(image, 351), 1 + 128);
    // CV350 holds marks 24..31, and none of them is ticked.
    EXPECT_EQ(cv(image, 350), 0);
    // The Varnik 2 marks use the same layout one block higher, in CV354..357.
    EXPECT_EQ(cv(image, 357), 1);
    EXPECT_EQ(cv(image, 356), 1);
    EXPECT_EQ(cv(image, 355), 129);
    EXPECT_EQ(cv(image, 354), 0);
    // Switch inputs keep their marks in one byte: inputs 0 and 5 set bits 0 and 5, giving 1 + 32 =
    // 33.
    EXPECT_EQ(cv(image, 266), 1 + 32);
}

// Timing bytes CV82..CV89 and type code CV90 of each Varnik 1 type; the manual
// fields hold other numbers and count only for "Manuelle Einstellung".
struct TypeCase {
    // type is the position in the Varnik 1 type list; bytes are the expected values of CV82..CV90.
    int type;
    std::array<int, 9> bytes;
    // Printing only the type lets gtest name each failing case by its type.
    friend std::ostream& operator<<(std::ostream& os, const TypeCase& c) { return os << "type " << c.type; }
};
class ImageMultiswitchType : public ::testing::TestWithParam<TypeCase> {};
TEST_P(ImageMultiswitchType, WritesTimingAndCode) {
    Project p = zero_project();
    p.set_list(ListControl::varnik_typ, GetParam().type);
    // These manual numbers go into fields 82..89 for every type. Only the type 13 row repeats them
    // exactly, with code 2. Every other row shows fixed timing, so among the listed types the
    // fields count for type 13 alone.
    const std::array<const char*, 8> manual{"147", "193", "128", "147", "39", "104", "2", "8"};
    for (int i = 0; i < 8; ++i) p.set_field(82 + i, manual[static_cast<std::size_t>(i)]);
    const ConfigurationImage image = built(p);
    // Checks all nine bytes so both the timing and the type code in CV90 are covered; the streamed
    // CV number names a failing byte.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cv(image, 82 + i), GetParam().bytes[static_cast<std::size_t>(i)]) << "CV" << 82 + i;
}
// Types 7, 8 and 9 leave all nine bytes at 0. Types 10 and 12 give identical bytes, and types 0,
// 10, 11 and 12 share code 0.
INSTANTIATE_TEST_SUITE_P(
    Image, ImageMultiswitchType,
    ::testing::Values(TypeCase{0, {147, 255, 128, 147, 39, 104, 2, 8, 0}},
                      TypeCase{1, {39, 255, 81, 104, 135, 193, 1, 8, 1}},
                      TypeCase{2, {39, 255, 81, 104, 128, 193, 1, 8, 7}},
                      TypeCase{3, {147, 255, 128, 147, 39, 104, 2, 8, 8}},
                      TypeCase{4, {147, 255, 128, 147, 39, 104, 1, 12, 9}},
                      TypeCase{5, {147, 255, 128, 147, 39, 104, 1, 12, 3}},
                      TypeCase{6, {147, 255, 128, 147, 39, 104, 1, 16, 6}},
                      TypeCase{7, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, TypeCase{8, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      TypeCase{9, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      TypeCase{10, {160, 232, 128, 160, 39, 104, 2, 8, 0}},
                      TypeCase{11, {160, 232, 128, 160, 39, 104, 2, 10, 0}},
                      TypeCase{12, {160, 232, 128, 160, 39, 104, 2, 8, 0}},
                      TypeCase{13, {147, 193, 128, 147, 39, 104, 2, 8, 2}}));

// Both decoders get type 3. Varnik 1 writes its table value 2 into CV88. Varnik 2 writes 1 into
// the matching byte CV398 (88 + 310) and its type code 8 into CV400 (90 + 310).
TEST(ImageMultiswitchType, Varnik2UsesOneSyncbitForRvq16G) {
    Project p = zero_project();
    p.set_list(ListControl::varnik_typ, 3);
    p.set_list(ListControl::varnik2_typ, 3);
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 88), 2);
    EXPECT_EQ(cv(image, 398), 1);
    EXPECT_EQ(cv(image, 400), 8);
}

// The Varnik 2 manual fields sit at CV392..399, each 310 above its Varnik 1 counterpart, and are
// stored as typed, 10..17.
TEST(ImageMultiswitchType, ManualFieldsOfVarnik2) {
    Project p = zero_project();
    p.set_list(ListControl::varnik2_typ, manual_multiswitch_type);
    for (int i = 0; i < 8; ++i) p.set_field(392 + i, std::to_string(10 + i));
    const ConfigurationImage image = built(p);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(cv(image, 392 + i), 10 + i);
    // The manual type writes code 2 into CV400, the same code the type 13 row puts into CV90.
    EXPECT_EQ(cv(image, 400), 2);
    EXPECT_EQ(cv(image, 82), 147);  // Varnik 1 keeps its own type 0
}

// Function bytes of the 32 image positions after a reordering, with position p
// of the window holding code 100 + p. `from(p)` names the old position, 0 a cleared byte.
constexpr int from(int p) { return 100 + p; }
// codes holds the expected byte at each of the 32 image positions of one decoder after its type's
// reordering.
struct ReorderCase {
    int type;
    std::array<int, 32> codes;
    friend std::ostream& operator<<(std::ostream& os, const ReorderCase& c) { return os << "type " << c.type; }
};
class ImageReordering : public ::testing::TestWithParam<ReorderCase> {};
TEST_P(ImageReordering, MovesTheFunctionBytes) {
    // Runs the same table against each decoder in varnik_decoders. Only that decoder's type list
    // is set, so Varnik 1 and Varnik 2 must reorder alike.
    for (const VarnikDecoder& decoder : varnik_decoders) {
        Project p = zero_project();
        p.set_list(decoder.type_list, GetParam().type);
        // Slot pos gets code 100 + pos, so each expected from(p) names the slot whose code a
        // position receives.
        for (int pos = 0; pos < varnik_slot_count; ++pos) slot(p, decoder.first_slot + pos).code = static_cast<std::uint8_t>(from(pos));
        const ConfigurationImage image = built(p);
        // Reads all varnik_image_positions bytes from the decoder's first CV, including positions
        // no slot feeds, which must be 0 where the case says so.
        for (int pos = 0; pos < varnik_image_positions; ++pos)
            EXPECT_EQ(cv(image, decoder.first_cv + pos), GetParam().codes[static_cast<std::size_t>(pos)])
                << decoder.name << " position " << pos;
    }
}
// Type 0 keeps the order. In type 5 the pairs 2/3, 8/9 and 10/11 arrive swapped, so position 5
// takes old 3 and position 7 takes old 2. In type 6, position 1 takes old 1 while position 3 takes
// old 0.
INSTANTIATE_TEST_SUITE_P(
    Image, ImageReordering,
    ::testing::Values(
        ReorderCase{0, {from(0),  from(1),  from(2),  from(3),  from(4),  from(5),  from(6),  from(7),
                        from(8),  from(9),  from(10), from(11), from(12), from(13), from(14), from(15),
                        from(16), from(17), from(18), from(19), from(20), from(21), from(22), from(23),
                        0, 0, 0, 0, 0, 0, 0, 0}},
        // mirror: switch s and switch 9 - s change places
        ReorderCase{1, {from(14), from(15), from(12), from(13), from(10), from(11), from(8), from(9),
                        from(6),  from(7),  from(4),  from(5),  from(2),  from(3),  from(0), from(1),
                        from(16), from(17), from(18), from(19), from(20), from(21), from(22), from(23),
                        0, 0, 0, 0, 0, 0, 0, 0}},
        ReorderCase{2, {from(14), from(15), from(12), from(13), from(10), from(11), from(8), from(9),
                        from(6),  from(7),  from(4),  from(5),  from(2),  from(3),  from(0), from(1),
                        from(16), from(17), from(18), from(19), from(20), from(21), from(22), from(23),
                        0, 0, 0, 0, 0, 0, 0, 0}},
        // 12-channel: odd positions take the switches, even ones up to 14 are cleared,
        // the hidden rows 16, 18, 20, 22 keep their codes
        ReorderCase{5, {0, from(0), 0, from(1), 0, from(3), 0, from(2),
                        0, from(4), 0, from(5), 0, from(6), 0, from(7),
                        from(16), from(9), from(18), from(8), from(20), from(11), from(22), from(10),
                        0, 0, 0, 0, 0, 0, 0, 0}},
        // 16-channel: every odd position of all 32, every even one cleared
        ReorderCase{6, {0, from(1), 0, from(0), 0, from(2), 0, from(3),
                        0, from(4), 0, from(5), 0, from(6), 0, from(7),
                        0, from(8), 0, from(9), 0, from(10), 0, from(11),
                        0, from(12), 0, from(13), 0, from(14), 0, from(15)}}));

// One ticked Memory box on Varnik 1 and the single mark byte it must set.
struct MarkCase {
    int type;
    int position;        // window position whose "Memory" box is ticked
    int cv;              // expected byte and value after the reordering
    int value;
    friend std::ostream& operator<<(std::ostream& os, const MarkCase& c) {
        return os << "type " << c.type << " position " << c.position;
    }
};
class ImageReorderedMarks : public ::testing::TestWithParam<MarkCase> {};
TEST_P(ImageReorderedMarks, MoveWithTheirFunctions) {
    Project p = zero_project();
    p.set_list(ListControl::varnik_typ, GetParam().type);
    slot(p, varnik1_first_slot + GetParam().position).memory = true;
    const ConfigurationImage image = built(p);
    // Checks all four mark bytes CV350..353, so a mark left at its old place or set twice also
    // fails.
    for (int n = 350; n <= 353; ++n) EXPECT_EQ(cv(image, n), n == GetParam().cv ? GetParam().value : 0) << "CV" << n;
}
// The expected bytes follow the reorder table. A box at old position q moves to the mark m where
// that table places from(q), stored in CV 353 - m / 8 with value 1 << (m % 8). For example, type 1
// position 0 becomes mark 14, giving CV352 and 64.
INSTANTIATE_TEST_SUITE_P(Image, ImageReorderedMarks,
                         ::testing::Values(MarkCase{0, 0, 353, 1},
                                           MarkCase{1, 0, 352, 64},         // "Schalter 1 oben" becomes mark 14
                                           MarkCase{5, 0, 353, 1 + 2},      // mark 1 from 0; mark 0 is not cleared
                                           MarkCase{5, 9, 351, 2},
                                           MarkCase{6, 15, 350, 128}));     // mark 31 from 15; 15 takes 7's        // mark 17 from 9; 9 takes 4's

// An LVD multiswitch on Varnik 1 runs as DRQTS: its table becomes the DRQTS table.
TEST(ImageLvdConversion, Varnik1TableBecomesTheDrqtsTable) {
    // Digital mode, Varnik 1 on and type 8 trigger the conversion. The DRQTS slots are filled with
    // 7 and the timing fields 486 and 487 with numbers, so every overwritten byte shows.
    Project p = zero_project();
    p.operating_mode = OperatingMode::digital;
    p.set_flag(Flag::varnik1_on, true);
    p.set_list(ListControl::varnik_typ, 8);
    slot(p, varnik1_first_slot + 4).code = 31;  // "Schalter 3 oben", "Memory" unticked
    slot(p, varnik1_first_slot + 5).code = 45;  // light switch up
    for (int i = 0; i < 30; ++i) slot(p, drqts_a_first_slot + i).code = 7;
    p.set_field(486, "1000");
    p.set_field(487, "500");
    const ConfigurationImage image = built(p);

    // Even Varnik positions go to CV270 + pos / 2 and odd ones to CV285 + (pos - 1) / 2, so
    // position 4 lands at CV272 and position 5 at CV287.
    EXPECT_EQ(cv(image, 272), 31);
    EXPECT_EQ(cv(image, 287), 45);
    // Position 0 had code 0, and it replaces the 7 of the DRQTS slot, so the DRQTS table is
    // overwritten rather than merged.
    EXPECT_EQ(cv(image, 270), 0);
    EXPECT_EQ(cv(image, 299), cv(image, 79));  // 285 + 14 = lower position of switch 15
    // Of the two CV5 bits checked, bit 1 must be set and bit 4 must be clear.
    EXPECT_EQ(cv(image, 5) & (2 | 16), 2);
    // The typed 1000 and 500 are replaced by a fixed 22 and 10; without the conversion 1000 gives
    // 100, as the next case shows.
    EXPECT_EQ(cv(image, 486), 22);
    EXPECT_EQ(cv(image, 487), 10);
    // CV134..137 take fixed values instead of the 60, 20, 236 and 196 that zero_project's
    // thresholds give.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cv(image, 134 + i), (std::array{50, 49, 206, 205})[static_cast<std::size_t>(i)]);
    EXPECT_EQ(cv(image, 353), 32);  // the light switch gets its mark although the box is unticked
    // The Varnik 1 timing byte, its type code and CV490, the Prop #3 entry of the channel-use
    // bytes, all end at 0.
    EXPECT_EQ(cv(image, 82), 0);
    EXPECT_EQ(cv(image, 90), 0);
    EXPECT_EQ(cv(image, 490), 0);
}

// Chooses type 9 but leaves Varnik 1 off and the mode as zero_project sets it. The DRQTS table,
// CV5, the trigger delay and the thresholds all stay as typed.
TEST(ImageLvdConversion, NeedsTheDecoderSwitchedOn) {
    Project p = zero_project();
    p.set_list(ListControl::varnik_typ, 9);
    slot(p, varnik1_first_slot + 5).code = 46;
    for (int i = 0; i < 30; ++i) slot(p, drqts_a_first_slot + i).code = 7;
    p.set_field(486, "1000");
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 5), 0);
    EXPECT_EQ(cv(image, 272), 7);
    // 1000 converts to 100 by the usual 10 ms steps, which shows the fixed 22 comes only from the
    // conversion.
    EXPECT_EQ(cv(image, 486), 100);
    EXPECT_EQ(cv(image, 134), 60);  // threshold fields as typed
    EXPECT_EQ(cv(image, 353), 32);  // the mark rule holds for the type alone
}

// For Varnik 2 type 7, with its decoder and error correction on, CV8 gets 1 + 16 while CV5 stays
// 0.
TEST(ImageLvdConversion, Varnik2SwitchesDrqtsOnProp4) {
    Project p = zero_project();
    p.set_flag(Flag::varnik2_on, true);
    p.set_flag(Flag::varnik2_error_correction, true);
    p.set_list(ListControl::varnik2_typ, 7);
    slot(p, varnik2_first_slot).code = 31;
    slot(p, drqts_a_first_slot).code = 7;
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 8), 1 + 16);
    EXPECT_EQ(cv(image, 5), 0);
    EXPECT_EQ(cv(image, 270), 7);  // the Varnik 2 table is not copied
    // Varnik 2 keeps its own table at CV360, while the conversion still writes its fixed timing
    // and thresholds.
    EXPECT_EQ(cv(image, 360), 31);
    EXPECT_EQ(cv(image, 486), 22);
    EXPECT_EQ(cv(image, 487), 10);
    // Here the fixed thresholds go to CV138..141, and CV134 keeps the 60 from zero_project.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cv(image, 138 + i), (std::array{50, 49, 206, 205})[static_cast<std::size_t>(i)]);
    EXPECT_EQ(cv(image, 134), 60);
}

// With DRQTS on, each counted position is marked unless its code is one of the
// single-shot codes 0, 1, 2, 50, 69, 70, 73.
class ImageDrqtsMarks : public ::testing::TestWithParam<std::pair<int, bool>> {};
// The parameter is a code and whether that code must produce a mark.
TEST_P(ImageDrqtsMarks, MarkEveryCodeButTheSingleShots) {
    Project p = zero_project();
    p.set_flag(Flag::drqts_on_prop3, true);
    // DRQTS A positions take even marks and D positions odd ones. A slot 0 is mark 0, and D slot
    // 14 is mark 2 * 14 + 1 = 29, stored as 32 in CV350.
    slot(p, drqts_a_first_slot).code = static_cast<std::uint8_t>(GetParam().first);       // mark 0
    slot(p, drqts_d_first_slot + 14).code = static_cast<std::uint8_t>(GetParam().first);  // mark 29
    const ConfigurationImage image = built(p);
    EXPECT_EQ(cv(image, 353), GetParam().second ? 1 : 0);
    EXPECT_EQ(cv(image, 350), GetParam().second ? 32 : 0);
}
// Codes 0, 1, 2, 50, 69, 70 and 73 must leave both bytes at 0; every other listed code marks both
// positions.
INSTANTIATE_TEST_SUITE_P(Image, ImageDrqtsMarks,
                         ::testing::Values(std::pair{0, false}, std::pair{1, false}, std::pair{2, false},
                                           std::pair{50, false}, std::pair{69, false}, std::pair{70, false},
                                           std::pair{73, false}, std::pair{3, true}, std::pair{31, true},
                                           std::pair{45, true}, std::pair{74, true}, std::pair{138, true}));

// Mixes a DRQTS table with ticked Varnik boxes to show which marks are kept.
TEST(ImageDrqtsMarks, PositionADAndTheVarnikBoxes) {
    Project p = zero_project();
    p.set_flag(Flag::drqts_on_prop3, true);
    slot(p, drqts_a_first_slot).code = 1;   // "1 x in Position A": no mark
    slot(p, drqts_d_first_slot).code = 31;  // "1 x in Position D": mark 1
    slot(p, varnik1_first_slot + 0).memory = true;  // replaced by the DRQTS marks
    p.set_list(ListControl::varnik_typ, 6);
    slot(p, varnik1_first_slot + 15).memory = true;  // moved to mark 31, which DRQTS keeps
    const ConfigurationImage image = built(p);
    // Only D slot 0 marks: CV353 = 2 is mark 1, and the Varnik box at position 0 adds nothing.
    EXPECT_EQ(cv(image, 353), 2);
    // Type 6 moves position 15 to mark 31 (CV350, value 128), and that mark stays beside the DRQTS
    // marks.
    EXPECT_EQ(cv(image, 350), 128);
}

// Each of the eleven rows is stored as two bytes, high byte first, starting at CV728. Row 0 is 502
// = 1 * 256 + 246 at CV728/729, and row 5 is 449 = 1 * 256 + 193 at CV738/739.
TEST(ImageLightSwitchMarker, RowSixIsFixedWhenNoFunctionUsesTheLightSwitch) {
    Project p = zero_project();
    p.light_switch_rows = {502, 470, 462, 454, 450, 449, 772, 0, 5120, 512, 7680};
    ConfigurationImage image = built(p);
    // While no function uses the light switch, row 6 is written as 1 and 192, that is 448,
    // whatever the table holds.
    EXPECT_EQ(cv(image, 740), 1);
    EXPECT_EQ(cv(image, 741), 192);
    EXPECT_EQ(cv(image, 738), 1);  // row 5: 449
    EXPECT_EQ(cv(image, 739), 193);

    // A light-switch code in the sequence editor slot counts as use, even though that slot writes
    // no byte of its own.
    slot(p, function_sequence_editor_slot).code = code_light_switch_down;
    image = built(p);
    // Now row 6 follows the table: 772 = 3 * 256 + 4.
    EXPECT_EQ(cv(image, 740), 3);  // row 6 as the table says: 772
    EXPECT_EQ(cv(image, 741), 4);
    EXPECT_EQ(cv(image, 728), 1);  // 502
    EXPECT_EQ(cv(image, 729), 246);
    // Rows 8 and 10 are exact multiples of 256, so their high bytes are 20 and 30 and their low
    // bytes 0.
    EXPECT_EQ(cv(image, 744), 20);  // 5120
    EXPECT_EQ(cv(image, 748), 30);  // 7680
    EXPECT_EQ(cv(image, 749), 0);
}

}  // namespace
}  // namespace orbelle
