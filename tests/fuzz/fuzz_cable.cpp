// The module's replies as the cable code parses them: identification and
// firmware version text, command echoes, file headers and download lengths,
// block acknowledgements and live diagnose records. A fake link replays the
// fuzz bytes as the module's answers on a virtual clock, so every time limit
// runs out at once.
//
// Input: byte 0 picks the operation; then chunks of [2-byte length, bytes],
// each handed out as the module's answer to the next write.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cable/cable_operations.h"
#include "core/cable/cable_session.h"
#include "core/cable/link_recovery.h"
#include "core/cable/protocol.h"
#include "core/diagnose/cable_diagnose_port.h"
#include "core/diagnose/diagnose_display.h"
#include "core/diagnose/live_diagnose.h"
#include "core/interaction.h"
#include "fuzz_temp_file.h"

namespace {

using namespace orbelle;

class ReplayLink : public cable::SerialLink {
public:
    // Splits the script into chunks, each a 2-byte little-endian length and then the bytes. A
    // length past the end is cut to the bytes left. For example, 05 00 'a' 'b' gives one answer
    // "ab". A single trailing byte fails the loop test and is dropped.
    explicit ReplayLink(std::string_view script) {
        while (script.size() >= 2) {
            const std::size_t n = std::min<std::size_t>(
                static_cast<std::uint8_t>(script[0]) | (static_cast<std::uint8_t>(script[1]) << 8), script.size() - 2);
            answers_.emplace_back(script.substr(2, n));
            script.remove_prefix(2 + n);
        }
    }
    const std::vector<std::string>& answers() const { return answers_; }

    bool open(const std::string& device, std::string& error) override {
        if (device.empty()) {
            error = "no device";
            return false;
        }
        device_ = device;
        open_ = true;
        return true;
    }
    void close() override {
        open_ = false;
        input_.clear();
    }
    bool is_open() const override { return open_; }
    std::string device() const override { return device_; }
    int set_baud_rate(int baud) override {
        if (!open_) return cable::error_port_not_open;
        baud_ = baud;
        return 0;
    }
    int baud_rate() const override { return open_ ? baud_ : 0; }
    bool write(std::string_view) override {
        if (!open_) return false;
        // Each write releases at most one answer, in script order. Once the answers run out,
        // writes still succeed but bring nothing, so readers wait until their time limits expire.
        if (next_ < answers_.size()) input_ += answers_[next_++];
        return true;
    }
    std::size_t bytes_waiting() override { return input_.size(); }
    // Hands over everything buffered and leaves the buffer empty for the next answer.
    std::string read_all() override { return std::exchange(input_, {}); }
    bool lost() const override { return false; }
    double now() const override { return clock_; }
    void wait_for_input(double seconds) override {
        // A wait with nothing buffered moves the clock on by at least a millisecond. A polling
        // loop that asks for a zero or negative wait therefore still reaches its deadline instead
        // of spinning.
        if (input_.empty()) clock_ += std::max(seconds, 1e-3);
    }
    // Negative pauses count as zero, so the clock never runs backwards.
    void pause(double seconds) override { clock_ += std::max(seconds, 0.0); }

private:
    std::vector<std::string> answers_;
    std::size_t next_ = 0;
    std::string input_;
    std::string device_;
    bool open_ = false;
    int baud_ = 115200;
    double clock_ = 0;
};

// Answers every text id with the same empty string. The string is static, so the returned
// reference stays valid after the call.
const TextLookup& no_texts() {
    static const TextLookup lookup = [](int) -> const std::string& {
        static const std::string empty;
        return empty;
    };
    return lookup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    if (size < 1) return 0;
    // Built once per process and reused by every run: the scratch folder and a 3000-byte upload
    // file of a single fill value.
    static const std::string folder = fuzz::scratch_folder();
    static const std::string upload = [] {
        const std::string path = fuzz::scratch_path("upload.raw");
        const std::vector<std::uint8_t> bytes(3000, 0x5A);
        fuzz::write_bytes(path, bytes.data(), bytes.size());
        return path;
    }();
    const std::string download = fuzz::scratch_path("download.cfg");
    std::error_code ec;
    // Removed first so the checks in case 0 see only what this run wrote. The error code absorbs
    // the failure when no file exists yet.
    fs::remove(download, ec);

    ReplayLink link(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    // Every answer also goes straight through the stand-alone parsers, whether or not the session
    // later asks for it.
    for (const std::string& answer : link.answers()) {
        (void)cable::parse_header(answer);
        (void)cable::module_version_code(answer);
        const std::string version = cable::firmware_version_of(answer);
        (void)cable::upload_block_size(version);
        (void)cable::download_start_byte(version);
        (void)cable::read_be32(answer);
    }

    FixedAnswers ui(Answer::yes);
    cable::CableSession session(link, ui, no_texts());
    session.temp_folder = folder;
    // The download limit that case 0 checks the written file size against.
    session.max_download_length = 4096;
    session.port = "fake";
    // Byte 0 picks one of six operations, and its higher bits choose again inside some of them.
    // For example, 21 gives operation 3, and 21 / 6 = 3 then indexes rate_table modulo its size.
    // In case 4, bit 0x40 turns on test mode.
    const int op = data[0] % 6;
    switch (op) {
        case 0:
            if (session.rs232_port_open() && session.receive_file(download)) {
                // A download holds what was announced, never more than the limit.
                if (fs::file_size(download, ec) > session.max_download_length || ec) std::abort();
            } else if (fs::exists(download, ec)) {
                std::abort();  // a failed download leaves no file
            }
            break;
        case 1:
            // With no port set, the search has only the two candidate names to try.
            session.port.clear();
            session.search_candidates = {"first", "second"};
            session.schnittstelle_suchen();
            break;
        case 2:
            if (session.rs232_port_open()) (void)cable::firmware_update(session, std::string("V150") + std::string(700, 'f'));
            break;
        case 3:
            session.baud = cable::rate_table[data[0] / 6 % cable::rate_table.size()].baud;
            if (session.rs232_port_open()) (void)session.send_file(upload);
            break;
        case 4: {
            diagnose::CableDiagnosePort port(session, "fake");
            if (!port.open()) break;
            diagnose::LiveDiagnose live(port);
            live.set_test_mode(data[0] & 0x40);
            diagnose::DisplayState state;
            // Runs at most twelve cycles and passes true on cycles 0, 3, 6 and 9. It stops at the
            // first cycle that reports a failure text, and finish runs either way.
            for (int i = 0; i < 12; ++i) {
                const diagnose::CycleResult r = live.run_cycle(i % 3 == 0);
                if (r.show) {
                    bool read_request = false;
                    diagnose::show_frame(state, r.frame, {}, read_request);
                }
                if (r.failure_text != 0) break;
            }
            live.finish();
            break;
        }
        case 5: {
            if (!session.rs232_port_open()) break;
            cable::LinkRecovery recovery(session);
            // Sends at most twelve remote-mode commands, passing the loop counter as the second
            // argument. It stops early once the recovery reports that it gave up.
            for (int i = 0; i < 12 && !recovery.gave_up(); ++i) (void)recovery.send(cable::command::remote_mode, i, 0);
            break;
        }
    }
    return 0;
}
