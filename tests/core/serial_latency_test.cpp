// The low-latency request on opening a port, and the emulator holding its
// acknowledgements as a USB adapter's latency timer would.
#include <gtest/gtest.h>

#if !defined(__linux__)
TEST(SerialLatency, NeedsLinuxSerialDriver) { GTEST_SKIP() << "the low-latency flag is a Linux serial driver setting"; }
#else

#include <cstdlib>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "cable_fixture.h"

using namespace orbelle;
using namespace orbelle::cable;
using namespace orbelle::test;

namespace {

// The driver's low-latency flag of a device, through a descriptor of its own;
// -1 where the driver has no such setting.
int low_latency_flag(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    serial_struct serial{};
    const int rc = ioctl(fd, TIOCGSERIAL, &serial);
    ::close(fd);
    return rc == 0 ? ((serial.flags & ASYNC_LOW_LATENCY) ? 1 : 0) : -1;
}

}  // namespace

// A port with a real serial driver that takes the flag: on while open, off again after.
TEST(SerialLatency, RequestedOnOpenAndUndoneOnClose) {
    std::string device;
    for (int i = 0; i < 4 && device.empty(); ++i) {
        const std::string candidate = "/dev/ttyS" + std::to_string(i);
        if (low_latency_flag(candidate) == 0) device = candidate;
    }
    if (device.empty()) GTEST_SKIP() << "no serial port here whose driver has the flag switched off";
    PosixSerialLink link;
    std::string error;
    ASSERT_TRUE(link.open(device, error)) << error;
    EXPECT_EQ(low_latency_flag(device), 1);
    link.close();
    EXPECT_EQ(low_latency_flag(device), 0);
}

// A pseudo-terminal refuses the request; the port works as before.
class SerialLatencyOnPseudoTerminal : public CableFixture {};

TEST_F(SerialLatencyOnPseudoTerminal, RefusalChangesNothing) {
    start();
    ASSERT_EQ(low_latency_flag(emulator->device()), -1);
    ASSERT_TRUE(open());
    const std::string file = work.write("001.raw", pattern_bytes(5000));
    session.baud = 806400;
    ASSERT_TRUE(session.send_file(file)) << ui.last_message();
    session.rs232_port_close();
    EXPECT_EQ(card_file("001.raw"), pattern_bytes(5000));
}

// Each acknowledgement of the upload waits --ack-latency: three blocks, three waits.
TEST_F(SerialLatencyOnPseudoTerminal, EmulatorHoldsEachAcknowledgement) {
    start({"--ack-latency", "150"});
    ASSERT_TRUE(open());
    const std::string file = work.write("002.raw", pattern_bytes(3 * 2048));
    session.baud = 806400;
    ASSERT_TRUE(session.send_file(file)) << ui.last_message();
    const auto& phase = session.last_data_phase;
    EXPECT_GE(phase.end - phase.start, 3 * 0.150);
    EXPECT_EQ(card_file("002.raw"), pattern_bytes(3 * 2048));
}

class EmulatorAckLatencyValues : public ::testing::TestWithParam<const char*> {};

TEST_P(EmulatorAckLatencyValues, OutsideZeroToOneSecondIsRefused) {
    const std::string command = std::string(ORBELLE_EMULATOR) + " --ack-latency '" + GetParam() + "' --help >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Table, EmulatorAckLatencyValues, ::testing::Values("-1", "1001", "x", "", "5ms"));

#endif
