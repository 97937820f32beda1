// What the program does when the module or the line misbehaves: every fault
// ends in the message with its state code, the port back at 115200 and closed,
// and the next command works.
#include <gtest/gtest.h>

#ifdef _WIN32
// These tests drive zor-emulator over a pseudo-terminal; Windows has neither.
TEST(CableFault, NeedsEmulatorOnPseudoTerminal) { GTEST_SKIP() << "not on Windows: zor-emulator and pseudo-terminals are POSIX only"; }
#else

#include <filesystem>

#include "cable_fixture.h"
#include "core/cable/cable_operations.h"
#include "core/cable/cable_texts.h"

using namespace orbelle;
using namespace orbelle::cable;
using namespace orbelle::test;

namespace {

// Chooses which transfer a fault case runs against: a config upload, a sound upload, or a download
// of sounds.cfg.
enum class Op { upload_config, upload_sound, download };

// One parameter row: a fault written as kind@step, the transfer to break, and the state code the
// session must report.
struct FaultCase {
    const char* fault;  // counted from the first frame after identification
    Op op;
    int state;
};

// Moves the step past the two identification exchanges, so lost-reply@1 becomes lost-reply@3.
// Every spec here contains '@'; without one, the whole string would go to stoi, which throws.
std::string shift_step(const std::string& fault) {
    // rs232_port_open sends the identification twice: steps 1 and 2.
    const auto at = fault.find('@');
    return fault.substr(0, at + 1) + std::to_string(std::stoi(fault.substr(at + 1)) + 2);
}

}  // namespace

// Parameterised over FaultCase; CableFixture supplies the emulator, session, link, ui, card and
// work.
class CableFault : public CableFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CableFault, EndsInTheMessageWithItsStateAndLeavesThePortReady) {
    const FaultCase& c = GetParam();
    // The fault spec is shifted so each FaultCase counts steps from its own first frame.
    start({"--fault", shift_step(c.fault)});
    ASSERT_TRUE(open());
    // Raises the transfer rate after opening. The 115200 check further down therefore shows that
    // the failure path put the port back to its normal rate.
    session.baud = 806400;
    // Gives the download case a sounds.cfg on the module to fetch.
    card.write("sounds.cfg", pattern_bytes(1500));
    bool ok = true;
    if (c.op == Op::upload_config) ok = session.send_file(work.write("config.cfg", pattern_bytes(2560)));
    if (c.op == Op::upload_sound) ok = session.send_file(work.write("002.raw", pattern_bytes(5000)));
    if (c.op == Op::download) ok = session.receive_file(work.file("sounds.cfg"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(session.operation_failed);
    EXPECT_EQ(session.state_code(), c.state);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& m = ui.messages[0].message;
    // rfind(x, 0) == 0 is a starts-with test. The single message must open with text 574 and a
    // blank line, then contain the State, T1 and T3 lines.
    EXPECT_EQ(m.rfind(cable_test_texts()[574] + "\r\n\r\n", 0), 0u) << m;
    EXPECT_NE(m.find("State: " + std::to_string(c.state) + "\r\n"), std::string::npos) << m;
    EXPECT_NE(m.find("\r\nT1: "), std::string::npos);
    EXPECT_NE(m.find("\r\nT3: "), std::string::npos);
    // The last progress update hides the bar, so no bar is left showing after the failure.
    EXPECT_EQ(ui.progress_values.back(), std::make_pair(progress_hidden, progress_hidden));
    EXPECT_EQ(link.baud_rate(), 115200);
    // A failed download must leave no partial file at its target.
    if (c.op == Op::download) {
        EXPECT_FALSE(std::filesystem::exists(work.file("sounds.cfg")));
    } else {
        // The module keeps nothing of a broken upload.
        EXPECT_FALSE(std::filesystem::exists(card.file("config.cfg")));
        EXPECT_FALSE(std::filesystem::exists(card.file("002.raw")));
    }
    // After an explicit close, a fresh open and a full upload on the same emulator must succeed.
    // This shows the fault left neither the session nor the port in a broken state.
    session.rs232_port_close();
    EXPECT_FALSE(link.is_open());

    // Ready for the next command.
    ASSERT_TRUE(open()) << emulator->log();
    EXPECT_TRUE(session.send_file(work.write("f_seq.cfg", pattern_bytes(896))));
    EXPECT_EQ(card_file("f_seq.cfg"), pattern_bytes(896));
}

// Upload cases expect 40x states and download cases 50x. Faults at different steps of the same
// transfer give different codes: lost-reply at step 1 gives 403, at step 2 gives 406. A stalled or
// lost block later on gives 409.
INSTANTIATE_TEST_SUITE_P(
    Faults, CableFault,
    ::testing::Values(FaultCase{"lost-reply@1", Op::upload_config, 403}, FaultCase{"wrong-echo@1", Op::upload_config, 404},
                      FaultCase{"lost-reply@2", Op::upload_config, 406},
                      FaultCase{"stalled-block@3", Op::upload_config, 409},
                      FaultCase{"lost-reply@4", Op::upload_config, 409},
                      FaultCase{"stalled-block@4", Op::upload_sound, 409},
                      FaultCase{"lost-reply@1", Op::download, 503}, FaultCase{"wrong-echo@1", Op::download, 504},
                      FaultCase{"lost-reply@2", Op::download, 506},
                      FaultCase{"stalled-block@4", Op::download, 509}));

class CableDisconnect : public CableFixture {};

// disconnect@5 is shifted by the fixture's open to step 7. The 6000-byte upload must end within 2
// s, so a vanished port ends the transfer at once and does not wait out the timeouts.
TEST_F(CableDisconnect, VanishedPortEndsTheTransferAtOnceWithItsCause) {
    start({"--fault", "disconnect@5"});
    ASSERT_TRUE(open());
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.send_file(work.write("config.cfg", pattern_bytes(6000))));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_EQ(session.state_code(), 409);
    // The message carries both the numeric error and the serial error text for error_port_lost.
    EXPECT_NE(ui.last_message().find("Error: 8020\r\n" + serial_error_text(error_port_lost)), std::string::npos)
        << ui.last_message();
    // The emulator process itself must have ended with exit status 0.
    EXPECT_EQ(emulator->exited(), 0);
    session.rs232_port_close();
    EXPECT_FALSE(link.is_open());
    // The device is gone: the next command says so.
    EXPECT_FALSE(open());
    EXPECT_NE(ui.last_message().find(cable_test_texts()[264]), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(card.file("config.cfg")));
}

TEST_F(CableDisconnect, NoModuleAnsweringIdentificationClosesThePort) {
    // Not shifted: the fault drops the second identification reply itself, so opening must fail.
    start({"--fault", "lost-reply@2"});
    session.firmware_version = "V1.11x";
    EXPECT_FALSE(open());
    EXPECT_TRUE(session.operation_failed);
    EXPECT_FALSE(link.is_open());
    // A failed open must not overwrite the version the session already held.
    EXPECT_EQ(session.firmware_version, "V1.11x");
    const std::string& t = cable_test_texts()[246];
    EXPECT_EQ(ui.statuses.back().rfind(t, 0), 0u);
}

// The port is empty, so open() searches the candidates, and the only candidate does not exist.
TEST_F(CableDisconnect, SearchWithoutCandidatesOpensNothingAndSaysSo) {
    start();
    session.port.clear();
    session.search_candidates = {work.file("no-such-port")};
    EXPECT_FALSE(open());
    EXPECT_TRUE(session.operation_failed);
    EXPECT_FALSE(link.is_open());
    // Silence would look like success: status line and one message.
    const std::string& nothing = cable_test_texts()[1350];
    ASSERT_FALSE(ui.statuses.empty());
    EXPECT_EQ(ui.statuses.back(), nothing);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].message.rfind(nothing, 0), 0u);
}

