#include "gui/main_window.h"
#include "gui/print/user_guide.h"

#include "core/project/startup_project.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStorageInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/text/numbers.h"
#include "gui/widgets/widget_texts.h"
#include "core/text/paths.h"
#include "core/version.h"
#include "gui/card_probe.h"
#include "gui/config_panel.h"
#include "gui/config/config_pages.h"
#include "gui/error_message.h"
#include "gui/help_services.h"
#include "gui/info_dialog.h"
#include "gui/notes_panel.h"
#include "gui/qt_text.h"
#include "gui/sequences/sequence_pages.h"
#include "gui/shell_access_keys.h"
#include "gui/shell_translations.h"
#include "gui/shell_frames.h"
#include "gui/sound_panel.h"
#include "gui/widgets/memory_bar.h"
#include "gui/widgets/program_icon.h"
#include "gui/widgets/tab_strip.h"
#include "gui/window_fit.h"

// The icons live in a static library, whose resources must be registered by hand.
static void init_shell_resources() { Q_INIT_RESOURCE(orbelle_icons); }

namespace orbelle::gui {

namespace {

// The room the pages ask for where the screen allows it.
constexpr int client_width = 1019;
constexpr int client_height = 656;
constexpr int card_watch_interval_ms = 1000;
constexpr int port_count = 32;
const char* const card_sizes[] = {"1 GB", "2 GB", "4 GB", "8 GB", "16 GB", "32 GB", "64 GB", "128 GB"};

constexpr int text_not_available = 1050;
constexpr int text_recent_project = 1051;
constexpr int text_this_command = 1052;
constexpr int text_baud_rate = 1053;
constexpr int text_choose_card_folder = 1936;
constexpr int text_card_folder = 1937;

QString without_trailing_separator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString default_user_config_folder() {
#ifdef Q_OS_WIN
    // %APPDATA%\orbelle, as the core names it for the command line.
    const QString app_data = qEnvironmentVariable("APPDATA");
    if (!app_data.isEmpty()) return QDir(app_data).filePath(QStringLiteral("orbelle"));
#endif
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config/orbelle");
    return folder;
}

char decimal_separator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128 ? static_cast<char>(point.at(0).unicode()) : '.';
}

// The pages in a scroll area that asks for the room of the whole page: the
// window shows them whole where the screen allows, and scrolls them on a small one.
class PagesScroller : public QScrollArea {
public:
    explicit PagesScroller(QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("scr_pages"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override { return {160, 120}; }

protected:
    // Pages built or grown later ask the window for their room again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// Toolbar keys and the commands they run.
struct ToolbarCommand {
    const char* key;
    Command command;
};
constexpr ToolbarCommand toolbar_commands[] = {
    {"New", Command::new_project},       {"Open", Command::open_project},
    {"Save", Command::save_project},     {"Save_as", Command::save_project_as},
    {"Print", Command::print},           {"SD_Card", Command::card_write},
    {"Datenkabel", Command::send_by_cable}, {"Sound_Simulation", Command::sound_simulation},
    {"PDF", Command::manual},
};

}  // namespace

// When the program folder is not writable, the user's settings live in the
// configuration folder; the first start there takes the settings delivered
// beside the program.
void MainWindow::seed_user_settings() {
    const QString delivered = program_folder_ + QStringLiteral("/soundmodul.ini");
    if (store_.path() == delivered || QFileInfo::exists(store_.path()) || !QFileInfo::exists(delivered)) return;
    QFile::copy(delivered, store_.path());
}

MainWindow::MainWindow(ShellEnvironment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment)) {
    init_shell_resources();
    setObjectName(QStringLiteral("frm_main"));
    program_folder_ = without_trailing_separator(
        env_.program_folder.isEmpty() ? QCoreApplication::applicationDirPath() : env_.program_folder);
    const QString user_config =
        env_.user_config_folder.isEmpty() ? default_user_config_folder() : env_.user_config_folder;
    store_ = SettingsStore(qs(settings_file_path(ss(program_folder_), ss(user_config))));
    seed_user_settings();
    qt_translations_ = std::make_unique<QtTranslations>(program_folder_);
    probe_ = env_.card_probe ? env_.card_probe : std::make_shared<StorageCardProbe>();
    dialogs_ = env_.dialogs ? env_.dialogs : std::make_shared<MessageBoxDialogs>();

    document_ = new ProjectDocument(startup_project(decimal_separator()), this);
    connect(document_, &ProjectDocument::changed, this, &MainWindow::mark_project_changed);

    QApplication::setWindowIcon(program_icon(QStringLiteral("orbelle")));
    menus_.build(this);
    build_layout();
    menus_.bind_captions(bindings_);
    connect_commands();

    card_timer_ = new QTimer(this);
    card_timer_->setObjectName(QStringLiteral("Timer1"));
    card_timer_->setInterval(card_watch_interval_ms);
    connect(card_timer_, &QTimer::timeout, this, &MainWindow::card_watcher_tick);

    // Keys reach the main window before the focused control.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------- layout ----

void MainWindow::build_layout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client_area"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(0);

    main_tabs_ = new TabStrip(QStringLiteral("xts_main"), central);
    main_tabs_->add_empty_tabs(7);
    layout->addWidget(main_tabs_);

    auto* page_frame = new QFrame(central);
    page_frame->setObjectName(QStringLiteral("fra_pages"));
    page_frame->setFrameShape(QFrame::StyledPanel);
    auto* page_layout = new QVBoxLayout(page_frame);
    page_layout->setContentsMargins(2, 2, 2, 2);
    auto* scroller = new PagesScroller(page_frame);
    pages_ = new QStackedWidget;
    sound_panel_ = new SoundPanel(pages_);
    config_panel_ = new ConfigPanel(pages_);
    notes_panel_ = new NotesPanel(pages_);
    pages_->addWidget(sound_panel_);
    pages_->addWidget(config_panel_);
    pages_->addWidget(notes_panel_);
    scroller->setWidget(pages_);
    page_layout->addWidget(scroller);
    layout->addWidget(page_frame, 1);
    layout->addSpacing(6);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    status_frame_ = new StatusFrame(central);
    card_frame_ = new CardFrame(central);
    cable_frame_ = new CableFrame(central);
    card_frame_->setFixedWidth(292);
    cable_frame_->setFixedWidth(300);
    const int frame_height = 118;
    for (QWidget* frame : {static_cast<QWidget*>(status_frame_), static_cast<QWidget*>(card_frame_),
                           static_cast<QWidget*>(cable_frame_)})
        frame->setFixedHeight(frame_height);
    bottom->addWidget(status_frame_, 1);
    bottom->addWidget(card_frame_);
    bottom->addWidget(cable_frame_);
    layout->addLayout(bottom);
    setCentralWidget(central);

    card_frame_->write_button()->setIcon(program_icon(QStringLiteral("sd_card")));
    cable_frame_->transfer_button()->setIcon(program_icon(QStringLiteral("cable")));

    connect(main_tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0) show_main_page(index + 1);
    });

