/*
 * Wires the main window's cable commands to a CableWorker: the port list, the project transfer,
 * and the remote-function and bus-test windows. The port list shows an automatic-search entry
 * first, then the ports present, and keeps the chosen device in the PORT_NAME setting, which is
 * read anew on each use. A transfer copies everything the job needs on the window thread and locks
 * the window's commands. It then runs the session on the worker thread. The worker reports back
 * through the ask/show members, and finish restores the window and updates the stored port. busy()
 * blocks a second transfer and the port refreshes while one runs.
 */
#include "gui/cable/cable_commands.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QSerialPortInfo>

#include "gui/cable/serial_port_name.h"
#include <atomic>
#include <filesystem>
#include <random>

#include "core/cable/cable_operations.h"
#include "core/cable/cable_session.h"
#include "core/cable/cable_texts.h"
#include "core/cable/cable_ux_texts.h"
#include "core/cable/native_serial_link.h"
#include "core/cable/project_transfer.h"
#include "core/cable/sound_transfer.h"
#include "core/ini/file_io.h"
#include "core/sdcard/card_write.h"
#include "core/settings/settings.h"
#include "core/sounds/cancel_report.h"
#include "core/sounds/wav_check.h"
#include "core/text/paths.h"
#include "gui/cable/bus_test_window.h"
#include "gui/cable/remote_function_window.h"
#include "gui/card/written_project.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/shell_frames.h"
#include "gui/sound_panel.h"

namespace orbelle::gui {

namespace {

// MessageIcon::none, and any value not listed, gives a box without an icon.
QMessageBox::Icon box_icon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::information: return QMessageBox::Information;
    case MessageIcon::question: return QMessageBox::Question;
    case MessageIcon::exclamation: return QMessageBox::Warning;
    case MessageIcon::error: return QMessageBox::Critical;
    case MessageIcon::none: break;
    }
    return QMessageBox::NoIcon;
}

// Session texts use CRLF line breaks; message boxes get plain newlines.
QString plain_lines(const std::string& text) {
    QString t = qs(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// A folder of its own for the files a transfer writes, sends and deletes.
std::string transfer_folder() {
    // Two random_device draws make the folder name, so separate transfers do not share files. A
    // creation error is ignored through ec and the path is returned either way.
    std::random_device rd;
    const auto path = std::filesystem::temp_directory_path() /
                      ("orbelle-cable-" + std::to_string(rd()) + std::to_string(rd()));
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path.string();
}

}  // namespace

// The CableUi callbacks call the ask and show members only when invoked, so a replacement assigned
// after construction, as in tests, takes effect. The state callback stores the session's code in
// window_.state_code.
CableCommands::CableCommands(MainWindow& window)
    : QObject(&window),
      window_(window),
      worker_(CableUi{[this](const QString& t) { window_.set_status(t); },
                      [this](int f, int o) { progress(f, o); },
                      [this](const Question& q) { return ask(q); },
                      [this](const Message& m) { show(m); },
                      [this](int code) { window_.state_code = code; }},
              this) {
    // An empty title falls back to the version string. Yes or Ok answers yes; No, Cancel or
    // closing the box answers no.
    ask = [this](const Question& q) {
        const bool ok_cancel = q.buttons == AskButtons::ok_cancel;
        QMessageBox box(box_icon(q.icon), q.title.empty() ? window_.orbelle_version : qs(q.title),
                        plain_lines(q.message),
                        ok_cancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::No, &window_);
        const int chosen = box.exec();
        return chosen == QMessageBox::Yes || chosen == QMessageBox::Ok ? orbelle::Answer::yes : orbelle::Answer::no;
    };
    show = [this](const Message& m) {
        QMessageBox box(box_icon(m.icon), m.title.empty() ? window_.orbelle_version : qs(m.title),
                        plain_lines(m.message), QMessageBox::Ok, &window_);
        box.exec();
    };
    QComboBox* ports = window_.cable_frame()->port_list();
    // The list names ports by their device, so the shell's numbered choice does not apply.
    disconnect(ports, nullptr, &window_, nullptr);
    ports->setEditable(true);
    ports->installEventFilter(this);
    connect(ports, qOverload<int>(&QComboBox::activated), this, [this, ports](int index) {
        // Entry 0 is the automatic search and stores an empty device. Any other entry must name a
        // device per port_name_of; a typed "3" on Linux gives an empty name, is reported, and the
        // refresh shows the stored choice again.
        const QString name = index == 0 ? QString() : port_name_of(ports->itemText(index));
        if (index != 0 && name.isEmpty()) {
            // A bare number is no device here: said, and the stored choice stays.
            window_.set_status(window_.text(cable::text_not_a_port) + ports->itemText(index));
            refresh_ports();
            return;
        }
        choose_port(name);
        refresh_ports();
    });
    // Looking for ports takes a while: at start-up the list shows the stored choice
    // (after the language is loaded), the ports present follow once the window is
    // drawn, and again whenever the list opens.
    window_.fill_port_list = [this] { show_chosen_port(); };
    // Queued, so the slow port scan runs after the first paint rather than during it.
    connect(&window_, &MainWindow::first_shown, this, [this] { if (!busy()) refresh_ports(); }, Qt::QueuedConnection);
    show_chosen_port();
}

// On Windows a number 1..255 becomes "COMn" (" 7 " gives "COM7", "0" gives empty) and any other
// text is kept. On other systems a number or anything not starting with "/" gives empty, so
// "ttyUSB0" is rejected and "/dev/ttyUSB0" kept.
QString port_name_of(const QString& typed) {
    const QString name = typed.trimmed();
    bool number = false;
    const int n = name.toInt(&number);
#ifdef Q_OS_WIN
    // Users of the numbered list know their port as a number.
    if (number) return n >= 1 && n <= 255 ? QStringLiteral("COM%1").arg(n) : QString();
    return name;
#else
    (void)n;
    if (number || !name.startsWith(QLatin1Char('/'))) return QString();
    return name;
#endif
}

// A settings file that cannot be loaded gives an empty value, the same as an unset key.
QString CableCommands::setting(const char* key, const char* section) const {
    const std::optional<IniFile> ini = IniFile::load(ss(window_.settings_path()));
    return ini ? qs(ini->get(section, key)).trimmed() : QString();
}

void CableCommands::store_setting(const char* key, const QString& value) {
    settings_update(ss(window_.settings_path()), [&](IniFile& ini) { ini.set(cable_section, key, ss(value)); });
}

void CableCommands::refresh_ports() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << serial_port_name(info);
    fill_ports(names);
}