// The candidates are a missing path, a pseudo-terminal with no module behind it, and the emulator.
// The search must pass over the first two and store the emulator's device in session.port.
TEST_F(CableDisconnect, SearchFindsTheModuleAmongOtherPorts) {
    start();
    PtyPeer silent;
    session.port.clear();
    session.search_candidates = {work.file("no-such-port"), silent.device(), emulator->device()};
    ASSERT_TRUE(open());
    EXPECT_EQ(session.port, emulator->device());
}

// Replies no module sends.
class CableBadReplies : public ::testing::Test {
protected:
    // Opens the link directly, without rs232_port_open, so there is no identification exchange.
    // firmware_version is therefore set by hand, and pause_scale 0.05 shortens the session's
    // pauses.
    void connect(ScriptedPeer& peer) {
        session.pause_scale = 0.05;
        session.firmware_version = "V1.60b";
        std::string error;
        ASSERT_TRUE(link.open(peer.device(), error)) << error;
    }
    // Builds a reply of n bytes whose first byte is the echo; the rest is filler.
    static std::string reply(char echo, std::size_t n = 128) {
        std::string r(n, 'x');
        r[0] = echo;
        return r;
    }
    PosixSerialLink link;
    RecordingUi ui;
    // session holds link and ui, which are declared, and so constructed, before it.
    CableSession session{link, ui, text_lookup(cable_test_texts())};
    TempDir dir;
};

