/*
 * Runs the card commands of the main window. The constructor registers handlers for the write and
 * format commands, inserts three actions above the format item, binds their captions, polls the
 * card size once a second and watches clicks on the card frame. card_write locks the window,
 * builds the options and runs write_card on a QThread with a copy of the project. The worker's
 * questions reach the window through a MarshalledInteraction. The thread's finished signal calls
 * finish, which takes over the checked slots, reports, unlocks and restarts the card watcher. A
 * non-null worker_ is the only running state, so a second write started meanwhile is refused.
 */
#include "gui/card/card_commands.h"

#include <atomic>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include "core/sdcard/card_write.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"
#include "core/cable/cable_ux_texts.h"
#include "gui/card/marshalled_interaction.h"
#include "gui/card/memory_display.h"
#include "gui/card/written_project.h"
#include "gui/config/config_binder.h"
#include "gui/config/config_pages.h"
#include "gui/main_window.h"
#include "gui/project/window_interaction.h"
#include "gui/qt_text.h"
#include "gui/shell_frames.h"
#include "gui/sound_panel.h"

namespace orbelle::gui {

namespace {

constexpr int text_card_frame = 333;
constexpr int text_write_card = 43;
constexpr int text_no_card = 339;
constexpr int text_card_written = 347;
constexpr int text_choose_firmware = 1175;
constexpr int text_choose_card_size = 1250;
constexpr int text_firmware_filter = 1176;
constexpr int text_firmware_chosen = 1177;
constexpr int text_how_to_format = 1178;
constexpr int text_disk_utility_started = 1179;
constexpr int text_writing = 1181;
constexpr int text_no_firmware = 1103;
constexpr int text_label_left = 1107;

const char* const firmware_section = "SD-CARD";
const char* const firmware_key = "FIRMWARE";

// Sizes of the card-size list, in GB.
constexpr int card_size_gigabytes[] = {1, 2, 4, 8, 16, 32, 64, 128};

// The caption strip of the card frame: a click there shows the size list.
constexpr int caption_strip_height = 20;

}  // namespace

// Shared between the worker and the window: the worker fills result, and finish reads it only
// after the thread has finished. quick and firmware_chosen are fixed at the start for the closing
// status text.
struct CardCommands::Outcome {
    CardWriteResult result;
    bool quick = false;
    bool firmware_chosen = false;
};

// gnome-disks is preferred, and it gets --block-device only for a /dev/ path. Otherwise the first
// of the three partition programs found is used, with no arguments. If none is found the program
// is empty, which format_card treats as no utility.
DiskUtility find_disk_utility(const QString& device) {
    if (const QString disks = QStandardPaths::findExecutable(QStringLiteral("gnome-disks")); !disks.isEmpty()) {
        DiskUtility utility{disks, {}};
        if (device.startsWith(QStringLiteral("/dev/"))) utility.arguments << QStringLiteral("--block-device") << device;
        return utility;
    }
    for (const char* name : {"partitionmanager", "kde-partitionmanager", "gparted"})
        if (const QString program = QStandardPaths::findExecutable(QLatin1String(name)); !program.isEmpty())
            return {program, {}};
    return {};
}

CardCommands::CardCommands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs)
    : QObject(&window), window_(window), dialogs_(std::move(dialogs)) {
    setObjectName(QStringLiteral("card_commands"));
    // A caller that passes no dialogs gets the standard ones.
    if (!dialogs_) dialogs_ = std::make_shared<StandardProjectDialogs>();
    window_ui_ = std::make_unique<WindowInteraction>(window, dialogs_);

    window.set_command_handler(Command::card_write, [this](int) { card_write(window_.quick_card_write); });
    window.set_command_handler(Command::format_card, [this](int) { format_card(); });

    // The firmware image is the user's file; the card write copies it.
    // The "SD-Karte" menu: the card write itself, then the firmware file, before "formatieren".
    MainMenus& menus = window.menus();
    write_action_ = new QAction(this);
    write_action_->setObjectName(QStringLiteral("mnu_sd_schreiben"));
    // Each insert goes before the format item, so the menu reads write, firmware, size, format.
    menus.sd_karte->insertAction(menus.sd_formatieren, write_action_);
    connect(write_action_, &QAction::triggered, this, [this] { window_.dispatch(Command::card_write); });
    window.caption_bindings().action(write_action_, text_write_card);

    firmware_action_ = new QAction(this);
    firmware_action_->setObjectName(QStringLiteral("mnu_firmware_datei"));
    menus.sd_karte->insertAction(menus.sd_formatieren, firmware_action_);
    connect(firmware_action_, &QAction::triggered, this, [this] {
        // The firmware item does not go through dispatch, so it checks the command lock itself.
        if (!window_.commands_locked()) choose_firmware_file();
    });
    window.caption_bindings().action(firmware_action_, text_choose_firmware);

    size_action_ = new QAction(this);
    size_action_->setObjectName(QStringLiteral("mnu_kartengroesse"));
    menus.sd_karte->insertAction(menus.sd_formatieren, size_action_);
    connect(size_action_, &QAction::triggered, this, &CardCommands::offer_card_sizes);
    window.caption_bindings().action(size_action_, text_choose_card_size);

    // "Projekt-Kopie immer auf SD-Karte speichern" doubles what the sounds take on the card.
    // (The pages are built when first needed; the tick can only come from them.)
    connect(&window, &MainWindow::configuration_ready, this, [this] {
        // The binder exists only once the configuration pages are built, which is why the
        // connection waits for configuration_ready.
        connect(&window_.config_pages()->binder(), &ConfigBinder::card_memory_changed, this,
                [this] { show_memory_use(window_); });
    });

    // The card watcher takes the size of an inserted card; the memory figure follows it.
    auto* size_watch = new QTimer(this);
    size_watch->setInterval(1000);
    // show_memory_use runs only when the size has changed. shown_card_size_ starts at 0, so the
    // first nonzero size is always shown.
    connect(size_watch, &QTimer::timeout, this, [this] {
        if (window_.settings.sd_size == shown_card_size_) return;
        shown_card_size_ = window_.settings.sd_size;
        show_memory_use(window_);
    });
    size_watch->start();

    QComboBox* sizes = window.card_frame()->size_list();
    connect(sizes, qOverload<int>(&QComboBox::activated), this, &CardCommands::choose_card_size);
    window.card_frame()->installEventFilter(this);
}

