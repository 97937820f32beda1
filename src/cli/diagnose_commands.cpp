// Diagnose verbs: decoded records of a recorded file ("diagnose-file") and,
// over the data cable, of the live module ("diagnose").
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "cli/cable_interaction.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "core/cable/cable_session.h"
#include "core/cable/native_serial_link.h"
#include "core/diagnose/cable_diagnose_port.h"
#include "core/diagnose/live_diagnose.h"
#include "core/interaction.h"
#include "core/diagnose/diagnose_display.h"
#include "core/diagnose/diagnose_texts.h"
#include "core/diagnose/record_values.h"
#include "core/diagnose/recorded_file.h"

namespace orbelle::cli {

namespace dg = orbelle::diagnose;

namespace {

// Both verbs take the separator for printed numbers from here, so that records read from a file
// and records read live show numbers the same way.
char decimal_separator() { return shown_separator(); }

// Text number of the usage message printed when the value after --count is not a plain run of
// digits.
constexpr int text_count_whole_number = 1940;

// Strips every trailing colon and space, so that a label like "Battery: " becomes "Battery" and
// can be followed directly by "=".
std::string without_colon(std::string text) {
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
}

// A lamp that is hidden or absent on this module prints "-"; otherwise it prints "1" for lit and
// "0" for dark.
std::string on_off(const dg::Lamp& lamp) {
    if (!lamp.visible || !lamp.present) return "-";
    return lamp.lit ? "1" : "0";
}

// Drops every carriage return, so that only "\n" line ends reach stderr when a text carries
// "\r\n".
std::string plain(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}


}  // namespace

// One record as the window shows it, in a few labelled lines.
void print_record(std::ostream& out, std::int64_t r, const dg::DisplayState& s, char sep) {
    // The header line gives the record number and the time label that record_time_label derives
    // from that number.
    out << tx(dg::text_record) << r << " (" << dg::record_time_label(r, sep) << ")\n";
    out << "  " << tx(220) << ":";
    // Hidden channel boxes and boxes with an empty value are skipped. The box at
    // channel1_second_box is labelled "1b"; every other box is labelled with its index plus one.
    for (int k = 0; k < dg::channel_boxes; ++k) {
        const dg::ChannelBox& box = s.channels[static_cast<std::size_t>(k)];
        if (!box.visible || box.value.empty()) continue;
        out << " #" << (k == dg::channel1_second_box ? std::string("1b") : std::to_string(k + 1)) << "=" << box.value;
        // Only the unit "ms" gets a space before it, as in "#3=120 ms"; any other unit is written
        // straight after the value.
        if (!box.unit.empty()) out << (box.unit == "ms" ? " " : "") << box.unit;
    }
    out << "\n  " << tx(221) << ":";
    // Every analog slot prints, even an empty one, which shows as "-", so the column positions
    // stay fixed.
    for (const std::string& a : s.analog) out << " " << (a.empty() ? "-" : a);
    // The first input lamp is labelled with text 19 and is always printed. The other lamps are
    // printed only when visible, each written as its own label followed directly by 1, 0 or -.
    out << "\n  " << tx(222) << ": " << tx(19) << "=" << on_off(s.inputs[0]);
    for (int k = 1; k < dg::input_lamps; ++k) {
        const dg::Lamp& lamp = s.inputs[static_cast<std::size_t>(k)];
        if (lamp.visible) out << " " << lamp.label << on_off(lamp);
    }
    // Outputs by number, each on or off ("-": not on this module).
    out << "\n  " << tx(223) << ":";
    for (std::size_t k = 0; k < s.outputs.size(); ++k) {
        const dg::Lamp& lamp = s.outputs[k];
        // Outputs are numbered from 1. A visible, present output prints text 1732 when lit and
        // text 1733 when dark.
        out << " " << k + 1 << "=" << (!lamp.visible || !lamp.present ? std::string("-") : tx(lamp.lit ? 1732 : 1733));
    }
    // One summary line of pairs. The labels come from the texts with their trailing colons
    // stripped, and two-part values such as current and speed are joined with "/".
    out << "\n  " << without_colon(tx(227)) << "=" << s.battery << " " << without_colon(tx(229)) << "=" << s.trimmer << " "
        << without_colon(tx(232)) << "=" << s.current << "/" << s.twb3_current << " " << without_colon(tx(231)) << "="
        << s.volume << " " << without_colon(tx(228)) << "=" << s.speed << "/" << s.speed2 << " Tab-Pos=" << s.stage_position
        << " (" << s.speed_row1 << "/" << s.speed_row2 << ") Sound=" << s.sounds[0] << "/" << s.sounds[1] << "/"
        << s.sounds[2] << "/" << s.sounds[3] << " Hyst=" << s.hysteresis << " FW=" << s.firmware << "\n";
}

int diagnose_file(const Args& args) {
    bool csv = false;
    std::string path;
    // --csv may stand anywhere among the arguments. An unknown "--" option gets its own message; a
    // second path gives the plain usage text.
    for (const std::string& a : args) {
        if (a == "--csv") {
            csv = true;
        } else if (a.rfind("--", 0) == 0 || !path.empty()) {
            return usage_error("diagnose-file diagnose.dat [--csv]", a.rfind("--", 0) == 0 ? unknown_option(a) : "");
        } else {
            path = a;
        }
    }
    if (path.empty()) return usage_error("diagnose-file diagnose.dat [--csv]");
    dg::RecordedFile file;
    // Each file problem is mapped to its own reason text, and any problem not listed falls back to
    // "unreadable".
    if (!file.open(path)) {
        int reason = dg::text_unreadable;
        if (file.problem() == dg::FileProblem::not_found) reason = dg::text_not_found;
        else if (file.problem() == dg::FileProblem::is_folder) reason = dg::text_is_folder;
        else if (file.problem() == dg::FileProblem::no_permission) reason = dg::text_no_permission;
        std::cerr << "orbelle-cli: " << tx(dg::text_file_unreadable) << path << " (" << tx(reason) << ")\n";
        return 1;
    }
    // A trailing partial record and an empty file are only warned about. An empty file still exits
    // 0 and prints nothing.
    if (!file.whole_records()) std::cerr << "orbelle-cli: " << path << ": " << tx(dg::text_partial_record) << "\n";
    if (file.record_count() == 0) std::cerr << "orbelle-cli: " << path << ": " << tx(dg::text_no_records) << "\n";
    if (csv) {
        if (!dg::export_csv(file, std::cout)) {
            std::cerr << "orbelle-cli: " << tx(dg::text_file_unreadable) << path << "\n";
            return 1;
        }
        return 0;
    }
    const char sep = decimal_separator();
    // The state lives outside the loop, so each show_frame call starts from what the previous
    // record left in it.
    dg::DisplayState state;
    dg::Record record{};
    // Records are numbered from 1 through record_count inclusive.
    for (std::int64_t r = 1; r <= file.record_count(); ++r) {
        if (!file.read(r, record)) {
            std::cerr << "orbelle-cli: " << tx(dg::text_file_unreadable) << path << "\n";
            return 1;
        }
        bool read_request = true;  // a record shows its multiswitch data
        dg::show_frame(state, dg::DiagnoseFrame::from_record(record), {sep, false}, read_request);
        print_record(std::cout, r, state, sep);
        // The verb stops with 1 as soon as stdout fails, for example when the reader of a pipe has
        // gone.
        if (!std::cout) return 1;
    }
    return 0;
}

}  // namespace orbelle::cli

