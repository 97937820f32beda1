/*
 * Emulates the sound module on the master side of a pseudo-terminal, so the program can open the
 * slave side as its serial port. open sets up the terminal and an optional symlink; run then reads
 * 4-byte command frames and hands each to serve_frame, which dispatches to a handler that replies,
 * takes in or serves blocks, and writes files under options_.folder. read_exact and send do all
 * the I/O on the non-blocking master, with optional pacing at the current line rate. Every frame,
 * header and block advances step_, and take_fault consumes a configured fault at the matching step
 * to make that exchange go wrong.
 */
#include "emulator/module_emulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "core/cable/posix_serial_link.h"
#include "core/cable/protocol.h"
#include "core/ini/file_io.h"
#include "emulator/diagnose_answer.h"

namespace orbelle::emulator {

namespace fs = std::filesystem;
using namespace orbelle::cable;

// sig_atomic_t so a signal handler may set it; read_exact and run poll it at least every 0.2 s.
volatile std::sig_atomic_t stop_requested = 0;

namespace {

// Seconds on the monotonic clock as a double; only differences between values are used.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Returns at once when t is already past.
void sleep_until(double t) {
    const double left = t - now();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// Same order as FaultKind, so the index of a matching name converts directly to the enum value.
const char* fault_names[] = {"lost-reply", "wrong-echo", "stalled-block", "corrupted-data", "disconnect",
                             "short-file", "empty-file", "long-file",      "other-file"};

// Largest file the module takes; its card is large, but a header claiming
// more is a broken one.
constexpr std::uint32_t max_upload = 512u * 1024u * 1024u;

}  // namespace

// "disconnect@12" yields {FaultKind::disconnect, 12}; no '@', an unknown kind or a step that is
// empty, non-numeric or over 9 digits yields nullopt. Nine digits keep std::stol within range of a
// 32-bit long.
std::optional<Fault> parse_fault(const std::string& text) {
    const auto at = text.find('@');
    if (at == std::string::npos) return std::nullopt;
    const std::string kind = text.substr(0, at);
    const std::string step = text.substr(at + 1);
    if (step.empty() || step.size() > 9 || !std::all_of(step.begin(), step.end(), ::isdigit)) return std::nullopt;
    for (int k = 0; k < static_cast<int>(std::size(fault_names)); ++k)
        if (kind == fault_names[k]) return Fault{static_cast<FaultKind>(k), std::stol(step)};
    return std::nullopt;
}

ModuleEmulator::ModuleEmulator(EmulatorOptions options, std::ostream& log)
    : options_(std::move(options)), log_(log) {}

ModuleEmulator::~ModuleEmulator() {
    if (master_ >= 0) ::close(master_);
    if (!options_.link.empty()) {
        std::error_code ec;
        if (fs::is_symlink(options_.link, ec)) fs::remove(options_.link, ec);
    }
}

bool ModuleEmulator::open(std::string& error) {
    // The slave must be granted and unlocked before the program can open it by the name ptsname
    // returns.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ptsname(master_);
    if (!name) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    device_ = name;
    // Raw from the start, so nothing the program sends before it sets up the port is altered.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios tio{};
        tcgetattr(slave, &tio);
        cfmakeraw(&tio);
        cfsetispeed(&tio, B115200);
        cfsetospeed(&tio, B115200);
        tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
    }
    // Non-blocking master so read_exact and send never hang on read or write; they wait in poll
    // instead.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!options_.link.empty()) {
        std::error_code ec;
        // Only an existing symlink is replaced; any other file at that path makes create_symlink
        // fail and open return false.
        if (fs::is_symlink(options_.link, ec)) fs::remove(options_.link, ec);
        fs::create_symlink(device_, options_.link, ec);
        if (ec) {
            error = options_.link + ": " + ec.message();
            return false;
        }
    }
    std::error_code ec;
    // A failure here is ignored; writes into the folder later fail silently instead.
    fs::create_directories(options_.folder, ec);
    // Time base for the elapsed time reported in diagnose answers.
    started_ = now();
    return true;
}

void ModuleEmulator::pace_incoming(std::size_t n) {
    if (!options_.line_rate) return;
    // Ten bit times per byte (start, eight data, stop): 1152 bytes at 115200 add 0.1 s. Taking the
    // max with now lets back-to-back chunks queue up rather than overlap.
    rx_done_ = std::max(rx_done_, now()) + static_cast<double>(n) * 10.0 / rate_;
}