CardCommands::~CardCommands() {
    // The thread's lambda holds a raw pointer to worker_ui_, so a running write is waited for
    // before this object goes.
    if (worker_ != nullptr) worker_->wait();
}

char CardCommands::decimal_separator() const {
    const QString point = QLocale().decimalPoint();
    // The locale's point is used only when it is one ASCII character, and '.' otherwise. A German
    // locale gives ','.
    return point.size() == 1 && point.at(0).unicode() < 128 ? static_cast<char>(point.at(0).unicode()) : '.';
}

// ------------------------------------------------------------- card write ----

bool CardCommands::card_write(bool quick) {
    // A write already running returns false without a message.
    if (worker_ != nullptr) return false;
    if (!window_.card_present) {
        dialogs_->show(&window_, window_.orbelle_version, window_.text(text_no_card), MessageIcon::error);
        return false;
    }
    window_.ui_lock();
    // The card watcher is stopped for the whole write and restarted in finish.
    window_.stop_card_watcher();
    window_.state_code = 0;

    CardWriteOptions options;
    options.card_folder = native_path(window_.settings.sd_drive);
    options.project_file = native_path(window_.settings.project_file);
    options.quick = quick;
    options.firmware_file = ss(firmware_file());
    options.card_size = window_.settings.sd_size;
    options.decimal_separator = decimal_separator();
    options.shown_decimal_separator = window_.shown_decimal_separator();
    // Cancel beside the bars: the write stops before the next file.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The flag is shared between threads: the cancel button sets it on the window thread, and the
    // writer polls it through cancel_requested on the worker.
    options.cancel_requested = [cancel] { return cancel->load(); };
    window_.status_frame()->offer_cancel([this, cancel] {
        *cancel = true;
        window_.set_status(window_.text(cable::text_cancel_requested));
    });
    // A fresh MarshalledInteraction with this as receiver is made for each write. Status and
    // progress are queued to the window thread, while questions and messages block the worker
    // until they are answered.
    worker_ui_ = std::make_unique<MarshalledInteraction>(this, *window_ui_);
    MarshalledInteraction* ui = worker_ui_.get();
    // The answer "format now" comes from the worker; the disk utility starts on the window's thread.
    options.format_card = [this, ui] { ui->run_on_receiver([this] { format_card(); }); };

    outcome_ = std::make_shared<Outcome>();
    outcome_->quick = quick;
    // firmware_chosen reflects the settings as they are when the write starts.
    outcome_->firmware_chosen = !options.firmware_file.empty();

    StatusFrame* frame = window_.status_frame();
    for (int i = 0; i < 2; ++i) {
        frame->bar(i)->setValue(0);
        frame->show_progress(i, true);
    }
    window_.set_status(window_.text(text_writing));

    // The worker writes a copy: the window's project stays the window's.
    const Project project = window_.document().project();
    const TextLookup text = text_lookup(window_.texts());
    std::shared_ptr<Outcome> outcome = outcome_;
    // The lambda captures copies and the shared outcome, so the result stays valid even after
    // outcome_ is cleared.
    worker_ = QThread::create([project, options, ui, text, outcome] {
        outcome->result = write_card(project, options, *ui, text);
    });
    worker_->setObjectName(QStringLiteral("card_write"));
    // ok is true only when the outcome exists and the result reports success.
    connect(worker_, &QThread::finished, this, [this] { finish(outcome_ && outcome_->result.ok); });
    worker_->start();
    return true;
}

