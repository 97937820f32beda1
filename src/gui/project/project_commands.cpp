#include "gui/project/project_commands.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "core/install/data_folder.h"
#include "core/model/new_project.h"
#include "core/project/project_reader.h"
#include "core/text/paths.h"
#include "gui/main_window.h"
#include "gui/notes_panel.h"
#include "gui/project/notes_binding.h"
#include "gui/project/output_names_editor.h"
#include "gui/qt_text.h"
#include "gui/shell_frames.h"

namespace orbelle::gui {

namespace {

constexpr int text_changed_first = 233;
constexpr int text_changed_last = 236;
constexpr int text_project_filter = 279;
constexpr int text_backup_refused = 546;
constexpr int text_backup_hint = 547;
constexpr int text_saved = 1054;
constexpr int text_opened = 1055;

const QString crlf = QStringLiteral("\r\n");

// Locks the window's commands for the life of a command, unless a caller
// (start-up, or a command that runs another) holds the lock already.
class CommandLock {
public:
    explicit CommandLock(MainWindow& window) : window_(window), owner_(!window.commands_locked()) {
        if (owner_) window_.ui_lock();
    }
    ~CommandLock() {
        if (owner_) window_.ui_unlock();
    }
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

private:
    MainWindow& window_;
    bool owner_;
};

// Comparable form of a folder: '/' separators, no trailing separator.
QString plain_folder(const QString& folder) {
    QString plain = QDir::cleanPath(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/')));
    while (plain.size() > 1 && plain.endsWith(QLatin1Char('/'))) plain.chop(1);
    return plain;
}

}  // namespace

ProjectCommands::ProjectCommands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs)
    : QObject(&window), window_(window), dialogs_(std::move(dialogs)), interaction_(window, dialogs_) {}

void ProjectCommands::install() {
    window_.set_command_handler(Command::new_project, [this](int) { new_project(); });
    window_.set_command_handler(Command::open_project, [this](int) { open_project(); });
    window_.set_command_handler(Command::open_recent, [this](int n) { open_recent(n); });
    window_.set_command_handler(Command::save_project, [this](int) { save(); });
    window_.set_command_handler(Command::save_project_as, [this](int) { save_as(); });
    window_.set_command_handler(Command::load_last_project, [this](int) { load_last_project(); });
    connect(&window_.document(), &ProjectDocument::changed, this, &ProjectCommands::status_konfiguration_changed);
}

// ------------------------------------------------------------------- new ----

bool ProjectCommands::new_project() {
    if (!may_replace_project()) return false;
    CommandLock lock(window_);
    // A new project keeps what it does not name (servo positions, sequences,
    // bus mapping ...), so it starts from the project in the window.
    Project project = window_.document().project();
    orbelle::new_project(project, decimal_separator());
    window_.project_loading = true;
    window_.document().replace(std::move(project));
    window_.project_loading = false;
    window_.settings.project_file.clear();
    projektordner_.clear();
    show_project_file();
    window_.set_status({});
    window_.project_changed = false;
    return true;
}

// ------------------------------------------------------------------ open ----

bool ProjectCommands::open_project() {
    if (!may_replace_project()) return false;
    const QString path = dialogs_->open_file_name(&window_, qs(window_.settings.project_path), file_filter());
    if (path.isEmpty()) return false;
    if (is_card_backup_file(path)) {
        show_card_backup_refusal();
        return false;
    }
    return open_file(path);
}

bool ProjectCommands::open_recent(int n) {
    if (n < 1 || n > static_cast<int>(window_.settings.recent_files.size())) return false;
    if (!may_replace_project()) return false;
    // A missing file is refused by the reader with its message; the list stays.
    return open_file(qs(window_.settings.recent_files[static_cast<std::size_t>(n - 1)]));
}

bool ProjectCommands::open_file(const QString& path) {
    CommandLock lock(window_);
    ProjectFileState state = file_state();
    const ProjectReadSettings read_settings{text_lookup(window_.texts()), decimal_separator()};
    ProjectReadResult result =
        project_read(ss(path), window_.document().project(), state, interaction_, read_settings);
    if (!result.ok()) return false;

    window_.project_loading = true;
    window_.document().replace(std::move(*result.project));
    window_.project_loading = false;

    window_.settings.project_file = state.project_file;
    projektordner_ = qs(state.projektordner);
    window_.settings.project_path = state.projektordner;
    window_.settings.sound_path = state.projektordner;
    if (is_delivered_file(path)) {
        // The demo opens as a copy: without a file name its first save asks for
        // one, in the user's documents, and the delivered files never change.
        window_.settings.project_file.clear();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        window_.settings.project_path = ss(documents.isEmpty() ? QDir::homePath() : documents);
    }
    show_project_file();
    window_.recent_files_update();
    window_.set_status_from_texts([this, path] { return window_.text(text_opened) + path; });
    window_.project_changed = false;
    return true;
}

void ProjectCommands::load_last_project() {
    if (open_file(qs(native_path(window_.settings.project_file)))) return;
    // The last project is not a project file (any more): do not let a later
    // Save write over whatever that file is.
    window_.project_changed = false;
    new_project();
}

// ------------------------------------------------------------------ save ----

bool ProjectCommands::save() {
    if (window_.settings.project_file.empty()) return save_as();
    return save_to(qs(window_.settings.project_file));
}

bool ProjectCommands::save_as() {
    const QString suggestion = qs(file_part(window_.settings.project_file));
    const QString chosen =
        dialogs_->save_file_name(&window_, qs(window_.settings.project_path), suggestion, file_filter());
    if (chosen.isEmpty()) return false;
    QString path = chosen;
    if (!path.endsWith(QStringLiteral(".zor"), Qt::CaseInsensitive)) path += QStringLiteral(".zor");
    return save_to(path);
}

bool ProjectCommands::save_to(const QString& path) {
    CommandLock lock(window_);
    // A field being typed in completes its own check when it loses the focus.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == &window_)
        window_.cable_frame()->port_list()->setFocus(Qt::OtherFocusReason);

    Project project = window_.document().project();
    ProjectFileState state = file_state();
    const ProjectWriteSettings write_settings{text_lookup(window_.texts()), decimal_separator()};
    const ProjectWriteResult result = project_write(project, state, ss(path), false, interaction_, write_settings);

    // Sounds copied into the project folder: the slots now name the copies.
    if (result.sounds_copied > 0) {
        window_.project_loading = true;
        window_.document().replace(std::move(project));
        window_.project_loading = false;
    }
    projektordner_ = qs(state.projektordner);
    if (!result.ok()) {
        // Nothing was saved: the project stays as changed as it was (or became).
        window_.project_changed = window_.project_changed || state.project_changed;
        show_project_file();
        return false;
    }

    const std::string folder = folder_part(ss(path));
    window_.settings.project_file = state.project_file;
    window_.settings.project_path = folder;
    window_.settings.sound_path = folder;
    show_project_file();
    window_.recent_files_update();
    window_.set_status_from_texts([this, path] { return window_.text(text_saved) + path; });
    window_.project_changed = false;
    return true;
}

// ---------------------------------------------------------------- status ----

QString ProjectCommands::changed_status_text() const {
    QString text;
    for (int id = text_changed_first; id <= text_changed_last; ++id) text += window_.text(id);
    return text;
}

void ProjectCommands::status_konfiguration_changed() {
    if (window_.project_loading || window_.document().filling()) return;
    window_.set_status_from_texts([this] { return changed_status_text(); });
}

// --------------------------------------------------------------- helpers ----

bool ProjectCommands::may_replace_project() {
    const Answer answer = window_.save_question();
    if (answer == Answer::cancel) return false;
    // Yes, but the save did not happen (its dialog was cancelled or it failed):
    // going on would drop the changes the user wanted kept.
    return !(answer == Answer::yes && window_.project_changed);
}

bool ProjectCommands::is_card_backup_file(const QString& path) const {
    const QString drive = qs(window_.settings.sd_drive);
    if (drive.isEmpty()) return false;
    const QString folder = plain_folder(qs(folder_part(ss(path))));
    // Settings from Windows hold a drive letter; here the card is its mount path.
    const bool letter = drive.size() == 1 && drive.at(0).isLetter();
    const QString backup =
        letter ? drive + QStringLiteral(":/backup") : plain_folder(drive + QStringLiteral("/backup"));
    return folder.compare(backup, letter ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

bool ProjectCommands::is_delivered_file(const QString& path) const {
    const QString demo = QFileInfo(qs(data_folder(ss(window_.program_folder()))) + QStringLiteral("/demo")).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !demo.isEmpty() && file.startsWith(demo + QLatin1Char('/'));
}

void ProjectCommands::show_card_backup_refusal() {
    dialogs_->show(&window_, window_.text(1931).isEmpty() ? window_.orbelle_version : window_.text(1931),
                   window_.text(text_backup_refused) + crlf + crlf + window_.text(text_backup_hint),
                   MessageIcon::error);
}

void ProjectCommands::show_project_file() {
    const std::string& file = window_.settings.project_file;
    // "[*]" shows as "*" while the project has unsaved changes.
    window_.setWindowTitle(file.empty() ? window_.orbelle_version + QStringLiteral("[*]")
                                        : qs(file_part(file)) + QStringLiteral("[*] - ") + window_.orbelle_version);
    window_.notes_panel()->show_project_path(projektordner_, qs(file));
}

QString ProjectCommands::file_filter() const { return name_filter_from_list(window_.text(text_project_filter)); }

char ProjectCommands::decimal_separator() const {
    return QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

ProjectFileState ProjectCommands::file_state() const {
    return ProjectFileState{window_.settings.project_file, ss(projektordner_), window_.project_changed};
}

// --------------------------------------------------------------- install ----

ProjectCommands* install_project_commands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs) {
    if (!dialogs) dialogs = std::make_shared<StandardProjectDialogs>();
    auto* commands = new ProjectCommands(window, std::move(dialogs));
    commands->install();
    new NotesBinding(window);
    // The names sit on the outputs page, which is built when first needed.
    if (window.configuration_built())
        new OutputNamesEditor(window);
    else
        QObject::connect(&window, &MainWindow::configuration_ready, &window, [&window] { new OutputNamesEditor(window); });
    return commands;
}

}  // namespace orbelle::gui
