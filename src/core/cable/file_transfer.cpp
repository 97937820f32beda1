// send_file and receive_file: one file over the cable with its header, its
// blocks and their acknowledgements, and the long failure message.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/cable/cable_session.h"
#include "core/cable/cable_texts.h"
#include "core/ini/file_io.h"
#include "core/text/paths.h"

namespace orbelle::cable {

namespace fs = std::filesystem;

// The bookkeeping of one transfer, shown in its failure message.
struct TransferRun {
    // The session whose private link and ui the failure message uses, by friendship.
    CableSession& s;
    std::string name;
    std::uint32_t length = 0;
    std::uint32_t remaining = 0;
    int block = 0;
    // t0 is set when the header has been written, t1 when its answer arrived, t2 before the data
    // phase, and t3 at the last block. A zero value means that point was not reached.
    double t0 = 0, t1 = 0, t2 = 0, t3 = 0;

    // Times are relative to t0: with t0 10.0 and t 10.25 the result is "0.250000". A zero t prints
    // zeros instead of a negative offset.
    static std::string seconds(double t0, double t) {
        if (t == 0) return "0.000000";
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.6f", t - t0);
        return buffer;
    }

    // Everything a failure leaves: the rate back at 115200, bars hidden, the message.
    void fail(int error_number, const std::string& description) {
        // The rate is restored only while the link is still usable.
        if (s.link_.is_open() && !s.link_.lost()) s.link_.set_baud_rate(base_rate);
        s.operation_failed = true;
        s.ui_.progress(progress_hidden, progress_hidden);
        int number = error_number;
        std::string cause = description;
        // A lost link with no specific error number is reported as error_port_lost.
        if (s.link_.lost() && number == 0) {
            number = error_port_lost;
            cause = serial_error_text(error_port_lost);
        }
        const std::string nl = "\r\n";
        // The message shows text 574, the file name, then state, number, cause, length/remaining
        // (block/received count) and the three times.
        std::string m = s.text(574) + nl + nl + s.text(0) + ": " + name + nl + nl;
        m += text_or(s.texts(), text_error_state, "State: ") + std::to_string(s.state_code()) + nl;
        m += text_or(s.texts(), text_error_number, "Error: ") + std::to_string(number) + nl;
        m += cause + nl;
        m += text_or(s.texts(), text_error_data, "Data: ") + std::to_string(length) + " / " + std::to_string(remaining) + " (" + std::to_string(block) +
             " / " + std::to_string(s.received_count) + ")" + nl;
        m += "T1: " + seconds(t0, t1) + nl + "T2: " + seconds(t0, t2) + nl + "T3: " + seconds(t0, t3);
        s.ui_.show(Message{{}, m, MessageIcon::error});
        s.ui_.status({});
    }