    // Captions of the shell's own controls.
    const int main_tab_ids[7] = {19, 19, 20, 22, 489, 23, 21};
    for (int i = 0; i < 7; ++i)
        bindings_.tab(main_tabs_, i, main_tab_ids[i], i == 1 ? QStringLiteral(" 2") : QString());
    bindings_.title(status_frame_, 30);
    bindings_.add(333, [this](const QString& t) {
        card_frame_->setTitle(card_present ? card_frame_caption(settings.sd_size) : t);
    });
    bindings_.text(card_frame_->write_button(), 43);
    bindings_.text(cable_frame_->transfer_button(), 577);
    bindings_.text(cable_frame_->cable_button(), 578);
    bindings_.add(579, [this](const QString& t) {
        if (cable_frame_->port_list()->count() > 0) cable_frame_->port_list()->setItemText(0, t);
    });
    bindings_.text(notes_panel_->caption_label(), 68);
    bindings_.add(21, [notes = notes_panel_->notes()](const QString& t) { notes->setAccessibleName(t); });
    bindings_.text(card_frame_->memory_caption(), 31);
    bindings_.text(status_frame_->progress_label(2), 0, {}, QStringLiteral(":"));
    bindings_.text(status_frame_->progress_label(3), 587);
    bindings_.text(status_frame_->cancel_button(), 1357);

    resize(client_width, client_height + menuBar()->sizeHint().height());
}

void MainWindow::show_main_page(int page) {
    if (page < 1 || page > 7) return;
    page_number = page;
    if (page <= 5) {
        sound_panel_->show_page(page);
        pages_->setCurrentWidget(sound_panel_);
    } else if (page == 6) {
        build_configuration();
        pages_->setCurrentWidget(config_panel_);
    } else {
        pages_->setCurrentWidget(notes_panel_);
    }
}

void MainWindow::build_configuration() {
    if (config_pages_ || building_configuration_) return;
    building_configuration_ = true;
    const int first_binding = bindings_.size();
    config_panel_->build_pages();
    for (int i = 0; i < config_page_count - 1; ++i)
        bindings_.tab(config_panel_->tab_strip(), i, config_tab_text_ids[i]);
    sequence_pages_ = install_sequence_pages(*this);
    config_pages_ = install_config_pages(*this);
    building_configuration_ = false;
    Q_EMIT configuration_ready();  // parts that sit on the pages add themselves
    // Built after the language was read: their captions from the table now.
    if (language_read_) bindings_.apply_from(text_table_, first_binding);
}

ConfigPanel* MainWindow::config_panel() {
    build_configuration();
    return config_panel_;
}

SequencePages* MainWindow::sequence_pages() {
    build_configuration();
    return sequence_pages_;
}

ConfigPages* MainWindow::config_pages() {
    build_configuration();
    return config_pages_;
}

void MainWindow::register_lockable(QWidget* widget) {
    if (widget == nullptr) return;
    lockables_.push_back(widget);
    if (locked_ && !pages_lock_pending_) widget->setEnabled(false);
}

QString MainWindow::text(int id) const { return qs(text_table_[id]); }

QLabel* MainWindow::status_label() const { return status_frame_->status_label(); }

