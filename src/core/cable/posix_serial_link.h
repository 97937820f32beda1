#pragma once
// SerialLink on a POSIX terminal device: /dev/ttyUSB*, /dev/ttyACM*, a
// pseudo-terminal or a symlink to one. The port is held for exclusive use
// while open (an advisory lock and the terminal's exclusive mode). Rates outside the classic table
// (471592, 618965, 806400 ...) are set through the kernel's free-rate field.
// Opening asks the driver for low latency (restored on close) where it takes it.
#include <string>

#include "core/cable/serial_link.h"

namespace orbelle::cable {

class PosixSerialLink : public SerialLink {
public:
    PosixSerialLink() = default;
    ~PosixSerialLink() override;
    PosixSerialLink(const PosixSerialLink&) = delete;
    PosixSerialLink& operator=(const PosixSerialLink&) = delete;

    bool open(const std::string& device, std::string& error) override;
    void close() override;
    bool is_open() const override { return fd_ >= 0; }
    std::string device() const override { return device_; }
    int set_baud_rate(int baud) override;
    int baud_rate() const override { return fd_ >= 0 ? baud_ : 0; }
    bool write(std::string_view bytes) override;
    std::size_t bytes_waiting() override;
    std::string read_all() override;
    bool lost() const override { return lost_; }
    double now() const override;
    void wait_for_input(double seconds) override;
    void pause(double seconds) override;
    int open_error() const override { return open_error_; }

    // How long a write may wait for the device to take its bytes.
    double write_time_limit = 5.0;

private:
    void fill_buffer();

    int fd_ = -1;
    int baud_ = 0;
    bool lost_ = false;
    int open_error_ = 0;
    std::string device_;
    std::string pending_;  // read from the device, not yet handed out
    bool low_latency_set_ = false;  // switched on by open(), switched off by close()
};

// Sets any rate on a terminal file descriptor (termios2 where needed). 0 or
// an error number of serial_link.h.
int set_terminal_rate(int fd, int baud);
// The output rate a terminal runs at, 0 when unknown.
int terminal_rate(int fd);

}  // namespace orbelle::cable
