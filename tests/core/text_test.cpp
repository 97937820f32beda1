/*
 * Checks the text helpers: conversion between Windows-1252 and UTF-8, reading decimals written
 * with a comma or a point, half-to-even rounding, number formatting by pattern, and splitting and
 * joining paths with either kind of slash. Most cases run as parameterized suites, whose stream
 * operators print the input in failure messages.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/text/cp1252.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"

namespace orbelle {
namespace {

TEST(Cp1252, AllBytesRoundTripThroughUtf8) {
    std::string all;
    // All 256 byte values must come back unchanged after the trip to UTF-8 and back, so the
    // mapping is one-to-one over the whole code page.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(Cp1252, GermanAndSpecialCharacters) {
    EXPECT_EQ(cp1252_to_utf8("\xF6\xFC\xDF\x80"), "öüß€");
    EXPECT_EQ(utf8_to_cp1252("Projekt öffnen €"), "Projekt \xF6" "ffnen \x80");
    // Each character outside the code page becomes one '?'.
    EXPECT_EQ(utf8_to_cp1252("日本"), "??");
}

TEST(Cp1252, BytesThatAreNotUtf8StayAsTheyAre) {
    // Bytes that are not valid UTF-8, such as a lone F6 or a lead byte C3 with nothing after it,
    // pass through unchanged instead of being replaced.
    EXPECT_EQ(utf8_to_cp1252("\xF6" "a\xC3"), "\xF6" "a\xC3");
}

struct DecimalCase {
    const char* text;
    double value;
    friend std::ostream& operator<<(std::ostream& os, const DecimalCase& c) { return os << '"' << c.text << '"'; }
};
class DecimalValue : public ::testing::TestWithParam<DecimalCase> {};
TEST_P(DecimalValue, Reads) { EXPECT_DOUBLE_EQ(decimal_value(GetParam().text), GetParam().value); }
// The first ',' or '.' is the separator, and reading stops at the next other non-digit. So "12x3"
// reads 12, "1,500 ms" reads 1.5, and text with no digits reads 0.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalValue,
                         ::testing::Values(DecimalCase{"1,500 ms", 1.5}, DecimalCase{"0,1 s", 0.1},
                                           DecimalCase{"05,0", 5}, DecimalCase{"12", 12},
                                           DecimalCase{"", 0}, DecimalCase{"2.5", 2.5},
                                           DecimalCase{"1.234,5", 0.12345},  // first '.' is the separator, 5 places after it
                                           DecimalCase{"-0,5", -0.5}, DecimalCase{"abc", 0},
                                           DecimalCase{"12x3", 12}, DecimalCase{"0,25 s", 0.25}));

struct RoundCase {
    double value;
    std::int64_t result;
    friend std::ostream& operator<<(std::ostream& os, const RoundCase& c) { return os << c.value; }
};
class HalfToEven : public ::testing::TestWithParam<RoundCase> {};
TEST_P(HalfToEven, Rounds) { EXPECT_EQ(round_half_even(GetParam().value), GetParam().result); }
// Exact halves go to the even neighbour: 0.5 gives 0, 2.5 gives 2 and -2.5 gives -2. Values just
// off the half round normally, and 1e300 is clamped to INT64_MAX rather than overflowing.
INSTANTIATE_TEST_SUITE_P(Values, HalfToEven,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                           RoundCase{3.5, 4}, RoundCase{-2.5, -2}, RoundCase{2.4999, 2},
                                           RoundCase{2.5001, 3}, RoundCase{1e300, INT64_MAX}));

struct FormatCase {
    double value;
    const char* pattern;
    char sep;
    const char* text;
    friend std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
        return os << c.value << " as " << c.pattern;
    }
};
class Pattern : public ::testing::TestWithParam<FormatCase> {};
TEST_P(Pattern, Formats) {
    const auto& c = GetParam();
    EXPECT_EQ(format_number(c.value, c.pattern, c.sep), c.text);
}
// Zeros in the pattern set the least number of digits on each side of the point, which is written
// as sep. '#' prints nothing for 0. Here 0.25 to one place gives "0,3", not the even "0,2" that
// round_half_even would pick, and -0.01 gives "0,0" with no minus sign.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Pattern,
    ::testing::Values(FormatCase{4, "0.0", ',', "4,0"}, FormatCase{12, "0.0", '.', "12.0"},
                      FormatCase{5, "00.0", ',', "05,0"}, FormatCase{1.5, "0.00", ',', "1,50"},
                      FormatCase{5.25, "00.000", ',', "05,250"}, FormatCase{7, "#", ',', "7"},
                      FormatCase{0, "#", ',', ""}, FormatCase{0.9, "000.0", '.', "000.9"},
                      FormatCase{0.25, "0.0", ',', "0,3"}, FormatCase{-1.5, "0", '.', "-2"},
                      FormatCase{123.456, "0", ',', "123"}, FormatCase{-0.01, "0.0", ',', "0,0"}));

TEST(Paths, BothSeparators) {
    // Both '\\' and '/' split folder from file. folder_part keeps the trailing separator and is
    // empty for a bare name, and join_path does not double a slash.
    EXPECT_EQ(folder_part("C:\\Models\\truck.zor"), "C:\\Models\\");
    EXPECT_EQ(file_part("C:\\Models\\truck.zor"), "truck.zor");
    EXPECT_EQ(folder_part("/home/a/truck.zor"), "/home/a/");
    EXPECT_EQ(file_part("horn.wav"), "horn.wav");
    EXPECT_EQ(folder_part("horn.wav"), "");
    EXPECT_EQ(join_path("/a/", "/b"), "/a/b");
    // native_path turns every backslash into '/', and temp_folder ends with the platform's own
    // separator.
    EXPECT_EQ(native_path("sounds\\horn.wav"), "sounds/horn.wav");
#ifdef _WIN32
    EXPECT_EQ(temp_folder().back(), '\\');
#else
    EXPECT_EQ(temp_folder().back(), '/');
#endif
}

// Paths as old projects stored them on Windows: a drive, backslashes, a UNC share.
TEST(Paths, WindowsStoredPathsSplitAndJoinOnEveryPlatform) {
    EXPECT_EQ(folder_part("C:\\Sounds\\Truck\\horn.wav"), "C:\\Sounds\\Truck\\");
    EXPECT_EQ(file_part("C:\\Sounds\\Truck\\horn.wav"), "horn.wav");
    EXPECT_EQ(file_part("\\\\server\\share\\horn.wav"), "horn.wav");
    EXPECT_EQ(join_path("D:\\Projects\\", "truck.zor"), "D:\\Projects\\truck.zor");
    // With no trailing separator on the folder, join_path inserts '/', even inside a Windows-style
    // path.
    EXPECT_EQ(join_path("D:\\Projects", "truck.zor"), "D:\\Projects/truck.zor");
    EXPECT_EQ(native_path("C:\\Sounds\\horn.wav"), "C:/Sounds/horn.wav");
}

}  // namespace
}  // namespace orbelle
