#pragma once
// zor-emulator: the sound module on the master side of a pseudo-terminal. The
// program opens the slave side like any serial port and cannot tell the two apart.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace orbelle::emulator {

// The last four act on a download header: the file served back is cut to half
// its length, empty, 16 bytes longer, or the same length with every byte changed.
enum class FaultKind {
    lost_reply,
    wrong_echo,
    stalled_block,
    corrupted_data,
    disconnect,
    short_file,
    empty_file,
    long_file,
    other_file
};

// KIND@STEP: what goes wrong at which step. Steps count every unit the module
// takes in or hands out: command frames, file headers, data blocks.
struct Fault {
    FaultKind kind;
    long step;
};
std::optional<Fault> parse_fault(const std::string& text);

struct EmulatorOptions {
    std::string folder = ".";
    std::string firmware_version = "V1.60b";
    std::string link;        // symlink to the device, empty for none
    bool line_rate = false;  // pace bytes as a UART at the current rate would
    bool verbose = false;    // log every step
    double ack_latency = 0;  // seconds each upload acknowledgement is held back
    std::vector<Fault> faults;
    std::string diagnose_file;  // recorded diagnose records to replay, empty for emulated ones
};

class ModuleEmulator {
public:
    ModuleEmulator(EmulatorOptions options, std::ostream& log);
    ~ModuleEmulator();

    // Opens the pseudo-terminal; false with a message in error.
    bool open(std::string& error);
    const std::string& device() const { return device_; }
    // Serves until a disconnect fault or stop(); returns the exit code.
    int run();
    void stop() { stopping_ = true; }

private:
    enum class Read { ok, timeout, closed };

    Read read_exact(std::string& out, std::size_t n, double time_limit);
    void send(const std::string& bytes);
    void reply(std::uint8_t echo, const std::string& body = {});
    void acknowledge();
    void pace_incoming(std::size_t n);
    bool take_fault(FaultKind kind);
    void next_step(const std::string& what);
    void hang_up();
    void reset_line();
    void swallow();
    bool rate_matches() const;

    void serve_frame(const std::string& frame);
    void identify();
    void receive_configuration_blocks();
    void receive_file();
    void send_file();
    void install_firmware();
    bool valid_name(const std::string& name) const;

    EmulatorOptions options_;
    std::ostream& log_;
    int master_ = -1;
    std::string device_;
    int rate_ = 115200;
    long step_ = 0;
    double rx_done_ = 0;
    double started_ = 0;
    bool stopping_ = false;
    bool disconnected_ = false;
    std::string pending_;
};

}  // namespace orbelle::emulator
