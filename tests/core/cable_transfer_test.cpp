// File and configuration transfers against the emulator over a real pseudo-terminal.
#include <gtest/gtest.h>

#ifdef _WIN32
// These tests drive zor-emulator over a pseudo-terminal; Windows has neither.
TEST(CableTransfer, NeedsEmulatorOnPseudoTerminal) { GTEST_SKIP() << "not on Windows: zor-emulator and pseudo-terminals are POSIX only"; }
#else

#include <fcntl.h>
#include <unistd.h>

#include "cable_fixture.h"
#include "core/cable/cable_operations.h"
#include "core/cable/cable_texts.h"
#include "core/image/configuration_image.h"
#include "core/project/startup_project.h"

using namespace orbelle;
using namespace orbelle::cable;
using namespace orbelle::test;

namespace {

// Copies any container whose data() and size() give byte-sized elements into a string, so images
// compare directly with file contents.
template <typename Bytes>
std::string bytes_of(const Bytes& b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// The rate the terminal itself reports, read through a second descriptor.
int terminal_rate_of_test_port(const SerialLink& link) {
    // A second, non-blocking descriptor on the same device reads the terminal's own setting rather
    // than what the link object remembers.
    const int fd = ::open(link.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const int rate = terminal_rate(fd);
    ::close(fd);
    return rate;
}

}  // namespace

class CableTransfer : public CableFixture {};

TEST_F(CableTransfer, IdentifiesTheModuleAndItsFirmware) {
    // The emulator reports the given firmware; identifying it must give state 351 and a first
    // status that holds the name and version.
    start({"--firmware-version", "V1.52c"});
    ASSERT_TRUE(open());
    EXPECT_EQ(session.firmware_version, "V1.52c");
    EXPECT_EQ(session.state_code(), 351);
    ASSERT_FALSE(ui.statuses.empty());
    EXPECT_NE(ui.statuses[0].find("ZOR-TK-4 (V1.52c)"), std::string::npos);
    session.rs232_port_close();
    EXPECT_FALSE(link.is_open());
}

TEST_F(CableTransfer, ConfigurationFilesArriveAsTheImagesOfTheProject) {
    start();
    Project project = startup_new_project(',');
    // One byte moved away from the new-project defaults, so sending default images instead of this
    // project's would fail the comparison.
    project.function_sequence_image[5] = 0x42;
    ASSERT_TRUE(open());
    ASSERT_TRUE(send_configuration_files(session, project, false));
    session.rs232_port_close();
    const ImageBuildResult image = build_configuration_image(project);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(card_file("config.cfg"), bytes_of(image.image()));
    EXPECT_EQ(card_file("a_seq.cfg"), bytes_of(project.output_sequence_image));
    EXPECT_EQ(card_file("f_seq.cfg"), bytes_of(project.function_sequence_image));
    // The files went through the temporary folder and are gone from it.
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
    EXPECT_EQ(ui.messages.size(), 0u);
}

TEST_F(CableTransfer, ConfigurationInFiveBlocks) {
    start();
    const Project project = startup_new_project(',');
    ASSERT_TRUE(open());
    // The five blocks must add up to 2560 bytes and leave the same config.cfg that building the
    // image gives.
    ASSERT_TRUE(send_configuration_blocks(session, project, false));
    EXPECT_TRUE(emulator->wait_for_log("received configuration in blocks (2560 bytes)"));
    EXPECT_EQ(card_file("config.cfg"), bytes_of(build_configuration_image(project).image()));
}

TEST_F(CableTransfer, ConfigurationRefusedWhileSoundsChanged) {
    start();
    ASSERT_TRUE(open());
    // Passing true says the sounds changed; the configuration is then refused with one message,
    // texts 243 and 245 separated by a blank line, and nothing is written.
    EXPECT_FALSE(send_configuration_files(session, startup_new_project(','), true));
    EXPECT_TRUE(session.operation_failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].message, cable_test_texts()[243] + "\r\n\r\n" + cable_test_texts()[245]);
    EXPECT_FALSE(std::filesystem::exists(card.file("config.cfg")));
}

struct BlockCase {
    const char* version;
    std::vector<int> blocks;
};

class CableBlocks : public CableFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(CableBlocks, UploadBlockSizesFollowTheFirmware) {
    start({"--firmware-version", GetParam().version});
    ASSERT_TRUE(open());
    session.baud = 115200;
    // 5000 bytes make one block where the firmware allows 6144 and 2048 + 2048 + 904 otherwise.
    const std::string data = pattern_bytes(5000);
    ASSERT_TRUE(session.send_file(work.write("005.raw", data)));
    EXPECT_EQ(card_file("005.raw"), data);
    const std::string log = emulator->log();
    for (std::size_t i = 0; i < GetParam().blocks.size(); ++i) {
        const std::string line = "upload block " + std::to_string(i + 1) + " (" +
                                 std::to_string(GetParam().blocks[i]) + " bytes)";
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // No block numbered past the expected count may appear in the log.
    EXPECT_EQ(log.find("upload block " + std::to_string(GetParam().blocks.size() + 1)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Versions, CableBlocks,
                         ::testing::Values(BlockCase{"V1.50a", {5000}}, BlockCase{"V1.40 ", {5000}},
                                           BlockCase{"V1.60b", {2048, 2048, 904}},
                                           BlockCase{"V1.51", {2048, 2048, 904}}));

TEST_F(CableTransfer, SoundDataTravelsAtTheChosenRateAndConfigurationAt115200) {
    start({"--line-rate"});
    ASSERT_TRUE(open());
    // The chosen 806400 applies only to the .raw file; config.cfg still goes with code 85, and the
    // link is back at 115200 after each file.
    session.baud = 806400;
    const std::string sound = pattern_bytes(9000, 3);
    ASSERT_TRUE(session.send_file(work.write("config.cfg", pattern_bytes(2560))));
    EXPECT_EQ(link.baud_rate(), 115200);
    ASSERT_TRUE(session.send_file(work.write("001.raw", sound)));
    EXPECT_EQ(link.baud_rate(), 115200);
    const std::string log = emulator->log();
    EXPECT_NE(log.find("received config.cfg (2560 bytes, speed code 85)"), std::string::npos) << log;
    EXPECT_NE(log.find("received 001.raw (9000 bytes, speed code 11)"), std::string::npos) << log;
    // The emulator garbles data that arrives at another rate than the header announced.
    EXPECT_EQ(log.find("rate mismatch"), std::string::npos) << log;
    EXPECT_EQ(card_file("001.raw"), sound);
}

TEST_F(CableTransfer, RateTableReachesThePort) {
    start();
    ASSERT_TRUE(open());
    // Every rate the table offers must reach both the link and the terminal's own setting.
    for (const RateChoice& r : rate_table) {
        session.SetBaudRate(r.baud);
        EXPECT_EQ(link.baud_rate(), r.baud);
        EXPECT_EQ(terminal_rate_of_test_port(link), r.baud);
    }
    session.rs232_port_close();
    // On a closed port SetBaudRate throws CableError 8018 instead of returning.
    try {
        session.SetBaudRate(115200);
        FAIL() << "a closed port takes no rate";
    } catch (const CableError& e) {
        EXPECT_EQ(e.number, 8018);
        EXPECT_EQ(e.description, "Operation valid only when the port is open");
    }
}

class CableDownload : public CableFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(CableDownload, FetchedFileMatchesTheModules) {
    start({"--firmware-version", GetParam()});
    const std::string table = pattern_bytes(1300, 5);
    // The card folder is the module's storage, so this sounds.cfg is what the download has to
    // fetch.
    card.write("sounds.cfg", table);
    ASSERT_TRUE(open());
    const std::string target = work.file("sounds.cfg");
    ASSERT_TRUE(session.receive_file(target)) << ui.last_message();
    EXPECT_EQ(TempDir::read(target), table);
    EXPECT_EQ(session.baud, 115200);  // a first download sets the rate when none was chosen
}

INSTANTIATE_TEST_SUITE_P(Versions, CableDownload, ::testing::Values("V1.30a", "V1.30f", "V1.30g", "V1.60b"));

struct StartByteCase {
    const char* version;
    bool start_byte;
};

class CableStartByte : public ::testing::TestWithParam<StartByteCase> {};

TEST_P(CableStartByte, OnlyOldV130FirmwareGoesWithoutTheStartByte) {
    std::string echo(128, '\0');
    echo[0] = 0x07;
    // After the first 4 bytes the peer sends a 128-byte reply; after the 18-byte download header,
    // a 5-byte header giving length 4; then, after the start byte or at once, 'abcd' following a
    // 100 ms delay; the last step waits for one more byte.
    ScriptedPeer peer({{4, echo}, {18, std::string("\x01\0\0\0\x04", 5)},
                       {GetParam().start_byte ? 1u : 0u, "abcd", 100}, {1, ""}});
    PosixSerialLink link;
    RecordingUi ui;
    CableSession session(link, ui, text_lookup(cable_test_texts()));
    // Pauses cut to 5% keep the scripted exchange short.
    session.pause_scale = 0.05;
    session.baud = 115200;
    session.firmware_version = GetParam().version;
    std::string error;
    ASSERT_TRUE(link.open(peer.device(), error)) << error;
    TempDir dir;
    ASSERT_TRUE(session.receive_file(dir.file("x.cfg"))) << ui.last_message();
    EXPECT_EQ(TempDir::read(dir.file("x.cfg")), "abcd");
    // 4 + 18 = 22 bytes precede what is checked: with the start byte two more follow, a zero and
    // then 0x01; without it only the 0x01.
    const std::string after_header = peer.transcript(GetParam().start_byte ? 24 : 23).substr(22);
    EXPECT_EQ(after_header, GetParam().start_byte ? std::string("\0\x01", 2) : std::string("\x01"));
}

INSTANTIATE_TEST_SUITE_P(Versions, CableStartByte,
                         ::testing::Values(StartByteCase{"V1.30a", false}, StartByteCase{"V1.30f", false},
                                           StartByteCase{"V1.30g", true}, StartByteCase{"V1.60b", true}));

TEST_F(CableTransfer, MissingFileOnTheModuleIsState507) {
    start();
    ASSERT_TRUE(open());
    // With no such file on the card, receive_file fails with state 507, creates no local file and
    // shows the state to the user.
    EXPECT_FALSE(session.receive_file(work.file("sounds.cfg")));
    EXPECT_EQ(session.state_code(), 507);
    EXPECT_FALSE(std::filesystem::exists(work.file("sounds.cfg")));
    EXPECT_NE(ui.last_message().find("State: 507"), std::string::npos);
}

#endif  // _WIN32