void MainWindow::set_status(const QString& text) {
    status_builder_ = nullptr;
    status_label()->setText(text);
}

void MainWindow::set_status_from_texts(std::function<QString()> build) {
    status_builder_ = std::move(build);
    built_status_ = status_builder_ ? status_builder_() : QString();
    status_label()->setText(built_status_);
}

// -------------------------------------------------------------- start-up ----

void MainWindow::start_up() {
    orbelle_version = qs(orbelle::orbelle_version());
    setWindowTitle(orbelle_version + QStringLiteral("[*]"));
    ui_lock();

    set_status({});
    notes_panel_->show_project_path({});
    notes_panel_->notes()->clear();
    card_frame_->memory_label()->clear();
    card_frame_->memory_bar()->set_ratio(0);

    fill_lists();
    build_language_menu();
    settings_read();
    if (!env_.language.isEmpty()) settings.language = ss(env_.language);
    load_language();
    if (!settings.sd_drive.empty()) card_frame_->card_label()->setText(qs(settings.sd_drive) + QStringLiteral(":"));

    // Port list: automatic search, then ports 1 .. 32, unless the cable
    // commands fill it (once) with the devices present.
    QComboBox* ports = cable_frame_->port_list();
    if (fill_port_list) {
        fill_port_list();
    } else {
        const QSignalBlocker block(ports);
        ports->clear();
        ports->addItem(text(579));
        for (int port = 1; port <= port_count; ++port) ports->addItem(QString::number(port));
    }
    apply_settings_to_window();

    // Shown once the project is in and the commands are free, so that the first
    // picture is the only one (a window shown locked is drawn again, whole, when
    // it is unlocked). A question while the project loads brings it up first.
    show_pending_ = true;

    const QString last_project = qs(native_path(settings.project_file));
    if (!last_project.isEmpty() && QFileInfo(last_project).isFile() &&
        has_command_handler(Command::load_last_project)) {
        run_command(Command::load_last_project);
    } else {
        project_changed = false;
        if (has_command_handler(Command::new_project))
            run_command(Command::new_project);
        else
            document_->replace(startup_new_project(decimal_separator()));
    }

    main_tabs_->setCurrentIndex(0);
    config_panel_->tab_strip()->setCurrentIndex(0);
    show_main_page(1);

    project_changed = false;
    menus_.simulation->setEnabled(true);
    start_card_watcher();
    ui_unlock();
    if (!settings_problem_.isEmpty()) set_status(settings_problem_);
    if (show_pending_) show_fitted();
    // The window manager's decoration, once known, places the window anew: at
    // once where the platform knows it on showing (before anything is drawn),
    // else when the window manager has answered.
    const auto fit_to_decoration = [this] {
        if (frameGeometry().size() != size() && frameGeometry().size() != fitted_frame_) fit_to_screen();
    };
    fit_to_decoration();
    QCoreApplication::processEvents();
    fit_to_decoration();
    started_ = true;
    Q_EMIT first_shown();

    if (env_.automatic_update_check && settings.auto_update && !links_.update_base.isEmpty())
        start_updater(static_cast<int>(UpdateMode::automatic_check));
}

void MainWindow::show_fitted() {
    show_pending_ = false;
    sound_panel_->fill_stale_rows();
    // Sized with the captions of the chosen language and the project's rows in place.
    // A widget counts in its layout only once shown: sized again right after
    // showing, before anything is drawn (drawing waits for the event loop).
    fit_to_screen();
    show();
    fit_to_screen();
}

void MainWindow::fit_to_screen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The pages' layouts settle first, so that the window knows the room they want:
    // a scroll area does not pass on that the page inside it has grown.
    for (QScrollArea* area : findChildren<QScrollArea*>()) area->updateGeometry();
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    // Before the first showing the decoration is not known: room for a usual title bar and border.
    if (!isVisible() || frameGeometry() == geometry()) frame = QMargins(4, 32, 4, 4);
    const QSize wanted = sizeHint().expandedTo(QSize(client_width, client_height + menuBar()->sizeHint().height()));
    const QRect fitted = fitted_window_geometry(screen->availableGeometry(), wanted, frame,
                                                minimumSizeHint().boundedTo(smallest_main_window));
    resize(fitted.size());
    move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
    fitted_frame_ = fitted.size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

void MainWindow::mark_project_changed() {
    if (project_loading) return;
    project_changed = true;
}

void MainWindow::fill_lists() {
    QComboBox* sizes = card_frame_->size_list();
    const QSignalBlocker block(sizes);
    sizes->clear();
    for (const char* size : card_sizes) sizes->addItem(QString::fromLatin1(size));
}

void MainWindow::build_language_menu() {
    for (const std::string& name : further_languages(ss(program_folder_))) menus_.add_language(qs(name));
    for (int i = 0; i < menus_.languages.size(); ++i)
        connect(menus_.languages[i], &QAction::triggered, this, [this, i] {
            if (!locked_) choose_language(i);
        });
}

// -------------------------------------------------------------- commands ----

