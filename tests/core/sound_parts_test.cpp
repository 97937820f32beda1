// Start, loop and stop parts fill each other.
#include <gtest/gtest.h>

#include <set>

#include "core/sounds/sound_parts.h"

namespace orbelle {
namespace {

using Fills = std::vector<std::pair<int, std::string>>;

struct PartCase {
    int slot;
    std::string path;
    Fills expected;
};

const std::set<std::string> files = {"/s/motor_start.wav", "/s/motor_schleife.wav", "/s/motor_stop.wav",
                                     "/s/horn_start.wav", "/s/horn_stop.wav"};

class SoundParts : public ::testing::TestWithParam<PartCase> {};

TEST_P(SoundParts, FillTheOtherPartsThatExist) {
    const PartCase& c = GetParam();
    const Fills fills =
        companion_sound_files(c.slot, c.path, [](const std::string& p) { return files.count(p) > 0; });
    EXPECT_EQ(fills, c.expected);
}

const PartCase part_cases[] = {
    {100, "/s/motor_start.wav", {{101, "/s/motor_schleife.wav"}, {102, "/s/motor_stop.wav"}}},
    {101, "/s/motor_schleife.wav", {{100, "/s/motor_start.wav"}, {102, "/s/motor_stop.wav"}}},
    {105, "/s/motor_stop.wav", {{103, "/s/motor_start.wav"}, {104, "/s/motor_schleife.wav"}}},
    {103, "/s/horn_start.wav", {{105, "/s/horn_stop.wav"}}},  // no loop file
    {100, "/s/Motor_START.wav", {}},                          // case counts
    {106, "/s/motor_start.wav", {}},                          // no parts
    {100, "/start/motor.wav", {}},                            // only the file name counts
};

INSTANTIATE_TEST_SUITE_P(Cases, SoundParts, ::testing::ValuesIn(part_cases));

}  // namespace
}  // namespace orbelle