ModuleEmulator::Read ModuleEmulator::read_exact(std::string& out, std::size_t n, double time_limit) {
    // A negative time_limit means no limit, and end is then unused.
    const double end = time_limit < 0 ? 0 : now() + time_limit;
    while (pending_.size() < n) {
        if (stop_requested || stopping_ || disconnected_) return Read::closed;
        // Polling in slices of at most 0.2 s lets stop and disconnect be noticed while waiting.
        double wait = 0.2;
        if (time_limit >= 0) {
            wait = std::min(wait, end - now());
            if (wait <= 0) return Read::timeout;
        }
        pollfd p{master_, POLLIN, 0};
        // Splits the wait into seconds and nanoseconds, e.g. 0.15 gives {0, 150000000}.
        timespec ts{static_cast<time_t>(wait), static_cast<long>((wait - static_cast<time_t>(wait)) * 1e9)};
        const int rc = ppoll(&p, 1, &ts, nullptr);
        // Timeout or interrupted call: loop to re-check the flags and the deadline.
        if (rc <= 0) continue;
        if (p.revents & POLLIN) {
            char buffer[65536];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0) {
                pending_.append(buffer, static_cast<std::size_t>(got));
                pace_incoming(static_cast<std::size_t>(got));
                continue;
            }
        }
        // With no process holding the slave open, the master reports a hangup, which reaches run
        // as Read::closed.
        if (p.revents & (POLLHUP | POLLERR)) return Read::closed;
    }
    // Bytes beyond n stay in pending_ for the next call.
    out = pending_.substr(0, n);
    pending_.erase(0, n);
    // Holds the caller back until the paced arrival of everything read so far, as a UART would
    // deliver it.
    if (options_.line_rate) sleep_until(rx_done_);
    return Read::ok;
}