void MainWindow::build_drive_entries() {
    for (QAction* action : drive_actions_) {
        menus_.sd_karte->removeAction(action);
        action->deleteLater();
    }
    drive_actions_.clear();

    const QString chosen = qs(settings.sd_drive);
    QStringList drives = probe_->candidate_drives();
    if (!chosen.isEmpty() && !drives.contains(chosen)) drives.prepend(chosen);
    for (const QString& drive : drives) {
        const CardInfo info = probe_->probe(drive);
        QString caption = drive + QStringLiteral(":");
        const bool card = card_is_present(info);
        if (card) {
            const double gigabytes = static_cast<double>(round_half_even(info.capacity / 1e9));
            caption = drive + QStringLiteral(": [") + info.label + QStringLiteral("] (") +
                      qs(format_number(gigabytes, "0.0", shown_decimal_separator())) + QStringLiteral(" GB)");
        }
        // A path holds no access key: every '&' is shown as it is.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menus_.sd_karte->addAction(caption);
        action->setObjectName(QStringLiteral("mnu_laufwerk"));
        action->setData(drive);
        action->setCheckable(true);
        action->setChecked(drive == chosen);
        action->setEnabled(card);
        connect(action, &QAction::triggered, this, [this, drive] {
            if (!locked_) choose_card_drive(drive);
        });
        drive_actions_ << action;
    }
    if (drives.isEmpty()) {
        QAction* none = menus_.sd_karte->addAction(text(340));
        none->setEnabled(false);
        drive_actions_ << none;
    }
    QString choose_caption = text(text_choose_card_folder);
    if (choose_caption.isEmpty()) choose_caption = QStringLiteral("Ordner wählen ...");
    QAction* folder = menus_.sd_karte->addAction(choose_caption);
    folder->setObjectName(QStringLiteral("mnu_karte_ordner"));
    connect(folder, &QAction::triggered, this, [this, choose_caption]() mutable {
        if (locked_) return;
        const QString start = settings.sd_drive.empty() ? QDir::homePath() : qs(settings.sd_drive);
        const QString chosen = ask_folder ? ask_folder(this, start)
                                          : QFileDialog::getExistingDirectory(this, choose_caption.remove(QStringLiteral(" ...")), start);
        if (!chosen.isEmpty()) choose_card_folder(chosen);
    });
    drive_actions_ << folder;
}

void MainWindow::choose_card_folder(const QString& folder) {
    card_folder_ = QDir::cleanPath(folder);
    choose_card_drive(card_folder_);
}

bool MainWindow::card_is_folder() const { return !card_folder_.isEmpty() && qs(settings.sd_drive) == card_folder_; }

void MainWindow::choose_card_drive(const QString& drive) {
    settings.sd_drive = ss(drive);
    last_card_caption_.clear();
    card_watcher_tick();
}

void MainWindow::connect_commands() {
    connect(menus_.sd_karte, &QMenu::aboutToShow, this, &MainWindow::build_drive_entries);
    struct MenuCommand {
        QAction* action;
        Command command;
    };
    const MenuCommand menu_commands[] = {
        {menus_.neu, Command::new_project},
        {menus_.oeffnen, Command::open_project},
        {menus_.speichern, Command::save_project},
        {menus_.speichern_unter, Command::save_project_as},
        {menus_.drucken, Command::print},
        {menus_.datenkabel, Command::send_by_cable},
        {menus_.updates_laden, Command::load_updates},
        {menus_.updates_automatisch, Command::toggle_auto_update},
        {menus_.updates_manuell, Command::manual_update_check},
        {menus_.sounds_laden, Command::sounds_download},
        {menus_.sound_center, Command::sound_center},
        {menus_.beenden, Command::exit},
        {menus_.sd_formatieren, Command::format_card},
        {menus_.anleitung, Command::manual},
        {menus_.forum, Command::forum},
        {menus_.faq, Command::faq},
        {menus_.social, Command::social},
        {menus_.diagnose_kabel, Command::diagnose_cable},
        {menus_.diagnose_karte, Command::diagnose_card},
        {menus_.simulation, Command::sound_simulation},
        {menus_.fernsteuerung, Command::remote_functions},
        {menus_.bustest, Command::bus_test},
        {menus_.info, Command::info},
    };
    for (const MenuCommand& entry : menu_commands) {
        const Command command = entry.command;
        connect(entry.action, &QAction::triggered, this, [this, command] { dispatch(command); });
    }
    for (int n = 1; n <= 8; ++n)
        connect(menus_.recent[n - 1], &QAction::triggered, this, [this, n] { dispatch(Command::open_recent, n); });
    for (QAction* action : menus_.toolbar_entries) {
        if (action->isSeparator()) continue;
        connect(action, &QAction::triggered, this, [this, action] { toolbar_clicked(action->data().toString()); });
    }
    connect(card_frame_->write_button(), &QPushButton::clicked, this, [this] { dispatch(Command::card_write); });
    connect(cable_frame_->transfer_button(), &QPushButton::clicked, this,
            [this] { dispatch(Command::cable_transfer); });
    connect(cable_frame_->cable_button(), &QPushButton::clicked, this, [this] { dispatch(Command::data_cable); });
    connect(cable_frame_->port_list(), qOverload<int>(&QComboBox::activated), this, &MainWindow::port_chosen);

    // The shell's own commands; the other Parts register theirs.
    set_command_handler(Command::manual, [this](int) { open_manual(); });
    set_command_handler(Command::forum, [this](int) { open_link(links_.forum); });
    set_command_handler(Command::faq, [this](int) { open_link(links_.faq); });
    set_command_handler(Command::social, [this](int) { open_link(links_.social); });
    set_command_handler(Command::sound_center, [this](int) { open_link(links_.sound_center); });
    set_command_handler(Command::sounds_download, [this](int) { open_link(links_.sounds); });
    set_command_handler(Command::load_updates, [this](int) { start_updater(static_cast<int>(UpdateMode::download)); });
    set_command_handler(Command::manual_update_check,
                        [this](int) { start_updater(static_cast<int>(UpdateMode::manual_check)); });
    set_command_handler(Command::toggle_auto_update, [this](int) {
        settings.auto_update = menus_.updates_automatisch->isChecked();
        settings_write();
    });
    set_command_handler(Command::info, [this](int) { show_info(); });
    set_command_handler(Command::exit, [this](int) { close(); });
}

