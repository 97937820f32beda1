// Firmware update, remote functions and the bus test frames.
#include <gtest/gtest.h>

#ifdef _WIN32
// These tests drive zor-emulator over a pseudo-terminal; Windows has neither.
TEST(CableFirmware, NeedsEmulatorOnPseudoTerminal) { GTEST_SKIP() << "not on Windows: zor-emulator and pseudo-terminals are POSIX only"; }
#else

#include "cable_fixture.h"
#include "core/cable/bus_test_frames.h"
#include "core/cable/cable_operations.h"
#include "core/cable/cable_texts.h"
#include "core/cable/link_recovery.h"

using namespace orbelle;
using namespace orbelle::cable;
using namespace orbelle::test;

// A firmware image is a four-character version code followed by 1000 pattern bytes. The emulator
// reports V1.61a after installing 161a, and 160b equals its V1.60b.
class CableFirmware : public CableFixture {
protected:
    std::string image(const std::string& code) { return code + pattern_bytes(1000, 9); }
};

// When the image carries the running version, firmware_update returns up_to_date without asking
// the user or uploading.
TEST_F(CableFirmware, SameVersionAsksNothingAndSendsNothing) {
    start({"--firmware-version", "V1.60b"});
    ASSERT_TRUE(open());
    EXPECT_EQ(firmware_update(session, image("160b")), FirmwareOutcome::up_to_date);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(session.operation_failed);
    EXPECT_EQ(emulator->log().find("upload"), std::string::npos);
}

// The question begins with text 452 and the running version in parentheses. Answering no is not an
// operation failure.
TEST_F(CableFirmware, DeclinedUpdateSendsNothingAndIsNoFailure) {
    start({"--firmware-version", "V1.60b"});
    ASSERT_TRUE(open());
    ui.answer = Answer::no;
    EXPECT_EQ(firmware_update(session, image("161a")), FirmwareOutcome::declined);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].message.rfind(cable_test_texts()[452] + " (V1.60b)\r\n\r\n", 0), 0u);
    EXPECT_FALSE(session.operation_failed);
    EXPECT_EQ(emulator->log().find("upload"), std::string::npos);
}

// After installing, the state is 610 and the module holds the image as firmware.tmp. work stays
// empty, so the update leaves no local files. Reopening then identifies the new version.
TEST_F(CableFirmware, AgreedUpdateIsSentReadBackAndInstalled) {
    start({"--firmware-version", "V1.60b"});
    ASSERT_TRUE(open());
    const std::string new_image = image("161a");
    EXPECT_EQ(firmware_update(session, new_image), FirmwareOutcome::installed);
    EXPECT_FALSE(session.operation_failed);
    EXPECT_EQ(session.state_code(), 610);
    EXPECT_TRUE(emulator->wait_for_log("firmware installed V1.61a"));
    EXPECT_EQ(card_file("firmware.tmp"), new_image);
    EXPECT_EQ(ui.statuses.back(), cable_test_texts()[584]);
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));
    session.rs232_port_close();
    ASSERT_TRUE(open());
    EXPECT_EQ(session.firmware_version, "V1.61a");
}

// Steps: two identifications, the update's identification, upload frame,
// header, one block, download frame, download header (8), first block (9).
class CableFirmwareReadBack : public CableFirmware, public ::testing::WithParamInterface<const char*> {};

// Each fault breaks the read back, so firmware_update returns read_back_differs with state 609 and
// the emulator never installs. The "fault " log line shows the fault was actually applied.
TEST_P(CableFirmwareReadBack, ReadBackOtherThanTheImageIsAFailureAndNotInstalled) {
    start({"--firmware-version", "V1.60b", "--fault", GetParam()});
    ASSERT_TRUE(open());
    EXPECT_EQ(firmware_update(session, image("161a")), FirmwareOutcome::read_back_differs);
    EXPECT_TRUE(session.operation_failed);
    EXPECT_NE(emulator->log().find("fault "), std::string::npos) << emulator->log();
    EXPECT_EQ(session.state_code(), 609);
    EXPECT_FALSE(emulator->wait_for_log("firmware installed", 0.5)) << emulator->log();
    EXPECT_NE(ui.last_message().find(cable_test_texts()[574] + "\r\n\r\nState: 609\r\n"), std::string::npos)
        << ui.last_message();
    EXPECT_NE(ui.last_message().find(cable_test_texts()[text_readback_differs]), std::string::npos);
}

// The step-8 faults alter the download header's file. corrupted-data@9 alters the first read-back
// block instead.
INSTANTIATE_TEST_SUITE_P(Faults, CableFirmwareReadBack,
                         ::testing::Values("short-file@8", "empty-file@8", "long-file@8", "other-file@8",
                                           "corrupted-data@9"));

// Step 3 is the update's own identification; a lost reply there gives state 603.
TEST_F(CableFirmware, SilentModuleIsState603) {
    start({"--fault", "lost-reply@3"});
    ASSERT_TRUE(open());
    EXPECT_EQ(firmware_update(session, image("161a")), FirmwareOutcome::failed);
    EXPECT_EQ(session.state_code(), 603);
    EXPECT_NE(ui.last_message().find(cable_test_texts()[574] + "\r\n\r\nState: 603\r\n"), std::string::npos);
}

class CableRemote : public CableFixture {
protected:
    // Opens the serial link without identification, which is enough for LinkRecovery exchanges.
    void open_plain() {
        std::string error;
        ASSERT_TRUE(link.open(emulator->device(), error)) << error;
    }
};

