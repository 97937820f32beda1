/*
 * Sends a project's sounds to the module through a cable session. send_sounds fetches the module's
 * current sound table, estimates the transfer time and may ask before a long one, then hands a
 * CableSoundTarget to write_sounds. The write-out calls the target's write_raw_file and
 * write_table. Each writes a temp file and passes it to send, which removes the file, updates
 * overall progress and records the name. The target's send_failed_ and sent_ are read afterwards
 * by SendFailureFilter and the report. The session's overall_total and overall_remaining are set
 * before the write-out and zeroed after it.
 */
#include "core/cable/sound_transfer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/cable/cable_texts.h"
#include "core/cable/cable_ux_texts.h"
#include "core/ini/file_io.h"
#include "core/text/paths.h"

namespace orbelle::cable {

namespace fs = std::filesystem;

namespace {

// Passes everything on, but keeps the write-out from showing a second box for
// a send whose own failure message is out already.
class SendFailureFilter : public Interaction {
public:
    // Holds references only, so the target must outlive the filter; in send_sounds both are locals
    // of the same call.
    SendFailureFilter(Interaction& ui, const CableSoundTarget& target) : ui_(ui), target_(target) {}
    void status(const std::string& text) override { ui_.status(text); }
    void progress(int file_percent, int overall_percent) override { ui_.progress(file_percent, overall_percent); }
    Answer ask(const Question& question) override { return ui_.ask(question); }
    void show(const Message& message) override {
        // The flag is checked for each message, so once any send has failed, every later message
        // from the write-out is dropped, not only the one about that send.
        if (!target_.send_failed()) ui_.show(message);
    }
    void state(int code) override { ui_.state(code); }

private:
    Interaction& ui_;
    const CableSoundTarget& target_;
};

}  // namespace

CableSoundTarget::CableSoundTarget(CableSession& session, const Project& project, std::optional<std::string> old_table,
                                   std::string record_path)
    : session_(session), project_(project), old_table_(std::move(old_table)), record_path_(std::move(record_path)) {}

// With no record path there is no record; otherwise the file is read under a 1 MiB bound with
// OverLimit::refuse.
std::optional<std::string> CableSoundTarget::existing_record() {
    if (record_path_.empty()) return std::nullopt;
    return read_file_bounded(record_path_, 1u << 20, OverLimit::refuse);
}

void CableSoundTarget::replace_record(const std::optional<std::string>& text) {
    if (record_path_.empty()) return;
    std::error_code ec;
    // An empty optional deletes the record; errors from remove go into ec and are ignored.
    if (!text) {
        fs::remove(record_path_, ec);
        return;
    }
    // Missing folders are created first; the write's error text is discarded, so a failed record
    // write goes unreported.
    fs::create_directories(fs::path(record_path_).parent_path(), ec);
    std::string ignored;
    write_file_atomically(record_path_, *text, &ignored);
}

std::string cable_sound_record_path(const std::string& settings_file) {
    // The record sits in the settings file's folder, e.g. "dir/settings.ini" gives
    // "dir/module-sounds.txt".
    return (fs::path(settings_file).parent_path() / "module-sounds.txt").string();
}

TargetOutcome CableSoundTarget::send(const std::string& path) {
    const bool sent = session_.send_file(path);
    std::error_code ec;
    // The temp file is removed whether or not the send worked.
    fs::remove(path, ec);
    // Overall percent is capped at 99 and is hidden while overall_total is 0. For example, total
    // 1000 with 250 remaining gives (750 * 100) / 1000 = 75.
    session_.ui().progress(progress_hidden, static_cast<int>(session_.overall_total ? std::min<std::uint64_t>(
        99, (session_.overall_total - session_.overall_remaining) * 100ull / session_.overall_total) : progress_hidden));
    if (!sent) {
        // Set before returning, so SendFailureFilter drops the write-out's own box about this
        // failure.
        send_failed_ = true;
        return TargetError{0, session_.text(574)};
    }
    // Only the bare file name is kept; tell() in send_sounds matches these against the planned
    // names.
    sent_.push_back(file_part(path));
    session_.pause_seconds(0.1);
    return std::nullopt;
}

TargetOutcome CableSoundTarget::write_raw_file(int slot, const std::string& wav_path, int volume_percent,
                                               const std::function<void(std::uint32_t, std::uint32_t)>& progress,
                                               ConversionResult* result) {
    // The raw file is built in the session's temp folder under the slot's raw name, which is also
    // the name it is sent as.
    const std::string path = (fs::path(session_.temp_folder) / raw_file_name(slot)).string();
    *result = convert_wav_to_raw(wav_path, path, volume_percent, progress);
    // A conversion failure returns before anything is sent, carrying the converter's error number
    // and text.
    if (!result->ok) return TargetError{result->error_number, result->error};
    session_.ui().status(session_.text(581) + "'" + file_part(project_.sound(slot).file) + "'");
    return send(path);
}

TargetOutcome CableSoundTarget::write_table(const std::string& text) {
    const std::string path = (fs::path(session_.temp_folder) / sound_table_name).string();
    std::string error;
    // A failed temp write turns its description into an error number through
    // error_number_for_description.
    if (!write_file_atomically(path, text, &error)) return TargetError{error_number_for_description(error), error};
    return send(path);
}

std::string minutes_text(double minutes) {
    const double whole = std::floor(minutes);
    // Seconds are rounded, and a value that rounds to 60 carries into the minutes. For example,
    // 2.999 minutes gives 59.94 s, which rounds to 60 and yields "3:00"; 1.1 minutes gives "1:06".
    int seconds = static_cast<int>(std::lround((minutes - whole) * 60));
    int m = static_cast<int>(whole);
    if (seconds == 60) {
        ++m;
        seconds = 0;
    }
    return std::to_string(m) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

double transfer_minutes(std::uint64_t bytes, int baud) {
    // A rate of 0 or less falls back to base_rate. For example, 1,500,000 bytes at 268800 baud
    // gives 1500000 / 25000 / 60 = 1 minute; at 134400 baud it gives 2.
    return static_cast<double>(bytes) / 25000.0 / 60.0 * 268800.0 / (baud > 0 ? baud : base_rate);
}

bool send_sounds(CableSession& session, const Project& project, const std::string& project_folder,
                 const std::string& record_path, SoundSendReport* report) {
    // The module's table says which sounds it has; without one (507) every
    // sound goes. That is the normal first transfer: a status line, no box.
    const std::string old_path = (fs::path(session.temp_folder) / sound_table_name).string();
    std::optional<std::string> old_table;
    if (session.receive_file(old_path, true)) {
        std::string error;
        old_table = read_file_bounded(old_path, 1u << 20, OverLimit::refuse, &error);
    } else if (session.state_code() != 507) {
        return false;
    } else {
        session.ui().status(session.text(text_no_sound_table_yet));
    }
    std::error_code ec;
    // The fetched copy is needed only as text, so it is deleted. operation_failed is cleared so it
    // reflects only what follows.
    fs::remove(old_path, ec);
    session.operation_failed = false;

    CableSoundTarget target(session, project, old_table, record_path);
    const SoundWritePlan plan = plan_sound_write(project, target, project_folder);
    // Until a file went, every planned one counts as not sent.
    const auto tell = [&] {
        if (!report) return;
        report->sent = target.sent();
        std::vector<std::string> planned;
        // The planned names are each converted slot's raw name plus the table, which is always
        // planned. Any of them not found in sent goes into not_sent.
        for (int slot : plan.convert) planned.push_back(raw_file_name(slot));
        planned.push_back(sound_table_name);
        for (const std::string& name : planned)
            if (std::find(report->sent.begin(), report->sent.end(), name) == report->sent.end())
                report->not_sent.push_back(name);
    };
    const std::uint64_t bytes = plan.convert_bytes;
    if (bytes > 0) {
        // The byte total is clamped to 32 bits for the session's counters.
        session.overall_total = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
        session.overall_remaining = session.overall_total;
        const double minutes = transfer_minutes(bytes, session.baud);
        const std::string estimate = minutes_text(minutes) + session.text(589);
        session.ui().status(session.status_text + "\r\n" + session.text(588) + estimate);
        // An estimate over 10 minutes needs a yes. Any other answer marks the operation failed,
        // reports every planned file as not sent (none has gone yet) and returns false.
        if (minutes > 10) {
            const Question question{{}, session.text(590) + "\r\n" + estimate + "\r\n\r\n" + session.text(591),
                                    AskButtons::yes_no, MessageIcon::information};
            if (session.ui().ask(question) != Answer::yes) {
                session.operation_failed = true;
                tell();
                return false;
            }
        } else {
            session.pause_seconds(2.0);
        }
        session.ui().progress(progress_hidden, 0);
    }
    // The write-out talks through the filter, while the status and progress calls in this function
    // go straight to the session's interaction.
    SendFailureFilter ui(session.ui(), target);
    SoundWriteOptions options;
    options.project_folder = project_folder;
    options.decimal_separator = session.decimal_separator;
    options.cancel_requested = session.cancel_requested;
    const SoundWriteResult result = write_sounds(project, target, options, ui, [&session](int id) -> const std::string& {
        return session.text(id);
    });
    // The counters are zeroed whatever the result, so send's later overall progress stays hidden.
    session.overall_total = 0;
    session.overall_remaining = 0;
    session.ui().progress(progress_hidden, progress_hidden);
    // operation_failed follows the write-out's result, a cancel included, and the report keeps
    // that full result.
    session.operation_failed = !result.ok;
    if (report) report->result = result;
    tell();
    if (result.ok) session.ui().status(session.text(text_sounds_done));
    return result.ok;
}

}  // namespace orbelle::cable
