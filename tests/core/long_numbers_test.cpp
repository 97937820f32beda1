// Number texts of any length: they read as a finite value or are refused,
// wherever a user can type or import them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/sequences/duration_codes.h"
#include "core/sequences/function_sequence_grid.h"
#include "core/sequences/output_sequence_grid.h"
#include "core/sequences/sequence_files.h"
#include "core/sequences/startup_images.h"
#include "core/text/numbers.h"

namespace orbelle {
namespace {

// These are exactly 1 s written with 309 zero decimals after the decimal comma, and 10^400 s,
// whose value lies beyond the largest double (about 1.8e308).
const std::string one_with_309_zero_decimals = "1," + std::string(309, '0') + " s";
const std::string one_followed_by_400_zeros = "1" + std::string(400, '0') + " s";

// The path is built from ORBELLE_SOURCE_DIR, so it does not depend on the working directory.
std::string fixture(const char* name) {
    return std::string(ORBELLE_SOURCE_DIR) + "/tests/core/fixtures/regressions/" + name;
}

TEST(LongNumberText, ReadsAsAFiniteValue) {
    EXPECT_DOUBLE_EQ(decimal_value(one_with_309_zero_decimals), 1.0);
    // Four hundred fives round to the nearest double; EXPECT_DOUBLE_EQ allows a difference of four
    // units in the last place.
    EXPECT_DOUBLE_EQ(decimal_value("2," + std::string(400, '5')), 2.5555555555555555);
    EXPECT_DOUBLE_EQ(decimal_value("-0,5" + std::string(330, '0')), -0.5);
    // 10^400 yields some finite value above 1e300 rather than infinity.
    EXPECT_TRUE(std::isfinite(decimal_value(one_followed_by_400_zeros)));
    EXPECT_GT(decimal_value(one_followed_by_400_zeros), 1e300);
    // A single 1 after 400 zero decimals is too small for a double and reads as 0.
    EXPECT_DOUBLE_EQ(decimal_value("0," + std::string(400, '0') + "1"), 0.0);
}

TEST(LongNumberText, OutputSequenceImportTakesTheValueOrRefusesIt) {
    SequenceCaptions captions;
    captions.duration = "Dauer";
    captions.output = "Ausgang";
    Project p;
    fill_startup_sequence_images(p);
    const SequenceFileResult read = import_output_sequence(fixture("duration_309_decimals.a_seq"), output_sequence(p, 1));
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(output_sequence(p, 1).duration_code(1), duration_code(DurationScale::output_sequence, 1.0));

    // A refused import must leave the whole project exactly as it was, checked against a copy
    // taken before.
    const Project before = p;
    const SequenceFileResult huge = import_output_sequence(fixture("duration_400_digits.a_seq"), output_sequence(p, 1));
    EXPECT_FALSE(huge);
    EXPECT_EQ(p, before);
}

TEST(LongNumberText, DurationCellsOfBothGridsTakeTheValueOrRefuseIt) {
    SequenceCaptions captions;
    captions.duration = "Dauer";
    captions.output = "Ausgang";
    Project p;
    fill_startup_sequence_images(p);
    OutputSequenceGrid outputs(output_sequence(p, 1), captions);
    // A successful set stores the duration code of 1.0 s, and the 401-digit text is refused with
    // false.
    EXPECT_TRUE(outputs.set_cell_text(2, 1, one_with_309_zero_decimals));
    EXPECT_EQ(output_sequence(p, 1).duration_code(1), duration_code(DurationScale::output_sequence, 1.0));
    EXPECT_FALSE(outputs.set_cell_text(2, 1, one_followed_by_400_zeros));

    FunctionSequenceGrid functions(function_sequence(p, 1), captions);
    EXPECT_TRUE(functions.set_cell_text(2, FunctionSequenceGrid::duration_column, one_with_309_zero_decimals));
    EXPECT_EQ(function_sequence(p, 1).duration_code(1), duration_code(DurationScale::function_sequence, 1.0));
    EXPECT_FALSE(functions.set_cell_text(2, FunctionSequenceGrid::duration_column, one_followed_by_400_zeros));
}

// NaN must map to the same code as a zero duration on both scales.
TEST(LongNumberText, NotANumberGivesACodeInsteadOfACrash) {
    EXPECT_EQ(duration_code(DurationScale::output_sequence, std::nan("")),
              duration_code(DurationScale::output_sequence, 0.0));
    EXPECT_EQ(duration_code(DurationScale::function_sequence, std::nan("")),
              duration_code(DurationScale::function_sequence, 0.0));
}

}  // namespace
}  // namespace orbelle