namespace orbelle::cli {

int diagnose_live(const Args& args) {
    const char* synopsis = "diagnose [--port DEV] [--count N] [--csv]";
    std::string port;
    // Ten records are shown when --count is not given.
    long count = 10;
    bool csv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--csv") {
            csv = true;
        } else if ((a == "--port" || a == "--count") && i + 1 < args.size()) {
            const std::string& value = args[++i];
            if (a == "--port") {
                port = value;
            } else {
                // Only 1 to 9 digits are accepted, so std::stol cannot overflow. "0" is accepted:
                // the module is still opened and then finished without showing a record.
                if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
                    return usage_error(synopsis, tx(text_count_whole_number));
                }
                count = std::stol(value);
            }
        } else {
            return usage_error(synopsis, a.rfind("--", 0) == 0 && a != "--port" && a != "--count" ? unknown_option(a) : "");
        }
    }
    CliCableInteraction ui;
    cable::NativeSerialLink link;
    cable::CableSession session(link, ui, text_lookup(texts()));
    // The session has told why when the port or the module failed: one message per failure.
    if (!open_module(session, ui, port)) return 1;
    // On failure, whatever message this gives comes from the diagnose port; nothing more is
    // printed here.
    dg::CableDiagnosePort diagnose_port(session, session.port);
    if (!diagnose_port.open()) return 1;
    dg::LiveDiagnose live(diagnose_port);
    const char sep = decimal_separator();
    // The start time, taken before the first request, is the zero point of the CSV time column.
    const auto start = std::chrono::steady_clock::now();
    dg::DisplayState state;
    if (csv) std::cout << dg::csv_header() << "\n";
    long shown = 0;
    // Every cycle that brings a record counts; lost ones are recovered and retried.
    while (shown < count) {
        const auto cycle_start = std::chrono::steady_clock::now();
        // A cycle can end with a failure, with a record to show, or with neither; only cycles that
        // show a record count toward --count.
        const dg::CycleResult result = live.run_cycle(false);
        if (result.failure_text != 0) {
            std::cerr << "orbelle-cli: " << plain(tx(dg::text_link_disturbed)) << " " << plain(tx(result.failure_text)) << "\n";
            return 1;
        }
        if (result.show) {
            ++shown;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (csv) {
                std::string line = dg::csv_line(shown, dg::record_values(result.frame));
                // The time column is the time since the first request.
                const std::size_t a = line.find(','), b = line.find(',', a + 1);
                char t[32];
                std::snprintf(t, sizeof t, "%.1f", seconds);
                line.replace(a + 1, b - a - 1, t);
                std::cout << line << "\n";
            } else {
                bool read_request = true;
                dg::show_frame(state, result.frame, {sep, false}, read_request);
                print_record(std::cout, shown, state, sep);
            }
            // Flushed for each record, so a pipe sees each record as soon as it arrives.
            std::cout.flush();
        }
        // The module is asked ten times a second, as the window does.
        std::this_thread::sleep_until(cycle_start + std::chrono::milliseconds(100));
    }
    // Reached only after all N records were shown.
    live.finish();
    return 0;
}

}  // namespace orbelle::cli
