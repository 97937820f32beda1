// A damaged soundmodul.ini: the program starts from the defaults and knows why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings/settings.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

struct SettingsFileCase {
    const char* name;
    std::string bytes;  // "<folder>": a folder in the file's place; "<none>": no file
    bool problem;
    const char* language;  // the language read from it (empty: the default)
};

class SettingsFileLoad : public ::testing::TestWithParam<SettingsFileCase> {};

TEST_P(SettingsFileLoad, DamagedFilesGiveDefaultsAndACause) {
    const SettingsFileCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("soundmodul.ini");
    if (c.bytes == "<folder>") std::filesystem::create_directory(path);
    else if (c.bytes != "<none>") dir.write("soundmodul.ini", c.bytes);

    const SettingsFile file = settings_file_load(path);
    EXPECT_EQ(!file.problem.empty(), c.problem) << file.problem;
    if (c.problem) {
        EXPECT_NE(file.problem.find(path), std::string::npos) << file.problem;
    }
    EXPECT_EQ(settings_read(file.ini, "/opt/orbelle").language, c.language);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileLoad,
    ::testing::Values(
        SettingsFileCase{"missing", "<none>", false, ""},
        SettingsFileCase{"empty", "", false, ""},
        SettingsFileCase{"blank_lines", "\r\n\r\n  \r\n", false, ""},
        SettingsFileCase{"good", "[SETTINGS]\r\nLANGUAGE=Deutsch\r\n", false, "Deutsch"},
        SettingsFileCase{"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0LANGUAGE=Deutsch\xff\xfe", 26), true,
                         ""},
        SettingsFileCase{"no_section", "LANGUAGE=Deutsch\r\nPORT=3\r\n", true, ""},
        SettingsFileCase{"folder", "<folder>", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be used is kept as it is: a later save fails with a
// cause instead of replacing what may still be the user's file.
TEST(SettingsFileLoad, UnusableFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir.file("soundmodul.ini");
    std::filesystem::create_directory(path);
    Settings settings;
    settings.language = "Deutsch";
    std::string error;
    EXPECT_FALSE(settings_save(path, settings, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace orbelle::test