void ModuleEmulator::send(const std::string& bytes) {
    // Delays by the transmit time of the whole buffer before writing, e.g. 11520 bytes at 115200
    // wait 1 s.
    if (options_.line_rate) sleep_until(now() + static_cast<double>(bytes.size()) * 10.0 / rate_);
    std::string_view rest = bytes;
    const double end = now() + 5.0;
    // Gives up after 5 s; anything still unwritten is dropped without notice.
    while (!rest.empty() && now() < end) {
        const ssize_t n = ::write(master_, rest.data(), rest.size());
        if (n > 0) {
            rest.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        // A hard write error ends the send silently; EAGAIN and EINTR wait up to 50 ms for room.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        pollfd p{master_, POLLOUT, 0};
        poll(&p, 1, 50);
        if (p.revents & (POLLHUP | POLLERR)) return;
    }
}

void ModuleEmulator::acknowledge() {
    // A USB serial adapter holds what it received up to its latency timer
    // before passing it on; the acknowledgement is what waits for it.
    if (options_.ack_latency > 0) sleep_until(now() + options_.ack_latency);
    send(std::string(1, '\x06'));
}

void ModuleEmulator::reply(std::uint8_t echo, const std::string& body) {
    std::string r(1, static_cast<char>(echo));
    r += body;
    // Pads with zero bytes, or truncates, so every reply has exactly reply_length bytes, echo
    // included.
    r.resize(reply_length, '\0');
    send(r);
}

void ModuleEmulator::next_step(const std::string& what) {
    // Faults are keyed to step_, so each unit that calls this shifts the step numbers of
    // everything after it.
    ++step_;
    if (options_.verbose) log_ << "step " << step_ << ": " << what << std::endl;
}

bool ModuleEmulator::take_fault(FaultKind kind) {
    const auto it = std::find_if(options_.faults.begin(), options_.faults.end(),
                                 [&](const Fault& f) { return f.kind == kind && f.step == step_; });
    if (it == options_.faults.end()) return false;
    // Only the first match is removed, so each configured fault fires once, while faults of
    // different kinds at the same step can all fire.
    options_.faults.erase(it);
    log_ << "fault " << fault_names[static_cast<int>(kind)] << " at step " << step_ << std::endl;
    return true;
}

void ModuleEmulator::hang_up() {
    log_ << "disconnect" << std::endl;
    ::close(master_);
    // Marked closed so the destructor does not close it again; disconnected_ ends run and every
    // pending read_exact.
    master_ = -1;
    disconnected_ = true;
    if (!options_.link.empty()) {
        std::error_code ec;
        // The link is removed so the program can no longer reach the device through it.
        if (fs::is_symlink(options_.link, ec)) fs::remove(options_.link, ec);
    }
}

void ModuleEmulator::swallow() {
    // After a fault in the middle of an exchange the program gives up and closes
    // the port; what it still sends until then is no command.
    std::string ignored;
    while (read_exact(ignored, 1, 1.0) == Read::ok) pending_.clear();
}

void ModuleEmulator::reset_line() {
    pending_.clear();
    // Back to the base rate so a new session does not inherit the rate of an upload that was cut
    // off.
    rate_ = base_rate;
    rx_done_ = 0;
}

bool ModuleEmulator::rate_matches() const {
    const int line = terminal_rate(master_);
    // A rate that cannot be read is treated as a match.
    if (line <= 0) return true;
    const double ratio = static_cast<double>(line) / rate_;
    return ratio > 0.97 && ratio < 1.03;
}

int ModuleEmulator::run() {
    bool line_open = false;
    while (!stop_requested && !stopping_ && !disconnected_) {
        std::string b;
        // The short limit keeps the loop re-checking the stop flags.
        const Read r = read_exact(b, 1, 0.2);
        if (r == Read::closed) {
            // The program closed the port: whatever was under way is over.
            if (line_open) log_ << "port closed" << std::endl;
            // On close all buffered input and pacing is reset, and the loop idles 10 ms per pass
            // until the program reopens the port.
            line_open = false;
            reset_line();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        line_open = true;
        // Bytes other than frame_start are dropped one by one until a frame begins.
        if (r != Read::ok || static_cast<std::uint8_t>(b[0]) != frame_start) continue;
        std::string rest;
        // The frame's remaining three bytes (code and two arguments) must follow within 1 s or the
        // frame is dropped.
        if (read_exact(rest, 3, 1.0) != Read::ok) continue;
        serve_frame(b + rest);
    }
    return 0;
}

void ModuleEmulator::serve_frame(const std::string& frame) {
    const auto code = static_cast<std::uint8_t>(frame[1]);
    const auto first = static_cast<std::uint8_t>(frame[2]);
    const auto second = static_cast<std::uint8_t>(frame[3]);
    char what[48];
    std::snprintf(what, sizeof what, "command 0x%02X %u %u", code, first, second);
    next_step(what);
    // At most one of these three faults acts per frame, checked in this order.
    if (take_fault(FaultKind::disconnect)) return hang_up();
    if (take_fault(FaultKind::lost_reply)) return;
    // Flips the top bit of the echo, e.g. code 0x12 is answered with 0x92.
    if (take_fault(FaultKind::wrong_echo)) return reply(static_cast<std::uint8_t>(code ^ 0x80));
    switch (code) {
    case command::identify: return identify();
    case command::diagnose: return send(diagnose_answer(now() - started_, first, options_.diagnose_file));
    case command::configuration_blocks: return receive_configuration_blocks();
    case command::remote_mode:
        log_ << "remote mode " << (first ? "on" : "off") << std::endl;
        return reply(code);
    case command::switch_function:
        log_ << "function " << static_cast<int>(first) << (second ? " on" : " off") << std::endl;
        return reply(code);
    case command::receive_file: return receive_file();
    case command::send_file: return send_file();
    case command::install_firmware: return install_firmware();
    default: log_ << "unknown command " << static_cast<int>(code) << std::endl;
    }
}

void ModuleEmulator::identify() {
    std::string version = options_.firmware_version;
    // Pads or cuts to six characters: "V2.0" becomes "V2.0  ".
    version.resize(6, ' ');
    reply(command::identify, std::string(module_name) + " " + version);
}

void ModuleEmulator::receive_configuration_blocks() {
    reply(command::configuration_blocks);
    std::string image;
    // Five 512-byte blocks, 2560 bytes in all, each its own step.
    for (int block = 1; block <= 5; ++block) {
        next_step("configuration block " + std::to_string(block));
        std::string data;
        if (take_fault(FaultKind::stalled_block)) return swallow();
        if (read_exact(data, 512, 2.0) != Read::ok) return;
        if (take_fault(FaultKind::disconnect)) return hang_up();
        // Corruption flips only the first byte and the block is still acknowledged, so the damage
        // shows only in the stored file.
        if (take_fault(FaultKind::corrupted_data)) data[0] = static_cast<char>(data[0] ^ 0xFF);
        image += data;
        if (take_fault(FaultKind::lost_reply)) return swallow();
        if (take_fault(FaultKind::wrong_echo)) return reply(command::configuration_blocks ^ 0x80);
        reply(command::configuration_blocks);
    }
    // Reached only when all five blocks arrived; an early return leaves the previous config.cfg
    // unchanged.
    const fs::path config = fs::path(options_.folder) / "config.cfg";
    remove_unless_regular(config.string());  // a link there is replaced, never written through
    std::ofstream(config, std::ios::binary) << image;
    log_ << "received configuration in blocks (" << image.size() << " bytes)" << std::endl;
}

bool ModuleEmulator::valid_name(const std::string& name) const {
    // Rejects ".", ".." and any separator, so the name cannot point outside options_.folder.
    return !name.empty() && name.size() <= static_cast<std::size_t>(max_file_name_length) && name != "." &&
           name != ".." && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

void ModuleEmulator::receive_file() {
    reply(command::receive_file);
    next_step("upload header");
    std::string raw;
    if (read_exact(raw, header_length, 2.0) != Read::ok) return;
    if (take_fault(FaultKind::disconnect)) return hang_up();
    if (take_fault(FaultKind::lost_reply)) return swallow();
    const FileHeader header = parse_header(raw);
    if (!valid_name(header.name) || header.length > max_upload) {
        log_ << "refused upload header (name '" << header.name << "', " << header.length << " bytes)" << std::endl;
        // A refused header gets no acknowledgement; the rest of the exchange is discarded.
        return swallow();
    }
    acknowledge();
    // The new rate takes effect only after the header's acknowledgement is sent at the old rate.
    if (header.speed_code != base_speed_code) {
        const int rate = rate_for_speed_code(header.speed_code);
        if (rate == 0) log_ << "unknown speed code " << static_cast<int>(header.speed_code) << std::endl;
        else rate_ = rate;
    }
    const fs::path target = fs::path(options_.folder) / header.name;
    // Data goes to a hidden part file and is renamed onto the target only when complete, so a
    // broken upload leaves any earlier file intact.
    const fs::path part = fs::path(options_.folder) / ("." + header.name + ".part");
    remove_unless_regular(part.string());  // the rename below replaces a link at target
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    // Block size depends on the firmware version, so install_firmware can change it. With 4096 a
    // 10000-byte file arrives as 4096, 4096 and 1808.
    const std::uint32_t block_size = static_cast<std::uint32_t>(upload_block_size(options_.firmware_version));
    std::uint32_t remaining = header.length;
    bool mismatch_logged = false;
    // Every exit before completion removes the part file and restores the base rate.
    const auto abandon = [&] {
        out.close();
        std::error_code ec;
        fs::remove(part, ec);
        rate_ = base_rate;
    };
    for (std::uint32_t index = 1; remaining > 0; ++index) {
        const std::uint32_t n = std::min(block_size, remaining);
        next_step("upload block " + std::to_string(index) + " (" + std::to_string(n) + " bytes)");
        if (take_fault(FaultKind::stalled_block)) {
            abandon();
            return swallow();
        }
        std::string data;
        if (read_exact(data, n, 5.0) != Read::ok) {
            log_ << "upload of " << header.name << " broke off" << std::endl;
            return abandon();
        }
        if (take_fault(FaultKind::disconnect)) {
            abandon();
            return hang_up();
        }
        if (!rate_matches()) {
            // A UART at another rate than the sender's reads garbage.
            if (!mismatch_logged) log_ << "rate mismatch: line " << terminal_rate(master_) << ", module " << rate_ << std::endl;
            mismatch_logged = true;
            // XOR with 0x55 stands in for the garbage a mismatched UART would read; the block is
            // still stored and acknowledged.
            for (char& c : data) c = static_cast<char>(c ^ 0x55);
        }
        if (take_fault(FaultKind::corrupted_data)) data[0] = static_cast<char>(data[0] ^ 0xFF);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        remaining -= n;
        if (take_fault(FaultKind::lost_reply)) {
            abandon();
            return swallow();
        }
        acknowledge();
    }
    out.close();
    std::error_code ec;
    // A failed rename is ignored; the part file then remains and the log still reports success.
    fs::rename(part, target, ec);
    rate_ = base_rate;
    log_ << "received " << header.name << " (" << header.length << " bytes, speed code "
         << static_cast<int>(header.speed_code) << ")" << std::endl;
}

void ModuleEmulator::send_file() {
    reply(command::send_file);
    next_step("download header");
    std::string raw;
    if (read_exact(raw, header_length, 2.0) != Read::ok) return;
    if (take_fault(FaultKind::disconnect)) return hang_up();
    // Unlike an upload, a lost reply here is not followed by swallow; later bytes are parsed as
    // frames by run.
    if (take_fault(FaultKind::lost_reply)) return;
    const FileHeader header = parse_header(raw);
    const fs::path source = fs::path(options_.folder) / header.name;
    std::error_code ec;
    std::ifstream in;
    if (valid_name(header.name) && fs::is_regular_file(source, ec)) in.open(source, std::ios::binary);
    if (!in.is_open()) {
        log_ << "no file " << header.name << std::endl;
        // Five zero bytes, the size of the normal answer below with zero in every position.
        send(std::string(5, '\0'));
        return;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A module whose card lost or garbled the file answers with what it has.
    if (take_fault(FaultKind::short_file)) content.resize(content.size() / 2);
    if (take_fault(FaultKind::empty_file)) content.clear();
    if (take_fault(FaultKind::long_file)) content += std::string(16, '\x5A');
    if (take_fault(FaultKind::other_file))
        for (char& c : content) c = static_cast<char>(c ^ 0x5A);
    // Taken after the faults, so the announced length matches what is actually served.
    const auto length = static_cast<std::uint32_t>(content.size());
    std::string answer(1, '\x01');
    append_be32(answer, length);
    send(answer);
    if (download_start_byte(options_.firmware_version)) {
        std::string start;
        // The start byte's value is not checked; its absence within 2 s abandons the download.
        if (read_exact(start, 1, 2.0) != Read::ok) return;
    } else {
        // Without a start byte the old firmware gives the program time to
        // clear its input before the first block.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::uint32_t remaining = length;
    std::string block;
    for (std::uint32_t index = 1; remaining > 0; ++index) {
        const std::uint32_t n = std::min<std::uint32_t>(download_block, remaining);
        next_step("download block " + std::to_string(index) + " (" + std::to_string(n) + " bytes)");
        // Offset into content is length minus remaining, e.g. the second 512-byte block starts at
        // 512.
        block = content.substr(length - remaining, n);
        if (take_fault(FaultKind::disconnect)) return hang_up();
        if (take_fault(FaultKind::lost_reply)) return;
        // Sends half the block and stops, e.g. 256 of 512 bytes; a 1-byte block sends nothing.
        if (take_fault(FaultKind::stalled_block)) return send(block.substr(0, n / 2));
        if (take_fault(FaultKind::corrupted_data)) block[0] = static_cast<char>(block[0] ^ 0xFF);
        send(block);
        remaining -= n;
        std::string ack;
        // Any byte counts as the acknowledgement; none within 2 s ends the download without the
        // final log line.
        if (read_exact(ack, 1, 2.0) != Read::ok) return;
    }
    log_ << "sent " << header.name << " (" << length << " bytes)" << std::endl;
}

void ModuleEmulator::install_firmware() {
    const fs::path image = fs::path(options_.folder) / "firmware.tmp";
    std::ifstream in(image, std::ios::binary);
    char code[4] = {};
    // Fewer than four bytes in the file leaves the version unchanged, and no reply is sent either
    // way.
    if (!in.read(code, 4)) {
        log_ << "install: no firmware file" << std::endl;
        return;
    }
    // Bytes "160b" give "V1.60b"; the new version changes the upload block size and the download
    // start byte from then on.
    options_.firmware_version = std::string("V") + code[0] + "." + code[1] + code[2] + code[3];
    log_ << "firmware installed " << options_.firmware_version << std::endl;
}

}  // namespace orbelle::emulator
