// Cable verbs: identify, send, firmware, remote. They run the same exchanges
// as the window's cable commands; questions are answered by --yes (else "No").
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "cli/cable_interaction.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "core/cable/cable_operations.h"
#include "core/cable/cable_session.h"
#include "core/cable/cable_texts.h"
#include "core/cable/cable_ux_texts.h"
#include "core/cable/remote_functions.h"
#include "core/cable/link_recovery.h"
#include "core/cable/native_serial_link.h"
#include "core/cable/project_transfer.h"
#include "core/cable/sound_transfer.h"
#include "core/ini/file_io.h"
#include "core/platform/platform.h"
#include "core/sdcard/card_write.h"
#include "cli/project_loading.h"
#include "core/settings/settings.h"
#include "core/sounds/cancel_report.h"
#include "core/sounds/wav_check.h"
#include "core/text/paths.h"

namespace orbelle::cli {
namespace {

namespace fs = std::filesystem;
using namespace orbelle::cable;

// The settings file the window uses too (beside the program where that folder
// is writable, else the per-user folder); ORBELLE_SETTINGS_DIR names another
// folder, for scripts that keep several setups apart.
std::string settings_file() {
    if (const char* dir = std::getenv("ORBELLE_SETTINGS_DIR"); dir && *dir) return (fs::path(dir) / "soundmodul.ini").string();
    return settings_file_path(program_folder(), platform::user_settings_folder());
}

// The settings as the window left them; the delivered ones until it wrote any.
Settings load_settings(const std::string& file) {
    std::error_code ec;
    const std::string read = fs::exists(file, ec) ? file : program_folder() + "/soundmodul.ini";
    return settings_load(read, program_folder());
}

// A folder of its own for the files that are written, sent and deleted.
class TransferFolder {
public:
    TransferFolder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("orbelle-cable-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TransferFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

struct CableArgs {
    std::string port;
    std::string image;
    std::string function;
    std::vector<std::string> rest;
    bool yes = false, blocks = false, no_sounds = false, skip_missing = false, on = false, off = false;
    std::string error;
};

CableArgs parse(const Args& args) {
    CableArgs c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) c.error = needs_value(a);
            else into = args[++i];
        };
        if (a == "--port") value(c.port);
        else if (a == "--image") value(c.image);
        else if (a == "--function") value(c.function);
        else if (a == "--yes") c.yes = true;
        else if (a == "--blocks") c.blocks = true;
        else if (a == "--no-sounds") c.no_sounds = true;
        else if (a == "--skip-missing") c.skip_missing = true;
        else if (a == "--on") c.on = true;
        else if (a == "--off") c.off = true;
        else if (a.rfind("--", 0) == 0) c.error = unknown_option(a);
        else c.rest.push_back(a);
    }
    return c;
}

int usage(const char* synopsis, const std::string& error = {}) { return usage_error(synopsis, error); }

}  // namespace

int cable_identify(const Args& args) {
    const char* synopsis = "identify [--port DEV]";
    const CableArgs c = parse(args);
    if (!c.error.empty() || !c.rest.empty()) return usage(synopsis, c.error);
    NativeSerialLink link;
    CliCableInteraction ui(false);
    CableSession session(link, ui, text_lookup(texts()));
    if (!open_module(session, ui, c.port)) return 1;
    std::cout << module_name << " " << session.firmware_version << "\n";
    session.rs232_port_close();
    return 0;
}

int cable_send(const Args& args) {
    const char* synopsis = "send PROJECT.zor [--port DEV] [--blocks] [--no-sounds] [--skip-missing] [--yes]";
    const CableArgs c = parse(args);
    if (!c.error.empty() || c.rest.size() != 1) return usage(synopsis, c.error);
    CliCableInteraction ui(c.yes);
    const char separator = separator_from_environment();
    std::optional<Project> loaded = load_project(c.rest[0], separator, ui);
    if (!loaded) return 1;
    const Project project = std::move(*loaded);

    NativeSerialLink link;
    CableSession session(link, ui, text_lookup(texts()));
    TransferFolder folder;
    session.temp_folder = folder.path();
    session.decimal_separator = shown_separator();  // progress and lengths only
    // Ctrl+C stops at the next file; the module keeps a consistent state.
    const CtrlCCancel ctrl_c(tx(text_cancel_requested));
    session.cancel_requested = &CtrlCCancel::requested;
    if (!open_module(session, ui, c.port)) return 1;
    // Sounds go at the rate chosen in the window (Alt+1 .. Alt+9), kept in its settings file.
    const std::string settings_path = settings_file();
    const Settings settings = load_settings(settings_path);
    session.baud = speed_code_for(settings.baud) != 0 ? settings.baud : base_rate;
    if (CtrlCCancel::requested()) {
        session.rs232_port_close();
        std::cerr << tx(text_transfer_cancelled) << tx(text_configuration_not_sent) << tx(text_sounds_not_sent) << "\n";
        return exit_cancelled;
    }
    ProjectTransferOptions options;
    options.project_folder = fs::absolute(c.rest[0]).parent_path().string();
    options.record_path = cable_sound_record_path(settings_path);
    options.sounds = !c.no_sounds;
    options.blocks = c.blocks;
    options.skip_unusable_sounds = c.skip_missing;
    options.report_missing_sounds = !c.skip_missing;
    options.decimal_separator = shown_separator();
    const ProjectTransferResult result = transfer_project(session, project, options);
    if (result.ok) std::cerr << tx(text_data_cable_done) << "\n";
    session.rs232_port_close();
    if (result.cancelled) return exit_cancelled;  // the status line said what went
    return result.ok ? 0 : 1;
}