// 100 bytes where 128 are wanted is a timeout, and received_count keeps the 100 that did arrive. A
// 200-byte reply is returned whole, not cut to the 128 asked for.
TEST_F(CableBadReplies, ShortReplyIsATimeoutLongOneComesWhole) {
    ScriptedPeer peer({{4, reply(1, 100)}, {4, reply(1, 200)}});
    connect(peer);
    session.write_frame(command::identify);
    EXPECT_EQ(session.rs232_in(128, 0.3), "***TIMEOUT***");
    EXPECT_EQ(session.received_count, 100);
    session.write_frame(command::identify);
    EXPECT_EQ(session.rs232_in(128, 1.0).size(), 200u);
}

TEST_F(CableBadReplies, GarbageInsteadOfTheEchoIsState404) {
    // 300 bytes of filler where the echo should be must end the upload with state 404.
    ScriptedPeer peer({{4, std::string(300, '\x55')}});
    connect(peer);
    EXPECT_FALSE(session.send_file(dir.write("config.cfg", "abc")));
    EXPECT_EQ(session.state_code(), 404);
}

TEST_F(CableBadReplies, GarbageInsteadOfIdentificationIsNoModule) {
    // Both identification attempts get a filler reply, so rs232_port_open fails and leaves the
    // link closed.
    ScriptedPeer peer({{4, std::string(128, '\x01')}, {4, std::string(128, '\x01')}});
    session.port = peer.device();
    session.pause_scale = 0.05;
    EXPECT_FALSE(session.rs232_port_open());
    EXPECT_FALSE(link.is_open());
}

TEST_F(CableBadReplies, FourGigabyteDownloadIsRefusedBeforeAnythingIsWritten) {
    // The header announces 4294967295 bytes. The download is refused with state 508, and the
    // message quotes that number, before a target file exists.
    ScriptedPeer peer({{4, reply(7)}, {18, std::string("\x01\xFF\xFF\xFF\xFF", 5)}});
    connect(peer);
    const std::string target = dir.file("sounds.cfg");
    EXPECT_FALSE(session.receive_file(target));
    EXPECT_EQ(session.state_code(), 508);
    EXPECT_NE(ui.last_message().find(cable_test_texts()[text_download_too_long] + "4294967295"), std::string::npos)
        << ui.last_message();
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(CableBadReplies, TooLittleDataEndsAfterTheBlockLimitWithoutAFile) {
    // The header announces 1000 bytes, but only 100 arrive. The transfer must give up within 4 s
    // with state 509, and the message must show these figures.
    ScriptedPeer peer({{4, reply(7)}, {18, std::string("\x01\0\0\x03\xE8", 5)}, {1, std::string(100, 'd')}});
    connect(peer);
    const std::string target = dir.file("sounds.cfg");
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.receive_file(target));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4));
    EXPECT_EQ(session.state_code(), 509);
    EXPECT_NE(ui.last_message().find("Data: 1000 / 1000 (512 / 100)"), std::string::npos) << ui.last_message();
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A module sending more than the block it was asked for: the file still holds
// exactly the announced length.
TEST_F(CableBadReplies, DataBeyondTheAnnouncedLengthIsNotWritten) {
    // The header announces 10 bytes and the peer sends 30. Only the first 10 reach the file.
    ScriptedPeer peer({{4, reply(7)}, {18, std::string("\x01\0\0\0\x0A", 5)}, {1, std::string(30, 'd')}});
    connect(peer);
    const std::string target = dir.file("sounds.cfg");
    ASSERT_TRUE(session.receive_file(target)) << ui.last_message();
    EXPECT_EQ(TempDir::read(target), std::string(10, 'd'));
}

// abcdefghi.cfg is 13 characters, one over the limit. State 405 is reported, and the 4-byte
// transcript shows that no header followed the command frame.
TEST_F(CableBadReplies, NameLongerThanTwelveCharactersIsRefusedBeforeTheHeader) {
    ScriptedPeer peer({{4, reply(6)}});
    connect(peer);
    EXPECT_FALSE(session.send_file(dir.write("abcdefghi.cfg", "abc")));
    EXPECT_EQ(session.state_code(), 405);
    EXPECT_NE(ui.last_message().find(cable_test_texts()[text_name_too_long] + "abcdefghi.cfg"), std::string::npos);
    // Only the command frame went out.
    EXPECT_EQ(peer.transcript().size(), 4u);
}

// The peer has no script, and the missing file must fail with Error: 53 and its name in the
// message.
TEST_F(CableBadReplies, UnreadableFileIsReportedWithItsName) {
    ScriptedPeer peer({});
    connect(peer);
    EXPECT_FALSE(session.send_file(dir.file("missing.cfg")));
    EXPECT_NE(ui.last_message().find("Error: 53"), std::string::npos);
    EXPECT_NE(ui.last_message().find(": missing.cfg"), std::string::npos);
}

#endif  // _WIN32
