/*
 * Checks that a new project from startup_new_project builds a configuration image at once. It also
 * checks that selected bytes of that image hold fixed values. Each parameter pairs an index into
 * the image with the byte expected there, and a failing case reports which index it was.
 */
#include <gtest/gtest.h>

#include "core/image/configuration_image.h"
#include "core/project/startup_project.h"

namespace orbelle {
namespace {

// The program must be able to write a new project to the card at once.
TEST(StartupProject, NewProjectBuildsAnImage) {
    const ImageBuildResult result = build_configuration_image(startup_new_project());
    ASSERT_TRUE(result.ok()) << result.error().state_code << ": " << result.error().message;
}

struct ImageByte {
    int cv;
    int value;
};

// The bytes a new project is known to give.
class StartupNewProjectImage : public ::testing::TestWithParam<ImageByte> {};
TEST_P(StartupNewProjectImage, Byte) {
    // The function-local static builds the image once, on the first parameter instance. Every
    // later instance reads that same result instead of building it again.
    static const ImageBuildResult result = build_configuration_image(startup_new_project());
    ASSERT_TRUE(result.ok());
    // The int index is cast to size_t to index the image, and the failure text repeats "CV" plus
    // that index so it matches the test's name.
    EXPECT_EQ(result.image()[static_cast<std::size_t>(GetParam().cv)], GetParam().value) << "CV" << GetParam().cv;
}
// The name generator turns each case into "CV" plus its index, for example CV480, so each byte
// shows as its own test.
INSTANTIATE_TEST_SUITE_P(
    Values, StartupNewProjectImage,
    ::testing::Values(ImageByte{0, 2}, ImageByte{1, 1}, ImageByte{2, 6}, ImageByte{3, 0}, ImageByte{4, 129},
                      ImageByte{10, 5}, ImageByte{11, 5}, ImageByte{14, 1}, ImageByte{15, 1}, ImageByte{130, 60},
                      ImageByte{131, 20}, ImageByte{132, 236}, ImageByte{133, 196}, ImageByte{144, 116},
                      ImageByte{162, 50}, ImageByte{210, 8}, ImageByte{211, 35}, ImageByte{212, 79},
                      ImageByte{213, 86}, ImageByte{480, 5}, ImageByte{482, 200}),
    [](const auto& info) { return "CV" + std::to_string(info.param.cv); });

}  // namespace
}  // namespace orbelle