int cable_firmware(const Args& args) {
    const char* synopsis = "firmware [--port DEV] --image FILE [--yes]";
    const CableArgs c = parse(args);
    if (!c.error.empty() || c.image.empty() || !c.rest.empty()) return usage(synopsis, c.error);
    // The same loader as the card write: a file without a version code is no image.
    std::string error;
    const std::optional<FirmwareImage> loaded = load_firmware_image(c.image, text_lookup(texts()), &error);
    if (!loaded) {
        std::cerr << "orbelle-cli: " << without_cr(error) << "\n";
        return 1;
    }
    const std::string& image = loaded->bytes;
    CliCableInteraction ui(c.yes);
    NativeSerialLink link;
    CableSession session(link, ui, text_lookup(texts()));
    TransferFolder folder;
    session.temp_folder = folder.path();
    if (!open_module(session, ui, c.port)) return 1;
    const FirmwareOutcome outcome = firmware_update(session, image);
    session.rs232_port_close();
    switch (outcome) {
    case FirmwareOutcome::up_to_date: std::cerr << tx(text_firmware_same) << "\n"; return 0;
    case FirmwareOutcome::declined: std::cerr << tx(text_firmware_declined) << "\n"; return 1;
    case FirmwareOutcome::installed: std::cerr << tx(text_firmware_updated) << "\n"; return 0;
    case FirmwareOutcome::read_back_differs: return 1;  // its message is out
    case FirmwareOutcome::failed: return 1;
    }
    return 1;
}

namespace {

// One step of the remote verb with one retry: a single lost reply or wrong
// echo is noise on the line; a second one is told with the state and its cause.
bool remote_step(CableSession& session, LinkRecovery& remote, int state, int step_text, std::uint8_t code,
                 std::uint8_t first, std::uint8_t second) {
    session.set_state(state);
    for (int attempt = 0; attempt < 2 && !remote.gave_up(); ++attempt)
        if (remote.send(code, first, second)) return true;
    if (remote.gave_up()) return false;  // its message is out
    const int cause = remote.lost_replies() > 0 ? 266 : 267;
    print_error(tx(265) + " State: " + std::to_string(state) + " (" + tx(step_text) + "): " + tx(cause));
    return false;
}

// State codes of the remote steps, shown in their failure message.
constexpr int state_remote_on = 700;
constexpr int state_switch = 701;
constexpr int state_remote_off = 702;

}  // namespace

int cable_remote(const Args& args) {
    const char* synopsis = "remote [--port DEV] --function N (--on|--off)";
    const CableArgs c = parse(args);
    if (!c.error.empty() || c.function.empty() || c.on == c.off || !c.rest.empty())
        return usage(synopsis, c.error);
    int function = -1;
    if (c.function.size() <= 3 && c.function.find_first_not_of("0123456789") == std::string::npos)
        function = std::stoi(c.function);
    // Refused before the port opens: the module must never see a code the picker would not offer.
    if (!remote_function_allowed(function, all_picker_options()))
        return usage(synopsis, tx(text_function_not_remote) + c.function + ". " + tx(text_allowed_are) +
                                   allowed_codes_text(all_picker_options()));
    CliCableInteraction ui(false);
    NativeSerialLink link;
    CableSession session(link, ui, text_lookup(texts()));
    if (!open_module(session, ui, c.port)) return 1;
    LinkRecovery remote(session);
    bool ok = remote_step(session, remote, state_remote_on, text_step_remote_on, command::remote_mode, 1, 0);
    ok = ok && remote_step(session, remote, state_switch, text_step_switch, command::switch_function,
                           static_cast<std::uint8_t>(function), c.on ? 1 : 0);
    if (ok)
        ok = remote_step(session, remote, state_remote_off, text_step_remote_off, command::remote_mode, 0, 0);
    else if (session.link().is_open() && !remote.gave_up())
        remote.send(command::remote_mode, 0, 0);  // best effort: the failure is told already
    session.rs232_port_close();
    if (ok) std::cerr << tx(text_remote_switched) << "\n";
    return ok ? 0 : 1;
}

}  // namespace orbelle::cli