void CardCommands::finish(bool ok) {
    // worker_ returns to null only after the thread has ended, which is the point where running()
    // turns false.
    worker_->wait();
    worker_->deleteLater();
    worker_ = nullptr;
    worker_ui_.reset();
    // outcome_ is moved out, so the next write starts with a new one.
    const std::shared_ptr<Outcome> outcome = std::move(outcome_);

    // The check measured the files and cleared the ones it refused: the window takes that over.
    take_written_project(window_, outcome->result.checked_slots, outcome->result.field_resets);

    StatusFrame* frame = window_.status_frame();
    for (int i = 0; i < 2; ++i) frame->show_progress(i, false);
    frame->offer_cancel({});
    // A cancelled write has said what it wrote; a failed one says what was and was not written.
    if (!ok && !outcome->result.cancelled)
        window_.set_status(window_.text(cable::text_card_write_failed) +
                           (outcome->result.stop_report.empty()
                                ? QString()
                                : QLatin1Char(' ') + QString::fromStdString(outcome->result.stop_report)));
    if (ok) {
        QString status = window_.text(text_card_written);
        if (!outcome->firmware_chosen) status += QLatin1Char('\n') + window_.text(text_no_firmware);
        if (outcome->quick) status += QLatin1Char('\n') + window_.text(text_label_left);
        window_.set_status(status);
    }
    // The window is unlocked before the signal, so listeners see it usable again.
    window_.ui_unlock();
    window_.start_card_watcher();
    Q_EMIT card_write_finished(ok);
}

// ------------------------------------------------------------- formatting ----

void CardCommands::format_card() {
    const QString drive = qs(native_path(window_.settings.sd_drive));
    // An empty drive gives an empty device, so gnome-disks starts without --block-device.
    const QString device = drive.isEmpty() ? QString() : QString::fromUtf8(QStorageInfo(drive).device());
    const DiskUtility utility = find_disk_utility(device);
    // A utility that fails to start falls through to the written instructions.
    if (!utility.program.isEmpty() && QProcess::startDetached(utility.program, utility.arguments)) {
        window_.set_status(window_.text(text_disk_utility_started));
        return;
    }
    // No formatting code of our own: the user is told how to do it.
    dialogs_->show(&window_, window_.orbelle_version, window_.text(text_how_to_format), MessageIcon::information);
}

// --------------------------------------------------------------- firmware ----

QString CardCommands::firmware_file() const {
    // The settings file is read on each call, so a change written elsewhere is picked up.
    const IniFile ini = SettingsStore(window_.settings_path()).load();
    return qs(ini.get(firmware_section, firmware_key));
}

void CardCommands::set_firmware_file(const QString& path) {
    const std::string value = ss(path);
    SettingsStore(window_.settings_path()).update([&value](IniFile& ini) {
        ini.set(firmware_section, firmware_key, value);
    });
}

void CardCommands::choose_firmware_file() {
    const QString current = firmware_file();
    // The file dialog opens in the folder of the current firmware file, or its own default when
    // none is set.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString filter = name_filter_from_list(window_.text(text_firmware_filter));
    const QString path = dialogs_->open_file_name(&window_, folder, filter);
    if (path.isEmpty()) return;
    // A file that is no firmware image is refused now, not in the middle of a card write.
    std::string error;
    // A refused image leaves the stored path unchanged.
    if (!load_firmware_image(ss(path), text_lookup(window_.texts()), &error)) {
        dialogs_->show(&window_, window_.orbelle_version, qs(error), MessageIcon::error);
        return;
    }
    set_firmware_file(path);
    window_.set_status(window_.text(text_firmware_chosen) + path);
}

// -------------------------------------------------------------- card size ----

void CardCommands::choose_card_size(int index) {
    // Indexes outside the eight sizes are ignored.
    if (index < 0 || index >= static_cast<int>(std::size(card_size_gigabytes))) return;
    const int gigabytes = card_size_gigabytes[index];
    // The size uses decimal gigabytes: index 3 gives 8, which becomes 8e9 bytes, and the title
    // reads "(8,0 GB)" when the shown separator is a comma.
    window_.settings.sd_size = gigabytes * 1e9;
    CardFrame* frame = window_.card_frame();
    frame->setTitle(window_.text(text_card_frame) + QStringLiteral(" (") +
                    qs(format_number(gigabytes, "0.0", window_.shown_decimal_separator())) + QStringLiteral(" GB)"));
    show_memory_use(window_);
    // The list is hidden again once a size is chosen.
    frame->size_list()->hide();
}

void CardCommands::offer_card_sizes() {
    if (window_.commands_locked()) return;
    QComboBox* sizes = window_.card_frame()->size_list();
    sizes->show();
    sizes->setFocus(Qt::OtherFocusReason);
}

bool CardCommands::eventFilter(QObject* watched, QEvent* event) {
    // A press in the top 20 pixels of the card frame offers the size list. The event is still
    // passed on, so the frame gets the press as well.
    if (watched == window_.card_frame() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->position().y() < caption_strip_height)
        offer_card_sizes();
    return QObject::eventFilter(watched, event);
}

CardCommands* install_card_commands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs) {
    // The commands are parented on the window, which owns them from then on.
    return new CardCommands(window, std::move(dialogs));
}

}  // namespace orbelle::gui