void MainWindow::set_command_handler(Command command, std::function<void(int)> handler) {
    handlers_.insert(static_cast<int>(command), std::move(handler));
}

bool MainWindow::has_command_handler(Command command) const {
    return handlers_.contains(static_cast<int>(command));
}

void MainWindow::run_command(Command command, int argument) {
    const auto found = handlers_.constFind(static_cast<int>(command));
    if (found == handlers_.constEnd() || !*found) {
        not_available(command);
        return;
    }
    const auto handler = *found;  // a handler may replace itself while it runs
    handler(argument);
}

void MainWindow::dispatch(Command command, int argument) {
    if (locked_) return;
    run_command(command, argument);
}

void MainWindow::toolbar_clicked(const QString& key) {
    // While a long operation runs the menus are locked, and so is the toolbar.
    if (!menus_.datei->menuAction()->isEnabled()) return;
    for (const ToolbarCommand& entry : toolbar_commands)
        if (key == QLatin1String(entry.key)) {
            run_command(entry.command);
            return;
        }
}

QString MainWindow::command_caption(Command command) const {
    struct Caption {
        Command command;
        QAction* action;
    };
    const Caption captions[] = {
        {Command::new_project, menus_.neu},        {Command::open_project, menus_.oeffnen},
        {Command::save_project, menus_.speichern}, {Command::save_project_as, menus_.speichern_unter},
        {Command::print, menus_.drucken},          {Command::send_by_cable, menus_.datenkabel},
        {Command::format_card, menus_.sd_formatieren}, {Command::diagnose_cable, menus_.diagnose_kabel},
        {Command::diagnose_card, menus_.diagnose_karte}, {Command::sound_simulation, menus_.simulation},
        {Command::remote_functions, menus_.fernsteuerung}, {Command::bus_test, menus_.bustest},
    };
    for (const Caption& entry : captions)
        if (entry.command == command) return qs(strip_access_keys(ss(entry.action->text())));
    switch (command) {
    case Command::card_write: return qs(strip_access_keys(ss(card_frame_->write_button()->text())));
    case Command::cable_transfer: return qs(strip_access_keys(ss(cable_frame_->transfer_button()->text())));
    case Command::data_cable: return qs(strip_access_keys(ss(cable_frame_->cable_button()->text())));
    case Command::open_recent: return text(text_recent_project);
    default: return text(text_this_command);
    }
}

void MainWindow::not_available(Command command) {
    set_status_from_texts([this, command] { return command_caption(command) + text(text_not_available); });
}

// ---------------------------------------------------------------- locking ----

void MainWindow::ui_lock() {
    locked_ = true;
    card_frame_->write_button()->setEnabled(false);
    cable_frame_->transfer_button()->setEnabled(false);
    // Every menu of the bar (Bearbeiten and Ansicht included), the toolbar and
    // the port list: nothing may change the project or start a second device job.
    for (QAction* menu : menuBar()->actions()) menu->setEnabled(false);
    menus_.toolbar->setEnabled(false);
    cable_frame_->port_list()->setEnabled(false);
    cable_frame_->cable_button()->setEnabled(false);
    // The pages (hundreds of controls) are reached only in a shown window: before
    // the first showing they are locked only if the window is shown while locked.
    if (isVisible()) lock_pages(true);
    else pages_lock_pending_ = true;
    QCoreApplication::processEvents();
}

void MainWindow::lock_pages(bool locked) {
    pages_lock_pending_ = false;
    main_tabs_->setEnabled(!locked);
    config_panel_->tab_strip()->setEnabled(!locked);
    for (const QPointer<QWidget>& widget : lockables_)
        if (widget) widget->setEnabled(!locked);
}

