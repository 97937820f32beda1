#pragma once
// frm_main: the main window. It owns the project state shared by the Parts of
// the program, routes menus, toolbar, buttons and keys to their commands, locks
// the commands around long operations, watches the card once a second and
// shuts the program down in order.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "core/lang/text_table.h"
#include "core/settings/settings.h"
#include "gui/caption_bindings.h"
#include "gui/main_menus.h"
#include "gui/project_document.h"
#include "gui/settings_store.h"
#include "gui/shell_commands.h"
#include "gui/shell_dialogs.h"
#include "gui/shell_links.h"

class QLabel;
class QStackedWidget;
class QTimer;

namespace orbelle::gui {

class CableFrame;
class CardFrame;
class CardProbe;
class ConfigPages;
class ConfigPanel;
class NotesPanel;
class SequencePages;
class QtTranslations;
class SoundPanel;
class StatusFrame;
class TabStrip;

// What the window takes from its surroundings; tests replace each part.
struct ShellEnvironment {
    QString program_folder;       // empty: the folder of the program file
    QString user_config_folder;   // empty: the per-user configuration folder
    std::shared_ptr<CardProbe> card_probe;   // null: mounted removable volumes
    std::shared_ptr<ShellDialogs> dialogs;   // null: message boxes
    bool automatic_update_check = true;      // start the updater's check at start-up when ticked
    QString language;                        // non-empty: the language of this start (--language)
    QString desktop_language;                // the language while none is chosen; empty: from the locale
};

// The unsaved-changes flag of the project: every assignment shows at once as
// the "*" of the window title's "[*]".
class ChangedFlag {
public:
    explicit ChangedFlag(QWidget* window) : window_(window) {}
    ChangedFlag(const ChangedFlag&) = delete;
    ChangedFlag& operator=(const ChangedFlag& other) { return *this = static_cast<bool>(other); }
    ChangedFlag& operator=(bool value) {
        value_ = value;
        window_->setWindowModified(value);
        return *this;
    }
    operator bool() const { return value_; }

private:
    QWidget* window_;
    bool value_ = false;
};

// Baud rates of Alt+1 .. Alt+9.
inline constexpr int baud_key_rates[9] = {115200, 134400, 161280, 201600, 230400, 268800, 471592, 618965, 806400};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ShellEnvironment environment = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence: lock, title, settings, language, lists, show, the
    // start-up project, card watcher, unlock.
    void start_up();

    // ---- state shared with the rest of the program ----
    QString orbelle_version;          // window title, built at start-up
    Settings settings;                // soundmodul.ini values (project_file, recent list, sd_drive, baud ...)
    ChangedFlag project_changed{this};
    bool project_loading = false;
    bool card_present = false;
    bool quick_card_write = false;
    bool diagnose_test_mode = false;
    bool baud_keys_unlocked = false;
    bool shutting_down = false;
    int state_code = 0;
    bool TELVORA = false;             // edition flag; no command sets it
    int page_number = 1;              // main page, tab + 1

    const TextTable& texts() const { return text_table_; }
    // The decimal separator of shown numbers: the chosen language's, not the desktop's,
    // so one page never mixes "0,5" and "0.5".
    char shown_decimal_separator() const;
    QString text(int id) const;
    const QString& program_folder() const { return program_folder_; }
    const QString& settings_path() const { return store_.path(); }
    const ShellLinks& links() const { return links_; }

    // ---- commands ----
    void ui_lock();
    void ui_unlock();
    bool commands_locked() const { return locked_; }

    // Registers the code that carries out a command; argument is the recent
    // entry for open_recent and unused otherwise.
    void set_command_handler(Command command, std::function<void(int)> handler);
    bool has_command_handler(Command command) const;
    // Runs a command now (no lock check; user actions go through dispatch()).
    void run_command(Command command, int argument = 0);
    // A user's menu, toolbar, button or key action: ignored while locked.
    void dispatch(Command command, int argument = 0);
    void toolbar_clicked(const QString& key);

    // ---- language ----
    void load_language();
    void apply_texts();
    void choose_language(int entry);
    CaptionBindings& caption_bindings() { return bindings_; }
    // Called by load_language for a language with known placements of the number
    // boxes inside check-box captions (the pages that hold them set this).
    std::function<void(const CaptionPlacement&)> on_caption_placement;
    // Called after the captions are set: switch-input rows and redraws of the pages.
    std::function<void()> on_language_loaded;

    // Fills the port list at start-up in place of the numbered ports (the
    // cable commands show the stored device and list the ones present later).
    std::function<void()> fill_port_list;

    // ---- settings ----
    void settings_read();     // reads the file and applies it to the window
    void settings_write();
    void recent_files_update();

    // ---- card watcher ----
    void card_watcher_tick();
    // Rebuilds the drive entries of the "SD-Karte" menu (when it opens).
    void build_drive_entries();
    // Chooses the card drive (a mount path) from the menu.
    void choose_card_drive(const QString& drive);
    // Chooses any folder as the card ("Ordner wählen ..." beside the drives): card write,
    // verify and diagnose then work on it, e.g. where the card reader is not detected.
    void choose_card_folder(const QString& folder);
    bool card_is_folder() const;
    // Asks for a folder (a directory dialog unless replaced, as tests do).
    std::function<QString(QWidget* parent, const QString& start)> ask_folder;
    void start_card_watcher();
    void stop_card_watcher();
    bool card_watcher_running() const;

