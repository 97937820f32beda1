#pragma once
// SerialLink on a Windows COM port (COM1, COM12, \\.\COM12). The driver takes
// any rate in DCB.BaudRate, so the module's odd rates need nothing special.
#include <string>
#include <vector>

#include "core/cable/serial_link.h"

namespace orbelle::cable {

class WindowsSerialLink : public SerialLink {
public:
    WindowsSerialLink() = default;
    ~WindowsSerialLink() override;
    WindowsSerialLink(const WindowsSerialLink&) = delete;
    WindowsSerialLink& operator=(const WindowsSerialLink&) = delete;

    bool open(const std::string& device, std::string& error) override;
    void close() override;
    bool is_open() const override { return handle_ != nullptr; }
    std::string device() const override { return device_; }
    int open_error() const override { return open_error_; }
    int set_baud_rate(int baud) override;
    int baud_rate() const override { return handle_ ? baud_ : 0; }
    bool write(std::string_view bytes) override;
    std::size_t bytes_waiting() override;
    std::string read_all() override;
    bool lost() const override { return lost_; }
    double now() const override;
    void wait_for_input(double seconds) override;
    void pause(double seconds) override;

    // How long a write may wait for the device to take its bytes.
    double write_time_limit = 5.0;

private:
    void fill_buffer();

    void* handle_ = nullptr;  // HANDLE, kept out of this header
    int baud_ = 0;
    bool lost_ = false;
    std::string device_;
    int open_error_ = 0;
    std::string pending_;  // read from the device, not yet handed out
};

// "COM3" or "\\.\COM3" as the name CreateFileW needs (ports above COM9 need the prefix).
std::string windows_port_path(const std::string& device);

// The COM ports the system lists now, by name ("COM1", "COM3" ...), sorted by number.
std::vector<std::string> windows_serial_ports();

}  // namespace orbelle::cable