void MainWindow::ui_unlock() {
    locked_ = false;
    card_frame_->write_button()->setEnabled(true);
    cable_frame_->transfer_button()->setEnabled(true);
    for (QAction* menu : menuBar()->actions()) menu->setEnabled(true);
    menus_.toolbar->setEnabled(true);
    cable_frame_->port_list()->setEnabled(true);
    if (pages_lock_pending_) pages_lock_pending_ = false;
    else lock_pages(false);
    cable_frame_->cable_button()->setEnabled(true);
    // The card commands follow the card, as the watcher last saw it.
    if (card_watcher_running()) set_card_commands_enabled(card_present);
    QCoreApplication::processEvents();
}

// --------------------------------------------------------------- language ----

void MainWindow::choose_language(int entry) {
    if (entry < 0 || entry >= menus_.languages.size()) return;
    settings.language = strip_access_keys(ss(menus_.languages[entry]->text()));
    for (int i = 0; i < menus_.languages.size(); ++i) menus_.languages[i]->setChecked(i == entry);
    load_language();
}

void MainWindow::load_language() {
    if (project_loading) return;
    const std::string folder = ss(program_folder_);
    // Until the user chooses a language, the program speaks the desktop's.
    if (settings.language.empty())
        settings.language = env_.desktop_language.isEmpty() ? language_from_locale() : ss(env_.desktop_language);
    settings.language = effective_language(settings.language, folder);
    WidgetTexts::instance().set_decimal_separator(shown_decimal_separator());
    // The program's own texts (ids 1000 and above) fall back to German where a
    // further language file lacks them; the module's texts keep the rule that a
    // missing id keeps the text of the language shown before.
    if (settings.language != "Deutsch")
        text_table_.apply_file(language_file_path(folder, "Deutsch"), TextTable::first_program_id);
    if (text_table_.apply_file(language_file_path(folder, settings.language))) language_read_ = true;
    qt_translations_->switch_to(qs(settings.language));
    // A fallback to English shows in the menu as well.
    apply_language_checks();
    if (const auto placement = caption_placement(settings.language); placement && on_caption_placement)
        on_caption_placement(*placement);
    // Until some language file has been read, the built-in captions stay.
    if (language_read_) apply_texts();
    // A status line still showing what was made from texts says it again in the new language.
    if (status_builder_ && status_label()->text() == built_status_) set_status_from_texts(status_builder_);
    make_access_keys_unique(menuBar());
    // The card label is the watcher's text: shown again in the new language at once.
    if (card_watcher_running()) card_watcher_tick();
    if (on_language_loaded) on_language_loaded();
}

void MainWindow::apply_texts() { bindings_.apply(text_table_); }

void MainWindow::apply_language_checks() {
    const QString language = qs(settings.language);
    for (QAction* action : menus_.languages)
        action->setChecked(qs(strip_access_keys(ss(action->text()))) == language);
}

// --------------------------------------------------------------- settings ----

void MainWindow::settings_read() {
    std::string problem;
    const IniFile ini = store_.load(&problem);
    // Told once, at the end of the start-up; the defaults simply take over.
    if (!started_ && !problem.empty()) settings_problem_ = text(1800) + qs(problem);
    orbelle::settings_read(ini, ss(program_folder_), settings);
    if (!started_ && problem.empty() && settings.values_cut) settings_problem_ = text(1806);
    links_ = read_shell_links(ini);
    apply_settings_to_window();
}

void MainWindow::apply_settings_to_window() {
    update_recent_menu();
    apply_language_checks();

    const QString size_text = QString::number(round_half_even(settings.sd_size / 1e9)) + QStringLiteral(" GB");
    QComboBox* sizes = card_frame_->size_list();
    {
        const QSignalBlocker block(sizes);
        sizes->setCurrentIndex(sizes->findText(size_text));
    }
    menus_.updates_automatisch->setChecked(settings.auto_update);

    QComboBox* ports = cable_frame_->port_list();
    if (ports->count() > 0 && !fill_port_list) {
        // Only ports 1 .. 32 are offered; another stored number shows as automatic search.
        const int index = settings.com_port_index < ports->count() ? settings.com_port_index : 0;
        const QSignalBlocker block(ports);
        ports->setCurrentIndex(index);
    }
    update_link_commands();
}

void MainWindow::update_recent_menu() {
    bool any = false;
    for (int n = 1; n <= 8; ++n) {
        QAction* action = menus_.recent[n - 1];
        const std::string& path = settings.recent_files[n - 1];
        action->setVisible(!path.empty());
        if (!path.empty()) {
            action->setText(qs(recent_file_caption(n, path)));
            any = true;
        }
    }
    menus_.recent_separator->setVisible(any);
}

void MainWindow::update_link_commands() {
    menus_.forum->setEnabled(!links_.forum.isEmpty());
    menus_.faq->setEnabled(!links_.faq.isEmpty());
    menus_.social->setEnabled(!links_.social.isEmpty());
    menus_.sound_center->setEnabled(!links_.sound_center.isEmpty());
    menus_.sounds_laden->setEnabled(!links_.sounds.isEmpty());
    // Without an update address there are no updates: their entries are not offered at all.
    const bool updates = !links_.update_base.isEmpty();
    for (QAction* entry : {menus_.updates_laden, menus_.updates_manuell, menus_.updates_automatisch}) {
        entry->setEnabled(updates);
        entry->setVisible(updates);
    }
}