void CableCommands::show_chosen_port() { fill_ports({}); }

void CableCommands::fill_ports(QStringList names) {
    QComboBox* ports = window_.cable_frame()->port_list();
    // Blocks the list's signals so clearing and refilling it cannot fire activated and store a
    // port.
    const QSignalBlocker block(ports);
    const QString chosen = port_device();
    names.sort();
    // The stored device is appended after sorting when it is not among the ports present, so it
    // still shows, last.
    if (!chosen.isEmpty() && !names.contains(chosen)) names << chosen;
    ports->clear();
    ports->addItem(window_.text(579));
    ports->addItems(names);
    // The +1 skips the search entry. For example, names ["/dev/ttyUSB1", "/dev/ttyS0"] sort to
    // ["/dev/ttyS0", "/dev/ttyUSB1"], so chosen "/dev/ttyUSB1" selects index 2.
    ports->setCurrentIndex(chosen.isEmpty() ? 0 : static_cast<int>(names.indexOf(chosen)) + 1);
}

QString CableCommands::port_device() const { return setting(port_name_key); }

void CableCommands::choose_port(const QString& device) {
    store_setting(port_name_key, device);
    // Returning to the search also resets the numbered com_port_index setting to 0.
    if (device.isEmpty()) window_.settings.com_port_index = 0;
}

bool CableCommands::eventFilter(QObject* watched, QEvent* event) {
    // The list shows the ports present when it opens.
    if (watched == window_.cable_frame()->port_list() && event->type() == QEvent::MouseButtonPress && !busy())
        refresh_ports();
    // The press is never consumed; the base call lets the list open as usual.
    return QObject::eventFilter(watched, event);
}

void CableCommands::progress(int file_percent, int overall_percent) {
    StatusFrame* frame = window_.status_frame();
    const int values[2] = {file_percent, overall_percent};
    // Index 0 is the file bar and 1 the overall bar; progress_hidden hides a bar. The bar value is
    // clamped to 0..100 while the label shows the raw number, so 130 gives a full bar labelled
    // "130 %".
    for (int i = 0; i < 2; ++i) {
        const bool visible = values[i] != cable::progress_hidden;
        frame->show_progress(i, visible);
        if (!visible) continue;
        frame->bar(i)->setValue(std::clamp(values[i], 0, 100));
        frame->progress_label(i)->setText(QString::number(values[i]) + QStringLiteral(" %"));
    }
}

