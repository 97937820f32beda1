/*
 * Connects the main window's diagnose commands to a modal DiagnoseWindow. The card command opens a
 * recorded file, and the cable commands start a live session over a CableLivePort. Both paths
 * first run prepare, which sets the display options from the project mode, hands over the
 * upload-address and link-opening callbacks and connects the stage marker. Each path then blocks
 * in exec until the dialog closes. The port device and the upload base are read from the settings
 * ini file on every call, so edits to that file apply at the next opening.
 */
#include "gui/diagnose/diagnose_commands.h"

#include <QDir>
#include <QLocale>
#include <QPointer>

#include "gui/cable/cable_commands.h"
#include "core/ini/ini_file.h"
#include "gui/diagnose/cable_live_port.h"
#include "gui/diagnose/diagnose_window.h"
#include "gui/diagnose/stage_marker.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

diagnose::DisplayOptions display_options(MainWindow& window) {
    const Project& project = window.document().project();
    const ModeFlags mode = project.mode();
    diagnose::DisplayOptions options;
    options.decimal_separator = window.shown_decimal_separator();
    // The second channel is shown as a pulse only for a digital setup without mix and without dmv
    // that has two drive motors; any of these failing shows it the normal way.
    options.channel2_as_pulse = mode.digital && !mode.mix && project.two_drive_motors() && !mode.dmv;
    return options;
}

void prepare(MainWindow& window, DiagnoseWindow& dialog) {
    dialog.set_display_options(display_options(window));
    // Both callbacks capture the main window by reference; the dialog is a local of the caller and
    // ends before the window does.
    dialog.upload_base = [&window] { return diagnose_upload_base(window); };
    dialog.open_address = [&window](const QString& address) { window.open_link(address); };
    connect_stage_marker(window, dialog);
}

void open_recorded(MainWindow& window) {
    DiagnoseWindow dialog(window.texts(), &window);
    prepare(window, dialog);
    // Without a card (or chosen folder) any recorded file can be opened.
    if (window.card_present) dialog.open_recorded(card_diagnose_file(window));
    else dialog.open_any_file();
    dialog.exec();
}

void open_live(MainWindow& window) {
    // F12 armed the test program for this opening only.
    const bool test_mode = window.diagnose_test_mode;
    // Cleared before the dialog is built, so the next opening runs without the test program unless
    // F12 sets the flag again.
    window.diagnose_test_mode = false;
    DiagnoseWindow dialog(window.texts(), &window);
    prepare(window, dialog);
    dialog.set_test_mode(test_mode);
    // start_live queues the port opening on its own worker thread; the reply reaches the dialog
    // through its event loop, which runs inside exec.
    dialog.start_live(std::make_unique<CableLivePort>(window.texts(), &dialog, ss(diagnose_port_device(window))));
    dialog.exec();
}

}  // namespace

QString diagnose_port_device(const MainWindow& window) {
    // The port chosen in the cable frame's list; empty searches for the module.
    const std::optional<IniFile> ini = IniFile::load(ss(window.settings_path()));
    // A missing or unreadable settings file gives an empty device, which makes the port search for
    // the module.
    return ini ? qs(ini->get(cable_section, port_name_key)).trimmed() : QString();
}

QString card_diagnose_file(const MainWindow& window) {
    return QDir(qs(window.settings.sd_drive)).filePath(QString::fromLatin1(diagnose::recorded_file_name));
}

QString diagnose_upload_base(const MainWindow& window) {
    const std::optional<IniFile> ini = IniFile::load(ss(window.settings_path()));
    // A missing file or key gives an empty base; surrounding spaces are trimmed off.
    return ini ? qs(ini->get("DIAGNOSE", "UPLOAD")).trimmed() : QString();
}

void install_diagnose_commands(MainWindow& window) {
    // The int argument the handlers receive is ignored by all three.
    window.set_command_handler(Command::diagnose_card, [&window](int) { open_recorded(window); });
    window.set_command_handler(Command::diagnose_cable, [&window](int) { open_live(window); });
    // The cable frame's diagnose button opens the live diagnose too.
    window.set_command_handler(Command::data_cable, [&window](int) { open_live(window); });
}

}  // namespace orbelle::gui
