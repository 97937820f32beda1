// Choosing an output function and the reset buttons of the configuration pages.
#include <gtest/gtest.h>

#include "core/model/page_actions.h"

namespace orbelle {
namespace {

TEST(PageActions, OutputFunctionGivesItsDefaultsOnlyToEmptyOptions) {
    Project p;
    p.output(3).name = "Rücklicht";
    ASSERT_TRUE(set_output_function(p, 3, 17).applied);
    EXPECT_EQ(p.output(3).function, 17);
    EXPECT_EQ(p.field(output_option_cv(3, 1)), "40");
    EXPECT_EQ(p.field(output_option_cv(3, 2)), "50");
    EXPECT_EQ(p.output(3).brightness, 5);  // preset 10 % while option 1 was 0
    EXPECT_TRUE(p.output(3).name.empty());  // no name field for this function

    // An option that holds a value keeps it, and the brightness stays as chosen.
    p.output(3).brightness = 40;
    ASSERT_TRUE(set_output_function(p, 3, 18).applied);
    EXPECT_EQ(p.field(output_option_cv(3, 1)), "40");
    EXPECT_EQ(p.output(3).brightness, 40);

    // The TWB-3 outputs use their own option fields.
    set_output_function(p, 15, 2);
    EXPECT_EQ(p.field(output_option_cv(15, 1)), "5");
    EXPECT_EQ(output_option_cv(15, 1), 642);
}

TEST(PageActions, OutputFunctionsWithANameFieldKeepTheName) {
    Project p;
    p.output(1).name = "Hupe";
    set_output_function(p, 1, 1);
    EXPECT_EQ(p.output(1).name, "Hupe");
    EXPECT_FALSE(set_output_function(p, 23, 1).applied);
    EXPECT_FALSE(set_output_function(p, 1, 46).applied);
}

TEST(PageActions, BusResetClearsWhileProp2OrProp4HasABusChannel) {
    Project p;
    reset_bus_mapping(p);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(p.list(sbus_list(k)), k);
    reset_bus_mapping(p);  // Prop #2 now has one
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(p.list(sbus_list(k)), 0);
    p.set_list(sbus_list(4), 9);
    reset_bus_mapping(p);
    EXPECT_EQ(p.list(sbus_list(4)), 0);
}

TEST(PageActions, ResetButtonsRestoreThresholdsAndDelays) {
    Project p;
    reset_channel_thresholds(p, 7);
    EXPECT_EQ(p.field(598), "60");
    EXPECT_EQ(p.field(599), "20");
    EXPECT_EQ(p.field(600), "20");
    EXPECT_EQ(p.field(601), "60");
    EXPECT_EQ(p.field(130), "");
    EXPECT_FALSE(reset_channel_thresholds(p, 1).applied);
    reset_trigger_delays(p);
    reset_drqts_delays(p);
    const char* expected[] = {"50", "50", "2000", "500", "500", "2000", "1000", "500"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.field(480 + i), expected[i]);
}

}  // namespace
}  // namespace orbelle
