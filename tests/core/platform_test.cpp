// The operating-system layer, the same checks on Linux and on Windows.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/platform.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

// Counts only direct children, not nested ones. The tests use the count to prove that no temporary
// file is left in the folder.
std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

TEST(Platform, ReplacingWritesNewFilesAndReplacesOldOnesWithoutLeftovers) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(platform::write_file_replacing(dir.file("a.ini"), "first\r\n", error)) << error;
    // The second content holds an embedded NUL (the length-8 constructor keeps it) and a bare LF,
    // so the read-back shows bytes are written unchanged. A single entry afterwards means the old
    // file was replaced, not duplicated.
    ASSERT_TRUE(platform::write_file_replacing(dir.file("a.ini"), std::string("\0second\n", 8), error)) << error;
    EXPECT_EQ(test::TempDir::read(dir.file("a.ini")), std::string("\0second\n", 8));
    EXPECT_EQ(entries(dir.path()), 1u);
}

// The target is a non-empty folder. The write must fail, name the target path in the error and
// leave the folder and its contents intact.
TEST(Platform, ReplacingAFolderFailsAndKeepsItAndNamesTheFile) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "taken" / "inside");
    std::string error;
    EXPECT_FALSE(platform::write_file_replacing(dir.file("taken"), "x", error));
    EXPECT_NE(error.find(dir.file("taken")), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "inside"));
    EXPECT_EQ(entries(dir.path()), 1u) << "the temporary file is removed";
}

// With the parent folder missing, the failure already occurs when creating the temporary file,
// which therefore is made in the target's folder.
TEST(Platform, ReplacingInAMissingFolderFailsWithTheReason) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(platform::write_file_replacing(dir.file("none/a.ini"), "x", error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

TEST(Platform, ReplaceFileRenamesOverAnExistingFile) {
    test::TempDir dir;
    dir.write("new", "new bytes");
    dir.write("old", "old bytes");
    // replace_file reports an error with true. A successful rename over the old file gives false
    // and removes the source, and a missing source gives true.
    EXPECT_FALSE(platform::replace_file(dir.file("new"), dir.file("old")));
    EXPECT_EQ(test::TempDir::read(dir.file("old")), "new bytes");
    EXPECT_FALSE(fs::exists(dir.file("new")));
    EXPECT_TRUE(platform::replace_file(dir.file("gone"), dir.file("old")));
}

// can_create_file_in creates a probe file; zero entries afterwards shows the probe is deleted. A
// missing folder cannot be written and counts as marked read-only.
TEST(Platform, WriteProbeLeavesNothingBehind) {
    test::TempDir dir;
    EXPECT_TRUE(platform::can_create_file_in(dir.path().string()));
    EXPECT_FALSE(platform::folder_marked_read_only(dir.path().string()));
    EXPECT_EQ(entries(dir.path()), 0u);
    EXPECT_FALSE(platform::can_create_file_in(dir.file("missing")));
    EXPECT_TRUE(platform::folder_marked_read_only(dir.file("missing")));
    EXPECT_TRUE(platform::may_write_in_folder(dir.path().string(), dir.file("soundmodul.ini")));
}

TEST(Platform, ProgramAndSettingsFolders) {
    const fs::path program = platform::program_folder();
    EXPECT_TRUE(fs::is_directory(program)) << program;
    // The tests run from bin/, beside the command-line program.
    EXPECT_TRUE(fs::exists(program / "orbelle-cli") || fs::exists(program / "orbelle-cli.exe")) << program;
    const std::string settings = platform::user_settings_folder();
    ASSERT_FALSE(settings.empty());
    EXPECT_EQ(fs::path(settings).filename(), "orbelle");
}

TEST(Platform, LocalTimeOfAKnownMoment) {
    std::tm local{};
    // 86400 × 365 seconds is the start of 1971 in UTC. Zones west of UTC still give 1970 locally
    // (tm_year 70), so both years are accepted.
    ASSERT_TRUE(platform::local_time(86400 * 365, local));
    EXPECT_TRUE(local.tm_year == 70 || local.tm_year == 71);
}

}  // namespace
}  // namespace orbelle
