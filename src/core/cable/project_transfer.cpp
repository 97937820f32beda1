/*
 * Runs a project's cable transfer in three parts: the sound check, the configuration, then the
 * sounds. The check works on a copy of the project and may empty slots, and that copy is what gets
 * sent and is returned in checked_slots. Every stop goes through the stopped lambda, which reports
 * what went (the shared sent list) and what did not, and marks the session failed. A cancel is
 * checked only between parts, so a part that started is never cut off by a cancel.
 */
#include "core/cable/project_transfer.h"

#include <algorithm>

#include "core/cable/cable_operations.h"
#include "core/cable/cable_ux_texts.h"
#include "core/cable/sound_transfer.h"
#include "core/curves/project_stage_input.h"
#include "core/sounds/cancel_report.h"
#include "core/sounds/wav_check.h"
#include "core/sounds/write_report.h"

namespace orbelle::cable {
namespace {

constexpr StopReportTexts cable_report{1324, 1325, 1326};
constexpr int text_the_sounds = 1133;

}  // namespace

ProjectTransferResult transfer_project(CableSession& session, const Project& project,
                                       const ProjectTransferOptions& options) {
    ProjectTransferResult result;
    Project checked = project;
    const TextLookup text = [&session](int id) -> const std::string& { return session.text(id); };
    std::vector<std::string> sent;
    // Builds the stop report from the names collected in sent, shows it as status, sets
    // operation_failed and returns a copy of result.
    const auto stopped = [&](const std::vector<std::string>& not_sent, const std::string& reason) {
        result.stop_report = stop_report(sent, not_sent, reason, cable_report, text);
        session.ui().status(result.stop_report);
        session.operation_failed = true;
        return result;
    };
    // Between the parts: each part that went is whole on the module.
    const auto cancelled_before = [&](bool configuration_sent) {
        // Returns false while nothing is cancelled. Otherwise it sets cancelled and writes one
        // status line saying which parts did not go.
        if (!session.cancelled()) return false;
        result.cancelled = true;
        session.ui().status(text(text_transfer_cancelled) +
                            (configuration_sent ? std::string() : text(text_configuration_not_sent)) +
                            (options.sounds ? text(text_sounds_not_sent) : std::string()));
        return true;
    };

    if (options.sounds) {
        SoundCheckOptions check;
        // A size no card reaches, so the check never refuses on space.
        check.card_size = 1e300;  // the module's card is not known here
        check.decimal_separator = options.decimal_separator;
        check.project_folder = options.project_folder;
        check.report_missing = options.report_missing_sounds;
        check.stop_at_refusal = !options.skip_unusable_sounds;
        const SoundCheckResult sounds = check_sounds(checked, check, session.ui(), text);
        result.checked_slots = checked.sound_slots;
        result.sounds_checked = true;
        if (!sounds.ok) {
            // Without skipping, any refusal stops before anything is sent, and the refused names
            // become the reason.
            if (!options.skip_unusable_sounds) return stopped({}, joined_names(unaccepted_sound_lines(sounds, text)));
            result.left_out = unaccepted_slots(sounds);
            // One status line for each finding whose slot is left out.
            for (const SlotFinding& f : sounds.findings)
                if (std::find(result.left_out.begin(), result.left_out.end(), f.slot) != result.left_out.end())
                    session.ui().status(left_out_line(f, text));
        }
    }
    // These messages are shown but do not stop the transfer.
    for (const StageSoundMessage& m : missing_stage_sound_messages(checked, text))
        session.ui().show(Message{m.title, m.text, MessageIcon::error});
    result.field_resets = unused_stage_resets(checked);

    // A refusal here stops with empty lists, because the callback has already shown its own
    // message.
    if (options.before_sending && !options.before_sending()) return stopped({}, {});

    if (cancelled_before(false)) return result;
    // Changed sounds make the configuration alone refused; with the sounds included it goes.
    const bool refuse = options.sounds_changed && !options.sounds;
    const std::vector<std::string> configuration = {"config.cfg", "a_seq.cfg", "f_seq.cfg"};
    bool good = false;
    if (options.blocks) {
        good = send_configuration_blocks(session, checked, refuse);
        if (good) sent.push_back("config.cfg");
    } else {
        good = send_configuration_files(session, checked, refuse, &sent);
    }
    if (!good) {
        std::vector<std::string> rest;
        // In block mode the whole configuration counts as config.cfg. In file mode, if config.cfg
        // went and a_seq.cfg failed, rest holds a_seq.cfg, f_seq.cfg and, with sounds on, the
        // sounds text.
        for (const std::string& name : options.blocks ? std::vector<std::string>{"config.cfg"} : configuration)
            if (std::find(sent.begin(), sent.end(), name) == sent.end()) rest.push_back(name);
        if (options.sounds) rest.push_back(text(text_the_sounds));
        return stopped(rest, {});
    }
    if (options.sounds && cancelled_before(true)) return result;
    if (options.sounds) {
        SoundSendReport report;
        if (!send_sounds(session, checked, options.project_folder, options.record_path, &report)) {
            // A cancel without an error is reported as a cancel rather than a stop, so
            // operation_failed is not set here.
            if (report.result.cancelled && !report.result.error) {
                result.cancelled = true;
                session.ui().status(cancel_report_text(text, CancelledJob::cable_transfer,
                                                       report.result.converted.size(), report.result.not_done));
                return result;
            }
            sent.insert(sent.end(), report.sent.begin(), report.sent.end());
            // When no file names came back, the generic sounds text stands for everything that did
            // not go.
            if (report.not_sent.empty()) report.not_sent.push_back(text(text_the_sounds));
            return stopped(report.not_sent, {});
        }
    }
    result.ok = true;
    return result;
}

}  // namespace orbelle::cable