    void fail(const CableError& e) { fail(e.number, e.description); }
};

namespace {

// A total of 0 counts as complete; 768 of 2048 gives 37. The 64-bit product cannot overflow for
// 32-bit lengths.
int percent(std::uint64_t done, std::uint64_t total) {
    return total == 0 ? 100 : static_cast<int>(done * 100 / total);
}

// Sets the no-reply or wrong-echo state and returns false. The caller then throws an empty
// CableError, so the state code is what tells the cause.
bool reply_ok(CableSession& s, std::uint8_t code, int no_reply_state, int wrong_echo_state) {
    const std::string reply = s.rs232_in(reply_length, 1.0);
    if (reply == timeout_marker) {
        s.set_state(no_reply_state);
        return false;
    }
    if (static_cast<std::uint8_t>(reply[0]) != code) {
        s.set_state(wrong_echo_state);
        return false;
    }
    return true;
}

}  // namespace

// The sequence is: command and echo, header and one-byte acknowledgement, a rate change for sound
// files, then blocks each waiting for an acknowledgement, and finally back to base_rate. Any
// CableError ends in run.fail.
bool CableSession::send_file(const std::string& path) {
    TransferRun run{*this, file_part(path)};
    set_state(400);
    operation_failed = false;
    // Overall progress is shown only when a multi-file total was set.
    int overall = overall_total > 0 ? percent(overall_total - overall_remaining, overall_total) : progress_hidden;
    ui_.progress(0, overall);
    pause_seconds(0.05);
    discard_input();
    try {
        std::error_code ec;
        // Looked at first: opening a pipe would wait for ever.
        const auto size = fs::file_size(path, ec);
        std::ifstream in;
        if (!ec) in.open(path, std::ios::binary);
        // Error 53 covers a file that is missing or unreadable.
        if (!in || ec) throw CableError{53, path + ": " + (ec ? ec.message() : std::string("cannot be read"))};
        if (size > 0xFFFFFFFFu) throw CableError{75, path + ": too large"};
        run.length = static_cast<std::uint32_t>(size);
        run.remaining = run.length;

        set_state(402);
        write_frame(command::receive_file);
        if (!reply_ok(*this, command::receive_file, 403, 404)) throw CableError{};
        pause_seconds(0.05);
        set_state(405);
        const bool sound = is_sound_file(run.name);
        // Sound files announce the speed code of baud and switch to it after the header is
        // acknowledged. Other files stay at the base speed.
        const auto header = upload_header(run.name, run.length, sound ? speed_code_for(baud) : base_speed_code);
        if (!header) throw CableError{75, text(text_name_too_long) + run.name};

        discard_input();
        link_.write(*header);
        run.t0 = link_.now();
        const std::string ack = rs232_in(1, 1.0);
        run.t1 = link_.now();
        if (ack == timeout_marker) {
            set_state(406);
            throw CableError{};
        }
        pause_seconds(0.1);
        set_state(408);
        // A failing rate change throws CableError and ends in the failure message.
        if (sound) SetBaudRate(baud);
        run.t2 = link_.now();
        pause_seconds(0.1);
        discard_input();

        const int block_size = upload_block_size(firmware_version);
        std::string block;
        last_data_phase = {link_.now(), 0, run.length, link_.baud_rate()};
        while (run.remaining > 0) {
            // For example, with a block size of 512 and a length of 1300, the blocks are 512, 512
            // and 276.
            run.block = static_cast<int>(std::min<std::uint32_t>(block_size, run.remaining));
            run.remaining -= static_cast<std::uint32_t>(run.block);
            const int file_percent = percent(run.length - run.remaining, run.length);
            // Only sound files count toward overall progress, which is held at 99 or less during
            // the data phase.
            if (sound && overall_remaining != 0) {
                overall_remaining -= std::min<std::uint32_t>(overall_remaining, static_cast<std::uint32_t>(run.block));
                overall = std::min(99, percent(overall_total - overall_remaining, overall_total));
            }
            ui_.progress(file_percent, overall);
            block.resize(static_cast<std::size_t>(run.block));
            if (!in.read(block.data(), run.block)) throw CableError{75, path + ": read error"};
            discard_input();
            // A write failure on a lost link is not thrown here. The acknowledgement then times
            // out with state 409, and fail reports error_port_lost.
            if (!link_.write(block) && !link_.lost()) throw CableError{error_port_lost, serial_error_text(error_port_lost)};
            const std::string block_ack = block_acknowledgement(3.0);
            run.t3 = link_.now();
            if (block_ack == timeout_marker) {
                set_state(409);
                throw CableError{};
            }
        }
        last_data_phase.end = link_.now();
        // The rate returns to base_rate once all blocks are acknowledged.
        SetBaudRate(base_rate);
        pause_seconds(0.2);
        return true;
    } catch (const CableError& e) {
        run.fail(e);
        return false;
    }
}

bool CableSession::receive_file(const std::string& path, bool missing_is_normal) {
    TransferRun run{*this, file_part(path)};
    set_state(500);
    operation_failed = false;
    std::ofstream out;
    bool created = false;
    try {
        // With no rate chosen yet, base_rate is set directly and then again through SetBaudRate,
        // which throws if it fails.
        if (baud == 0) {
            link_.set_baud_rate(base_rate);
            baud = base_rate;
            SetBaudRate(base_rate);
        }
        std::error_code ec;
        // A stale file from an earlier download is removed before asking.
        if (fs::exists(path, ec)) fs::remove(path, ec);
        discard_input();
        set_state(502);
        write_frame(command::send_file);
        if (!reply_ok(*this, command::send_file, 503, 504)) throw CableError{};

        set_state(505);
        const auto header = download_header(run.name);
        if (!header) throw CableError{75, text(text_name_too_long) + run.name};
        discard_input();
        link_.write(*header);
        run.t0 = link_.now();
        // A first byte of 0x01 means the file exists, and the next four bytes give its length
        // big-endian: 01 00 00 04 00 gives 1024.
        const std::string answer = rs232_in(5, 1.0);
        run.t1 = link_.now();
        if (answer == timeout_marker) {
            set_state(506);
            throw CableError{};
        }
        if (static_cast<std::uint8_t>(answer[0]) != 0x01) {
            // State 507 means the module has no such file; missing_is_normal turns it into a quiet
            // return.
            set_state(507);
            throw CableError{};
        }
        run.length = read_be32(std::string_view(answer).substr(1, 4));
        run.remaining = run.length;
        set_state(508);
        // An oversized length is refused before any file is created.
        if (run.length > max_download_length)
            throw CableError{75, text(text_download_too_long) + std::to_string(run.length)};
        discard_input();
        run.t2 = link_.now();
        // A link where the file goes is replaced, never written through.
        remove_unless_regular(path);
        out.open(path, std::ios::binary | std::ios::trunc);
        if (!out) throw CableError{75, path + ": cannot be written"};
        created = true;
        // Some firmware versions start sending only after a zero byte.
        if (download_start_byte(firmware_version)) {
            pause_seconds(0.1);
            link_.write(std::string(1, '\0'));
        }
        ui_.progress(0, progress_hidden);
        while (run.remaining > 0) {
            run.block = static_cast<int>(std::min<std::uint32_t>(download_block, run.remaining));
            run.t3 = link_.now();
            // Each block may take 2 s.
            const std::string data = rs232_in(run.block, 2.0);
            if (data == timeout_marker) {
                set_state(509);
                throw CableError{};
            }
            // The module waits for the acknowledgement after each block: bytes
            // beyond the block are noise and must not make the file longer
            // than announced.
            out.write(data.data(), static_cast<std::streamsize>(run.block));
            if (!out) throw CableError{61, path + ": write error"};
            run.remaining -= static_cast<std::uint32_t>(run.block);
            ui_.progress(percent(run.length - run.remaining, run.length), progress_hidden);
            // Each stored block is acknowledged with 0x01.
            link_.write(std::string(1, '\x01'));
        }
        out.close();
        if (!out) throw CableError{61, path + ": write error"};
        SetBaudRate(base_rate);
        pause_seconds(0.1);
        ui_.progress(progress_hidden, progress_hidden);
        return true;
    } catch (const CableError& e) {
        // A half-received file would pass for the module's; it goes.
        if (out.is_open()) out.close();
        if (created) {
            std::error_code ec;
            fs::remove(path, ec);
        }
        // The quiet path has already removed the file. It restores the rate and still sets
        // operation_failed, but shows no message.
        if (missing_is_normal && state_code_ == 507) {
            // The module answered properly that it has no such file: no failure box.
            if (link_.is_open() && !link_.lost()) link_.set_baud_rate(base_rate);
            operation_failed = true;
            ui_.progress(progress_hidden, progress_hidden);
            return false;
        }
        run.fail(e);
        return false;
    }
}

}  // namespace orbelle::cable
