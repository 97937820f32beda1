// The cable's numbers: headers, speed codes, block sizes, the start-byte rule.
#include <gtest/gtest.h>

#include "core/cable/protocol.h"

using namespace orbelle::cable;

// The header is the speed code byte, the length in four bytes with the highest byte first, then
// the name padded with zeros: 1 + 4 + 7 + 6 = 18 bytes.
TEST(CableProtocol, UploadHeaderCarriesSpeedLengthAndNameThenZeros) {
    const auto header = upload_header("007.raw", 0x01020304, 11);
    ASSERT_TRUE(header);
    const std::string expected = std::string("\x0B\x01\x02\x03\x04", 5) + "007.raw" + std::string(6, '\0');
    EXPECT_EQ(*header, expected);
    EXPECT_EQ(header->size(), 18u);
}

// A download header carries code 0x55 (85) and four zero length bytes; a 10-character name takes 3
// zeros to reach the same 18 bytes.
TEST(CableProtocol, DownloadHeaderHasCode85AndNoLength) {
    const auto header = download_header("sounds.cfg");
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, std::string("\x55\0\0\0\0", 5) + "sounds.cfg" + std::string(3, '\0'));
}

// The 18-byte header leaves 13 bytes for the name, so 12 characters still fit with a closing zero,
// while 13 give no header at all.
TEST(CableProtocol, NamesLongerThanTwelveCharactersHaveNoHeader) {
    EXPECT_TRUE(upload_header("abcdefgh.raw", 1, 85));
    EXPECT_FALSE(upload_header("abcdefghi.raw", 1, 85));
    EXPECT_FALSE(download_header("firmware.bin1"));
}

TEST(CableProtocol, SpeedCodesOfTheRateTable) {
    const std::pair<int, int> table[] = {{115200, 85}, {134400, 73}, {161280, 60}, {201600, 48}, {230400, 42},
                                         {268800, 36}, {471592, 20}, {618965, 15}, {806400, 11}};
    // Each rate must map to its code and back again, so the two functions have to agree over the
    // whole table.
    for (const auto& [rate, code] : table) {
        EXPECT_EQ(speed_code_for(rate), code) << rate;
        EXPECT_EQ(rate_for_speed_code(static_cast<std::uint8_t>(code)), rate) << code;
    }
    EXPECT_EQ(speed_code_for(9600), 0);
    EXPECT_EQ(speed_code_for(471600), 0);  // the odd rates are exact
}

struct VersionCase {
    const char* version;
    int block;
    bool start_byte;
};

class CableVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CableVersions, BlockSizeAndStartByte) {
    EXPECT_EQ(upload_block_size(GetParam().version), GetParam().block);
    EXPECT_EQ(download_start_byte(GetParam().version), GetParam().start_byte);
}

// Only 1.40 and 1.50 firmware take 6144-byte blocks; among 1.30 releases, suffixes up to f and the
// bare one go without the start byte, while g onwards and every other version send it.
INSTANTIATE_TEST_SUITE_P(Table, CableVersions,
                         ::testing::Values(VersionCase{"V1.40 ", 6144, true}, VersionCase{"V1.50a", 6144, true},
                                           VersionCase{"V1.51a", 2048, true}, VersionCase{"V1.60b", 2048, true},
                                           VersionCase{"V1.30a", 2048, false}, VersionCase{"V1.30f", 2048, false},
                                           VersionCase{"V1.30 ", 2048, false}, VersionCase{"V1.30g", 2048, true},
                                           VersionCase{"V1.30z", 2048, true}, VersionCase{"V2.00a", 2048, true}));

TEST(CableProtocol, VersionCodeFromIdentification) {
    // 128 bytes in all: a 0x01 lead byte, the 15-character name and version, then 112 zeros.
    const std::string reply = std::string("\x01") + "ZOR-TK-4 V1.60b" + std::string(112, '\0');
    EXPECT_EQ(firmware_version_of(reply), "V1.60b");
    EXPECT_EQ(module_version_code(reply), "160b");
    // A reply too short to hold a version yields four spaces.
    EXPECT_EQ(module_version_code("\x01short"), "    ");
}

TEST(CableProtocol, SoundFilesByName) {
    EXPECT_TRUE(is_sound_file("007.raw"));
    EXPECT_FALSE(is_sound_file("config.cfg"));
}
