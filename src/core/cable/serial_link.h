#pragma once
// The serial port as the cable code needs it. The program keeps one link and
// every cable exchange goes through it; tests and the emulator talk to the same
// code over a pseudo-terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace orbelle::cable {

// Errors of set_baud_rate, numbered as the port object reports them.
inline constexpr int error_port_not_open = 8018;      // "Operation valid only when the port is open"
inline constexpr int error_read_state = 8021;         // "Could not read current state of the port"
inline constexpr int error_set_rate = 8015;           // "Could not set port to specified baud rate"
// The port went away while in use (cable pulled, device gone) or a write could not finish.
inline constexpr int error_port_lost = 8020;
// Another program (or another transfer of this one) holds the port.
inline constexpr int error_port_in_use = 8005;        // "Port already open"

// Description of one of the error numbers above.
std::string serial_error_text(int error_number);

class SerialLink {
public:
    virtual ~SerialLink() = default;

    // Opens the device at 115200 baud, 8 data bits, no parity, 1 stop bit, raw.
    // False with a description in error when that fails.
    virtual bool open(const std::string& device, std::string& error) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // The device given to the last open().
    virtual std::string device() const = 0;
    // Why the last open() failed, as one of the error numbers above (0: none of them).
    virtual int open_error() const { return 0; }

    // Changes the rate of the open port: 0, or one of the error numbers above.
    virtual int set_baud_rate(int baud) = 0;
    // The rate the port runs at now (0 when closed).
    virtual int baud_rate() const = 0;

    // Writes all bytes; false when the port is closed or lost, or the bytes
    // could not leave within a bounded time.
    virtual bool write(std::string_view bytes) = 0;
    // Bytes received and not yet read.
    virtual std::size_t bytes_waiting() = 0;
    // Everything received so far (and empties the input).
    virtual std::string read_all() = 0;
    // True once the device has gone away while open.
    virtual bool lost() const = 0;

    // Monotonic clock in seconds.
    virtual double now() const = 0;
    // Returns when input is waiting or after `seconds`, whichever comes first.
    virtual void wait_for_input(double seconds) = 0;
    // A plain wait.
    virtual void pause(double seconds) = 0;
};

}  // namespace orbelle::cable