// Enters remote mode, presses and releases function 66, then leaves remote mode. last_command
// holds the final frame, byte for byte. The log must show the steps in that order.
TEST_F(CableRemote, PressAndReleaseSendOnAndOff) {
    start();
    open_plain();
    LinkRecovery remote(session);
    ASSERT_TRUE(remote.send(command::remote_mode, 1, 0));
    ASSERT_TRUE(remote.send(command::switch_function, 66, 1));
    ASSERT_TRUE(remote.send(command::switch_function, 66, 0));
    ASSERT_TRUE(remote.send(command::remote_mode, 0, 0));
    EXPECT_EQ(session.last_command, std::string("\xAA\x04\x00\x00", 4));
    EXPECT_TRUE(emulator->wait_for_log("remote mode off"));
    const std::string log = emulator->log();
    const auto on = log.find("function 66 on");
    const auto off = log.find("function 66 off");
    ASSERT_NE(on, std::string::npos) << log;
    ASSERT_NE(off, std::string::npos) << log;
    EXPECT_LT(log.find("remote mode on"), on);
    EXPECT_LT(on, off);
}

// A lost reply counts as both a lost reply and a wrong echo. The link stays open and no message
// appears. The next successful send resets lost_replies to 0.
TEST_F(CableRemote, OneLostReplyRecoversTheNextExchange) {
    start({"--fault", "lost-reply@1"});
    open_plain();
    LinkRecovery remote(session);
    EXPECT_FALSE(remote.send(command::switch_function, 1, 1));
    EXPECT_EQ(remote.lost_replies(), 1);
    EXPECT_EQ(remote.wrong_echoes(), 1);
    EXPECT_TRUE(link.is_open());
    EXPECT_TRUE(remote.send(command::switch_function, 1, 1));
    EXPECT_EQ(remote.lost_replies(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

// Five lost replies in a row make LinkRecovery give up: the session fails, the link closes, and
// one message pairs text 265 with 266 under title 289.
TEST_F(CableRemote, FiveLostRepliesGiveUpWithTheMessage) {
    start({"--fault", "lost-reply@1", "--fault", "lost-reply@2", "--fault", "lost-reply@3", "--fault",
           "lost-reply@4", "--fault", "lost-reply@5"});
    open_plain();
    LinkRecovery remote(session);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(remote.send(command::switch_function, 31, 1));
    EXPECT_TRUE(remote.gave_up());
    EXPECT_TRUE(session.operation_failed);
    EXPECT_FALSE(link.is_open());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].message, cable_test_texts()[265] + "\r\n\r\n" + cable_test_texts()[266]);
    EXPECT_EQ(ui.messages[0].title, cable_test_texts()[289]);
}

// Wrong echoes alone leave lost_replies at 0 and end in text 267 instead of 266.
TEST_F(CableRemote, WrongEchoesCountSeparately) {
    start({"--fault", "wrong-echo@1", "--fault", "wrong-echo@2", "--fault", "wrong-echo@3", "--fault",
           "wrong-echo@4", "--fault", "wrong-echo@5"});
    open_plain();
    LinkRecovery remote(session);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(remote.send(command::switch_function, 31, 1));
    EXPECT_EQ(remote.lost_replies(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].message, cable_test_texts()[265] + "\r\n\r\n" + cable_test_texts()[267]);
}

// Two diagnose records taken 150 ms apart must each be 128 bytes and must differ.
TEST_F(CableRemote, DiagnoseRecordsChangeOverTime) {
    start();
    open_plain();
    LinkRecovery diagnose(session, 2.0);
    const auto first = diagnose.send(command::diagnose, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto second = diagnose.send(command::diagnose, 0, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 128u);
    EXPECT_NE(*first, *second);
}

// Frames are 13 bytes, and the last byte is the sum of the first twelve mod 256. Idle gives 0xAB +
// 88 = 259, so 3. Busy gives 0xAB + 200 + 78 + 66 + 1 = 516, so 4. The second input of 10 turns
// byte 8 from 88 into 78.
TEST(CableBusTest, DuverIroFrameAndChecksum) {
    const auto idle = duveriro_frame({});
    const std::array<std::uint8_t, 13> expected{0xAB, 0, 0, 0, 0, 0, 0, 0, 88, 0, 0, 0, 0x03};
    EXPECT_EQ(idle, expected);
    const auto busy = duveriro_frame({200, 10, 66, 1});
    EXPECT_EQ(busy[2], 200);
    EXPECT_EQ(busy[8], 78);
    EXPECT_EQ(busy[9], 66);
    EXPECT_EQ(busy[10], 1);
    EXPECT_EQ(busy[12], (0xAB + 200 + 78 + 66 + 1) % 256);
    EXPECT_EQ(duveriro_status(idle), "Speed: 0\r\nVolume: 88\r\nFunktion: 0 0\r\nChksum: 3");
}

// The S-Bus test frame is six fixed header bytes followed only by zeros.
TEST(CableBusTest, SbusFrame) {
    const auto f = sbus_test_frame();
    const std::array<std::uint8_t, 6> head{0xF0, 0xFF, 0x20, 0x07, 0xFF, 0x80};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), f.begin()));
    EXPECT_TRUE(std::all_of(f.begin() + 6, f.end(), [](std::uint8_t b) { return b == 0; }));
}

#endif  // _WIN32