    // ---- project ----
    // The project shown and edited in the window.
    ProjectDocument& document() { return *document_; }
    // Marks the project as changed (a user's edit); quiet while loading.
    void mark_project_changed();
    // Asks whether to save a changed project: No at once when nothing changed;
    // on Yes the save has run before it returns.
    Answer save_question();

    // Called while the program shuts down, before the other windows close
    // (stops a sound that is playing).
    std::function<void()> on_shutdown;

    // ---- messages ----
    QLabel* status_label() const;
    void set_status(const QString& text);
    // A status line made of texts of the table: made again after a change of language.
    void set_status_from_texts(std::function<QString()> build);
    // The failure box of a long operation ("State: ", "Error: ", description).
    void show_operation_error(int error_number, const QString& description, const QString& lead = {});

    // ---- help ----
    void open_manual();
    void start_updater(int mode);
    void open_link(const QString& address);
    void show_info();

    // ---- parts of the window ----
    MainMenus& menus() { return menus_; }
    TabStrip* main_tabs() const { return main_tabs_; }
    SoundPanel* sound_panel() const { return sound_panel_; }
    // The configuration panel, its pages and sequence editors are built when
    // first needed (their tab shown, or asked for here), not at start-up.
    ConfigPanel* config_panel();
    NotesPanel* notes_panel() const { return notes_panel_; }
    // The sequence and light-switch editors on the configuration pages.
    SequencePages* sequence_pages();
    // The bound controls of the configuration pages.
    ConfigPages* config_pages();
    // Builds the configuration pages and sequence editors now, if not yet built;
    // they read the project and the window's language as they are built.
    void build_configuration();
    bool configuration_built() const { return config_pages_ != nullptr; }
    StatusFrame* status_frame() const { return status_frame_; }
    CardFrame* card_frame() const { return card_frame_; }
    CableFrame* cable_frame() const { return cable_frame_; }
    // Further controls ui_lock disables (the tab strips and slot buttons of the pages).
    void register_lockable(QWidget* widget);
    void show_main_page(int page);

Q_SIGNALS:
    // The configuration pages have just been built.
    void configuration_ready();
    // Start-up has drawn the window for the first time (work that can wait connects here, queued).
    void first_shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void seed_user_settings();
    // Sizes the window to the screen's free area and centres it there.
    void fit_to_screen();
    void build_layout();
    void connect_commands();
    void fill_lists();
    void build_language_menu();
    void apply_settings_to_window();
    void apply_language_checks();
    void update_recent_menu();
    void update_link_commands();
    void set_card_commands_enabled(bool enabled);
    QString card_frame_caption(double size_bytes) const;
    void port_chosen(int index);
    bool handle_shell_key(int key, Qt::KeyboardModifiers modifiers);
    // The next or previous page for Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp.
    void step_page(int key, Qt::KeyboardModifiers modifiers);
    void show_baud();
    void not_available(Command command);
    QString command_caption(Command command) const;
    bool write_settings_file();

    ShellEnvironment env_;
    QString program_folder_;
    SettingsStore store_;
    ShellLinks links_;
    TextTable text_table_;
    CaptionBindings bindings_;
    MainMenus menus_;
    QHash<int, std::function<void(int)>> handlers_;
    std::shared_ptr<CardProbe> probe_;
    std::shared_ptr<ShellDialogs> dialogs_;
    std::unique_ptr<QtTranslations> qt_translations_;

    TabStrip* main_tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    SoundPanel* sound_panel_ = nullptr;
    ConfigPanel* config_panel_ = nullptr;
    NotesPanel* notes_panel_ = nullptr;
    SequencePages* sequence_pages_ = nullptr;
    ConfigPages* config_pages_ = nullptr;
    StatusFrame* status_frame_ = nullptr;
    CardFrame* card_frame_ = nullptr;
    CableFrame* cable_frame_ = nullptr;
    QTimer* card_timer_ = nullptr;
    ProjectDocument* document_ = nullptr;
    QVector<QPointer<QWidget>> lockables_;
    QVector<QAction*> drive_actions_;

    void lock_pages(bool locked);
    bool locked_ = false;
    bool pages_lock_pending_ = false;  // locked before the first showing: the pages are locked when shown
    bool started_ = false;
    bool show_pending_ = false;  // start-up: not shown yet, a dialog shows the window first
    void show_fitted();
    bool building_configuration_ = false;
    QString settings_problem_;         // why soundmodul.ini was not used at start-up
    bool settings_write_told_ = false; // a failed settings write was reported
    bool language_read_ = false;
    QString last_card_caption_;
    QString card_folder_;              // the folder chosen as the card, this session
    QSize fitted_frame_;               // the outer size fit_to_screen last chose
    std::function<QString()> status_builder_;  // how the status line was made, if from texts
    QString built_status_;                      // ... and what it said
};

}  // namespace orbelle::gui