bool MainWindow::write_settings_file() {
    settings.auto_update = menus_.updates_automatisch->isChecked();
    std::string error;
    if (store_.write(settings, &error)) return true;
    // A read-only folder or a full disk costs the settings, never the session: said once.
    if (!settings_write_told_ && !error.empty()) {
        settings_write_told_ = true;
        set_status(text(1801) + qs(error));
    }
    return false;
}

void MainWindow::settings_write() { write_settings_file(); }

void MainWindow::recent_files_update() {
    if (!orbelle::recent_files_update(settings)) return;
    if (write_settings_file()) {
        settings_read();
    } else {
        // Reading back an unwritten file would bring back the old LASTFILE and
        // with it the old project_file; keep what is in memory instead.
        update_recent_menu();
    }
}

void MainWindow::port_chosen(int index) {
    if (index < 0 || index > 255) return;
    settings.com_port_index = static_cast<std::uint8_t>(index);
    const auto port = settings.com_port_index;
    store_.update([port](IniFile& ini) { com_port_write(ini, port); });
}

// ---------------------------------------------------------------- keys ----

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (show_pending_ && event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        show_fitted();
    }
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    auto* key_event = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers =
        key_event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
    const int key = key_event->key();

    // Ctrl+Tab / Ctrl+PgDown and back change pages; F1 opens the guide, wherever the focus is.
    const bool page_key = (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) &&
                          (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageDown || key == Qt::Key_PageUp);
    if (page_key || (key == Qt::Key_F1 && modifiers == Qt::NoModifier)) {
        if (press && !key_event->isAutoRepeat() && key == Qt::Key_F1) dispatch(Command::manual);
        else if (press && !locked_) step_page(key, modifiers);
        event->accept();
        return true;
    }

    const bool alt = modifiers == Qt::AltModifier;
    const bool plain_f = (key == Qt::Key_F11 || key == Qt::Key_F12) && !(modifiers & (Qt::AltModifier | Qt::ControlModifier));
    const bool alt_key = alt && (key == Qt::Key_U || key == Qt::Key_B || (key >= Qt::Key_1 && key <= Qt::Key_9));
    if (!plain_f && !alt_key) return false;
    if (!press) {
        // Keep menu mnemonics and shortcuts from taking the key first.
        event->accept();
        return true;
    }
    if (key_event->isAutoRepeat()) return true;
    handle_shell_key(key, modifiers);
    return true;
}

bool MainWindow::handle_shell_key(int key, Qt::KeyboardModifiers modifiers) {
    // A running operation lets window events run; its commands must not start twice.
    if (locked_) return true;
    if (modifiers & Qt::AltModifier) {
        if (key == Qt::Key_U) {
            run_command(Command::load_updates);
        } else if (key == Qt::Key_B) {
            show_baud();
            baud_keys_unlocked = true;
        } else if (baud_keys_unlocked) {
            const int rate = baud_key_rates[key - Qt::Key_1];
            settings.baud = rate;
            show_baud();
            store_.update([rate](IniFile& ini) { baud_write(ini, rate); });
        }
        return true;
    }
    if (key == Qt::Key_F11) {
        quick_card_write = true;
        // The card-write command names the card "ZOR-TK-4" while this flag is set.
        run_command(Command::card_write);
        quick_card_write = false;
    } else {
        diagnose_test_mode = true;
        run_command(Command::diagnose_cable);
    }
    return true;
}

void MainWindow::step_page(int key, Qt::KeyboardModifiers modifiers) {
    const bool back = key == Qt::Key_PageUp || key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
    // Ctrl+PgDown / PgUp walk the configuration pages while they show; Ctrl+Tab the main pages.
    QTabBar* bar = main_tabs_;
    if ((key == Qt::Key_PageDown || key == Qt::Key_PageUp) && pages_->currentWidget() == config_panel_)
        bar = config_panel_->tab_strip();
    const int count = bar->count();
    if (count == 0) return;
    int index = bar->currentIndex();
    for (int step = 0; step < count; ++step) {
        index = (index + (back ? count - 1 : 1)) % count;
        if (bar->isTabVisible(index) && bar->isTabEnabled(index)) break;
    }
    bar->setCurrentIndex(index);
}

void MainWindow::show_baud() {
    set_status_from_texts([this] { return text(text_baud_rate) + QString::number(settings.baud); });
}

// ----------------------------------------------------------- card watcher ----

QString MainWindow::card_frame_caption(double size_bytes) const {
    const double gigabytes = static_cast<double>(round_half_even(size_bytes / 1e9));
    return text(333) + QStringLiteral(" (") + qs(format_number(gigabytes, "0.0", shown_decimal_separator())) +
           QStringLiteral(" GB)");
}

char MainWindow::shown_decimal_separator() const { return language_decimal_separator(settings.language); }

void MainWindow::set_card_commands_enabled(bool enabled) {
    menus_.sd_formatieren->setEnabled(enabled);
    // The recorded diagnose opens from any file without a card, so it stays enabled.
    card_frame_->write_button()->setEnabled(enabled);
    if (QAction* card = menus_.toolbar_action("SD_Card")) card->setEnabled(enabled);
}

