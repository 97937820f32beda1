/*
 * Checks how build_configuration_image reports values that do not fit into the image, and what its
 * stage step produces. Each error case changes one field, list or sequence time of an otherwise
 * zero project. It then expects a failed result whose error carries the step's state code, the
 * reported CV and a message part. Passing builds are checked for the stage resets they hand back,
 * for the largest values still accepted, and for leaving the project unchanged while giving the
 * same bytes each time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "image_test_support.h"

namespace orbelle {
namespace {

using testing_support::built;
using testing_support::zero_project;

// A value that cannot become a byte ends the build with the state code of its step.
struct ErrorCase {
    const char* name;
    std::function<void(Project&)> setup;
    // Code of the failing step, here 101, 102 or 103.
    int state_code;
    // The CV named by the error, which need not be the field changed: field 44 reports CV 143, and
    // the Varnik 2 type list reports CV 400.
    int cv;
    // Text expected inside the message. It is often the converted value rather than the typed one,
    // e.g. field 98 set to 50 reports -10, and volume 200 reports -64.
    const char* message_part;
    friend std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.name; }
};
class ImageBuildErrors : public ::testing::TestWithParam<ErrorCase> {};
TEST_P(ImageBuildErrors, ReportStateCodeAndValue) {
    Project p = zero_project();
    GetParam().setup(p);
    const ImageBuildResult result = build_configuration_image(p);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().state_code, GetParam().state_code);
    EXPECT_EQ(result.error().cv, GetParam().cv);
    EXPECT_NE(result.error().message.find(GetParam().message_part), std::string::npos) << result.error().message;
}
INSTANTIATE_TEST_SUITE_P(
    Image, ImageBuildErrors,
    ::testing::Values(
        ErrorCase{"dead_band_300", [](Project& p) { p.set_field(10, "300"); }, 101, 10, "300"},
        ErrorCase{"negative_hysteresis", [](Project& p) { p.set_field(11, "-1"); }, 101, 11, "-1"},
        ErrorCase{"speed_change_200", [](Project& p) { p.set_field(47, "200"); }, 102, 47, "300"},
        ErrorCase{"battery_18_volts", [](Project& p) { p.set_field(48, "18,0"); }, 102, 48, "270"},
        ErrorCase{"max_speed_below_60", [](Project& p) { p.set_field(98, "50"); }, 102, 98, "-10"},
        ErrorCase{"pause_above_999", [](Project& p) { p.set_field(108, "1000"); }, 102, 108, "above 999 s"},
        ErrorCase{"threshold_t3_zero", [](Project& p) { p.set_field(132, "0"); }, 102, 132, "t3 of Prop #2"},
        ErrorCase{"threshold_t4_zero_prop7", [](Project& p) { p.set_field(prop_threshold_cv(7) + 3, ""); }, 102,
                  prop_threshold_cv(7) + 3, "t4 of Prop #7"},
        ErrorCase{"throttle_neutral_300", [](Project& p) { p.set_field(44, "300"); }, 102, 143, "300"},
        ErrorCase{"output_option_256", [](Project& p) { p.set_field(640, "256"); }, 102, 640, "Output 13, option 1"},
        ErrorCase{"volume_200", [](Project& p) { p.set_field(210, "200"); }, 102, 210, "-64"},
        ErrorCase{"flicker_list_4", [](Project& p) { p.set_list(ListControl::lichtflackern, 4); }, 102, 209,
                  "cmb_lichtflackern"},
        ErrorCase{"direct_percent_minus_200", [](Project& p) { p.set_field(324, "-200"); }, 102, 324, "-200"},
        ErrorCase{"servo_sequence_time_25_6", [](Project& p) { p.servo_sequences[1].times[0] = "25,6 s"; }, 102, 460,
                  "above 25,5 s"},
        ErrorCase{"manual_timing_300",
                  [](Project& p) {
                      p.set_list(ListControl::varnik_typ, manual_multiswitch_type);
                      p.set_field(82, "300");
                  },
                  103, 82, "300"},
        ErrorCase{"unknown_varnik_type", [](Project& p) { p.set_list(ListControl::varnik2_typ, 14); }, 103, 400,
                  "Varnik 2"},
        ErrorCase{"trigger_delay_2560", [](Project& p) { p.set_field(480, "2560"); }, 103, 480, "above 2550 ms"},
        ErrorCase{"drqts_delay_3000", [](Project& p) { p.set_field(487, "3000"); }, 103, 487, "above 2550 ms"},
        ErrorCase{"pump_run_on_256", [](Project& p) { p.set_field(691, "256"); }, 103, 691, "256"},
        ErrorCase{"light_switch_list_7", [](Project& p) { p.set_list(ListControl::lichtschalter_up, 7); }, 103, 726,
                  "-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The stage step fills CV16..CV23, CV44..CV46 and the table from CV1024 on, and
// hands back the boundaries of unused gears that it resets.
TEST(ImageStageTable, IsPartOfTheImageAndReportsResets) {
    Project p = zero_project();
    p.set_field(10, "5");
    for (int i = 0; i < 4; ++i) {
        // Fields 16..19 get 190, 210, 230 and 250, and fields 20..23 get 70, 50, 30 and 10, so
        // field 17 holds 210 before any reset.
        p.set_field(16 + i, std::to_string(190 + 20 * i));
        p.set_field(20 + i, std::to_string(70 - 20 * i));
    }
    for (int f = 24; f <= 43; ++f) p.set_field(f, f % 2 == 0 ? "100" : "200");
    const ImageBuildResult result = build_configuration_image(p);
    ASSERT_TRUE(result.ok()) << result.error().message;
    const ConfigurationImage& image = result.image();
    // CV44..CV46 are derived by the stage step; with these fields they come out as 127, 122 and
    // 132.
    EXPECT_EQ(image[44], 127);
    EXPECT_EQ(image[45], 122);
    EXPECT_EQ(image[46], 132);
    int filled = 0;
    // The table spans CV1024..CV1535; the test asks only that some byte of it is non-zero.
    for (int s = 1024; s < 1536; ++s) filled += image[static_cast<std::size_t>(s)] != 0;
    EXPECT_GT(filled, 0);
    // One gear each way: no boundary between gears is in use.
    const auto& resets = result.stage_notes().field_resets;
    EXPECT_EQ(resets.size(), 8u);
    Project applied = p;
    // Resets are applied by a separate call on a copy. Of the 8 resets, field 17 becomes 255 and
    // field 21 becomes 0.
    apply_stage_resets(applied, result.stage_notes());
    EXPECT_EQ(applied.field(17), "255");
    EXPECT_EQ(applied.field(21), "0");
    // The build itself left the project alone.
    EXPECT_EQ(p.field(17), "210");
}

// A throttle neutral point at either end of the range leaves no room for the
// stages on that side; the table is still built.
TEST(ImageStageTable, NeutralPointAtTheEndsStillBuilds) {
    for (const char* neutral : {"0", "255"}) {
        Project p = zero_project();
        p.set_field(44, neutral);
        const ImageBuildResult result = build_configuration_image(p);
        // error() is read only when the build failed.
        EXPECT_TRUE(result.ok()) << neutral << ": " << (result.ok() ? "" : result.error().message);
    }
}

// The last value that fits is stored; one more fails.
TEST(ImageBuildErrors, LimitsOfTheConversions) {
    Project p = zero_project();
    // Each value is the largest its error case allows: 999 against 1000, 2550 against 2560, 255
    // against 256, 25,5 s against 25,6 s, and threshold 1 against 0.
    p.set_field(108, "999");
    p.set_field(480, "2550");
    p.set_field(640, "255");
    p.servo_sequences[0].times[0] = "25,5 s";
    p.set_field(132, "1");
    EXPECT_TRUE(build_configuration_image(p).ok());
}

// A full project: every slot and every number set; building it twice gives the
// same bytes and leaves the project as it was.
TEST(ImageBuild, IsAPureFunctionOfTheProject) {
    Project p = zero_project();
    p.operating_mode = OperatingMode::digital;
    p.flags.fill(true);
    // Every function slot gets code 31 with its flag set.
    for (auto& f : p.functions) f = {31, true};
    for (int k = 1; k <= sound_slot_count; ++k) {
        p.sound(k).file = std::to_string(k) + ".wav";
        p.sound(k).mode = k % 4;
        // k * 257 puts k into both bytes, e.g. 3 gives 0x0303, while the mode cycles through 0..3.
        p.sound(k).outputs = static_cast<std::uint16_t>(k * 257);
    }
    p.set_list(ListControl::varnik_typ, 8);
    p.set_list(ListControl::varnik2_typ, 6);
    const Project before = p;
    const ImageBuildResult first = build_configuration_image(p);
    const ImageBuildResult second = build_configuration_image(p);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.image(), second.image());
    EXPECT_EQ(p, before);
}

TEST(ImageBuild, FailedBuildLeavesTheProjectUnchanged) {
    Project p = zero_project();
    // 9999 lies far above the 2550 ms that field 480 accepts.
    p.set_field(480, "9999");
    const Project before = p;
    EXPECT_FALSE(build_configuration_image(p).ok());
    EXPECT_EQ(p, before);
}

}  // namespace
}  // namespace orbelle