void CableCommands::transfer() {
    if (busy()) return;
    window_.ui_lock();
    // Shared between the cancel button on the window thread and the session on the worker thread;
    // the job only polls it, so cancelling takes effect at the session's next check.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    window_.status_frame()->offer_cancel([this, cancel] {
        *cancel = true;
        window_.set_status(window_.text(cable::text_cancel_requested));
    });
    // The card watcher stays stopped until finish restarts it.
    window_.stop_card_watcher();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The job works on copies: the window stays free while it runs.
    Project project = window_.document().project();
    const std::string project_folder =
        window_.settings.project_file.empty() ? std::string() : folder_part(window_.settings.project_file);
    const std::string port = ss(port_device());
    std::vector<std::string> candidates;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) candidates.push_back(ss(serial_port_name(info)));
    const int baud = window_.settings.baud;
    const std::string firmware_path = ss(setting(firmware_image_key, firmware_section));
    const double scale = pause_scale;
    auto outcome = std::make_shared<Outcome>();
    auto transfer = std::make_shared<cable::ProjectTransferResult>();
    const std::string record = cable::cable_sound_record_path(ss(window_.settings_path()));
    const bool sounds_changed = window_.sound_panel()->sounds_changed();
    // A pointer, so the job reads the window's own text table rather than a copy.
    const TextTable* texts = &window_.texts();
    // Only progress and lengths use it: the language's separator.
    const char separator = window_.shown_decimal_separator();
    worker_.start(
        [=, project = std::move(project)](Interaction& ui) mutable {
            cable::NativeSerialLink link;
            cable::CableSession session(link, ui, text_lookup(*texts));
            session.port = port;
            session.search_candidates = candidates;
            session.baud = baud;
            session.pause_scale = scale;
            session.decimal_separator = separator;
            session.cancel_requested = [cancel] { return cancel->load(); };
            const std::string folder = transfer_folder();
            session.temp_folder = folder;
            // When port is empty the session searches search_candidates.
            bool good = session.rs232_port_open();
            // The chosen port could not be opened: the next transfer searches.
            outcome->open_failed = !good && !port.empty() && session.state_code() == 350;
            outcome->told = !good;  // the search and the identification leave their own status
            // A successful search keeps the device the session ended up on, and finish stores it.
            if (good && port.empty()) outcome->found_port = session.port;
            if (good) {
                // The sounds are checked first and stop the transfer as they stop a card write.
                cable::ProjectTransferOptions options;
                options.project_folder = project_folder;
                options.record_path = record;
                options.sounds_changed = sounds_changed;
                options.decimal_separator = separator;
                if (!firmware_path.empty())
                    options.before_sending = [&] {
                        std::string error;
                        const auto image = load_firmware_image(firmware_path, text_lookup(*texts), &error);
                        if (!image) {
                            ui.show(Message{{}, error, MessageIcon::error});
                            return false;
                        }
                        const auto update = cable::firmware_update(session, image->bytes);
                        return update != cable::FirmwareOutcome::failed &&
                               update != cable::FirmwareOutcome::read_back_differs;
                    };
                *transfer = cable::transfer_project(session, project, options);
                good = transfer->ok;
                outcome->cancelled = transfer->cancelled;
                outcome->told = !good;  // a transfer that stops says what went and what did not
            }
            if (good) ui.status(session.text(cable::text_data_cable_done));
            // The port is closed and the temporary folder removed on every path, success or not;
            // removal errors are ignored.
            session.rs232_port_close();
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            outcome->ok = good;
        },
        [this, outcome, transfer] {
            // The window shows what the module got, as after a card write; a
            // complete transfer leaves configuration and sounds matching.
            if (transfer->sounds_checked) {
                // Runs on the window thread after the job. Project and sound state are taken over
                // only when the sounds were checked, and the changed-sounds mark clears only on a
                // complete transfer.
                take_written_project(window_, transfer->checked_slots, transfer->field_resets);
                if (transfer->ok) window_.sound_panel()->clear_sounds_changed();
            }
            finish(*outcome);
        });
}

void CableCommands::finish(const Outcome& outcome) {
    // Undoes transfer's setup: hides both bars, removes the cancel offer, and restores the cursor
    // set by setOverrideCursor.
    progress(cable::progress_hidden, cable::progress_hidden);
    window_.status_frame()->offer_cancel({});
    QApplication::restoreOverrideCursor();
    // The found port is kept for the next transfer; one that cannot be opened gives way to the search.
    if (!outcome.found_port.empty()) choose_port(qs(outcome.found_port));
    if (outcome.open_failed) choose_port(QString());
    refresh_ports();
    // The status line tells how it ended.
    if (outcome.open_failed)
        window_.set_status(window_.text(cable::text_transfer_failed) + window_.text(cable::text_next_transfer_searches));
    else if (!outcome.ok && !outcome.cancelled && !outcome.told)
        window_.set_status(window_.text(cable::text_transfer_failed));
    window_.ui_unlock();
    window_.start_card_watcher();
    // The commands are unlocked and the card watcher restarted before listeners hear the result.
    Q_EMIT transfer_finished(outcome.ok);
}

CableCommands* install_cable_commands(MainWindow& window) {
    // Parented to the window, which deletes it.
    auto* commands = new CableCommands(window);
    window.set_command_handler(Command::send_by_cable, [commands](int) { commands->transfer(); });
    window.set_command_handler(Command::cable_transfer, [commands](int) { commands->transfer(); });
    window.set_command_handler(Command::remote_functions, [commands, &window](int) {
        // The remote-function window gets the stored device and pause_scale as they are at the
        // moment the command runs.
        open_remote_function_window(window, commands->port_device(), commands->pause_scale);
    });
    window.set_command_handler(Command::bus_test, [&window](int) { open_bus_test_window(window); });
    return commands;
}

}  // namespace orbelle::gui