void MainWindow::card_watcher_tick() {
    const QString drive = qs(settings.sd_drive);
    CardInfo info = probe_->probe(drive);
    // A chosen folder stands for a card while it exists; its size is its volume's.
    const bool folder = card_is_folder() && QFileInfo(drive).isDir();
    if (folder) {
        info.label = text(text_card_folder).isEmpty() ? QStringLiteral("Ordner") : text(text_card_folder);
        if (!card_is_present(info)) info.capacity = static_cast<double>(QStorageInfo(drive).bytesTotal());
        if (info.capacity <= 0) info.capacity = settings.sd_size;
    }
    if (card_is_present(info) || folder) {
        card_frame_->card_label()->setText(drive + QStringLiteral(": [") + info.label + QStringLiteral("]"));
        settings.sd_size = info.capacity;
        card_present = true;
        // While commands are locked the card must not make the card write available.
        if (!locked_) set_card_commands_enabled(true);
        const QString caption = card_frame_caption(info.capacity);
        if (caption != last_card_caption_) {
            card_frame_->setTitle(caption);
            last_card_caption_ = caption;
        }
    } else {
        // Before any card drive is chosen there is no drive to name.
        card_frame_->card_label()->setText(drive.isEmpty() ? text(340) : drive + QStringLiteral(": ") + text(340));
        card_present = false;
        set_card_commands_enabled(false);
        // Without a card the frame names no size: caption and state say the same.
        card_frame_->setTitle(text(333));
        const QString no_card = text(347);
        if (!no_card.isEmpty() && status_label()->text().contains(no_card)) set_status({});
        last_card_caption_.clear();
    }
}

void MainWindow::start_card_watcher() {
    card_watcher_tick();
    card_timer_->start();
}

void MainWindow::stop_card_watcher() { card_timer_->stop(); }

bool MainWindow::card_watcher_running() const { return card_timer_->isActive(); }

// -------------------------------------------------------------- messages ----

void MainWindow::show_operation_error(int error_number, const QString& description, const QString& lead) {
    // Titled by what happened: the operation's own lead, else that an operation failed.
    const QString title = !lead.isEmpty() ? lead : text(1932).isEmpty() ? orbelle_version : text(1932);
    dialogs_->show_error(this, title,
                         error_message_text(state_code, error_number, description, text_table_, lead));
    set_status({});
}

// ------------------------------------------------------------------ help ----

void MainWindow::open_manual() {
    const QString path = manual_path(program_folder_, qs(settings.language));
    if (gui::open_manual(path)) return;
    // Without the maker's manual the guide delivered with the program stands in.
    if (show_user_guide(this, program_folder_, qs(settings.language), text(1610))) return;
    // No manual for this language: the path shown is the folder the manual was looked for in.
    const QString shown = path.isEmpty() ? program_folder_ : path;
    dialogs_->show_error(this, text(327), manual_error_text(text_table_, shown));
}

void MainWindow::start_updater(int mode) {
    if (links_.update_base.isEmpty()) return;
    const QString command_line =
        updater_command_line(qs(settings.language), static_cast<quint64>(winId()), links_.update_base, mode);
    gui::start_updater(program_folder_, command_line);  // failures are ignored
}

void MainWindow::open_link(const QString& address) {
    if (address.isEmpty()) return;
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void MainWindow::show_info() {
    // What a support question needs: the Qt version and where the settings are kept.
    const QStringList details = {text(1905) + QString::fromLatin1(qVersion()),
                                 text(1906) + QDir::toNativeSeparators(settings_path())};
    InfoDialog dialog(orbelle_version, links_, this, details);
    dialog.setWindowTitle(text(1907).isEmpty() ? orbelle_version : text(1907));
    dialog.exec();
}

// --------------------------------------------------------------- closing ----

Answer MainWindow::save_question() {
    if (!project_changed) return Answer::no;
    const QString message = settings.project_file.empty()
                                ? text(272)
                                : text(273) + qs(settings.project_file) + text(274);
    const Answer answer = dialogs_->ask_yes_no_cancel(this, text(271), message);
    if (answer == Answer::yes && has_command_handler(Command::save_project)) run_command(Command::save_project);
    return answer;
}

void MainWindow::showEvent(QShowEvent* event) {
    if (pages_lock_pending_) lock_pages(true);
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (shutting_down) {
        event->accept();
        return;
    }
    if (locked_ && started_) {
        // Closing in the middle of a card or cable write would leave it half done.
        event->ignore();
        return;
    }
    const Answer answer = save_question();
    if (answer == Answer::cancel) {
        event->ignore();
        return;
    }
    if (answer == Answer::yes && has_command_handler(Command::save_project) && project_changed) {
        // The save did not happen (failed or its dialog was cancelled): keep the project.
        event->ignore();
        return;
    }
    settings_write();
    shutting_down = true;
    stop_card_watcher();
    if (on_shutdown) on_shutdown();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible()) window->close();
    event->accept();
}

}  // namespace orbelle::gui
