/*
 * Ties the main window's project document to an undo history and an Edit menu. Each document
 * change is compared with the history's current project to name the step. A single change to a
 * typed value also gets a merge key, so keystrokes form one step until a focus change seals it.
 * Undo and redo put a stored project back through the document. A 200 ms timer moves the saved
 * mark once the window reports no unsaved changes.
 */
#include "gui/history/undo_controller.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "core/compare/project_compare.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

constexpr int text_undo = 1700;
constexpr int text_redo = 1701;
constexpr int text_undo_step = 1702;
constexpr int text_redo_step = 1703;
constexpr int text_edit_menu = 1711;
constexpr int saved_check_ms = 200;

QString with_default(const QString& text, const char* german) {
    return text.isEmpty() ? QString::fromUtf8(german) : text;
}

// Values typed character by character: successive changes of the same one form one step.
bool typed_value(const std::string& key) {
    // Qualifying keys start with "field ", equal "notes", or end in " name", " position" or "
    // time"; every other key always makes a step of its own.
    return key.rfind("field ", 0) == 0 || key == "notes" || key.ends_with(" name") || key.ends_with(" position") ||
           key.ends_with(" time");
}

bool is_undo_key(const QKeyEvent* e) { return e->matches(QKeySequence::Undo); }
bool is_redo_key(const QKeyEvent* e) {
    // Only Ctrl, Shift and Alt are compared, so other modifiers such as keypad do not stop Ctrl+Y
    // or Ctrl+Shift+Z from counting as redo.
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return e->matches(QKeySequence::Redo) || (e->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
           (e->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
}

}  // namespace

UndoController::UndoController(MainWindow& window)
    : QObject(&window), window_(window), history_(window.document().project()) {
    menu_ = new QMenu(with_default(window.text(text_edit_menu), "&Bearbeiten"), &window);
    menu_->setObjectName(QStringLiteral("mnu_bearbeiten"));
    QMenuBar* bar = window.menuBar();
    QMenu* before = window.menus().sd_karte;
    if (before) bar->insertMenu(before->menuAction(), menu_);
    else bar->addMenu(menu_);

    undo_action_ = menu_->addAction(QString());
    undo_action_->setObjectName(QStringLiteral("mnu_rueckgaengig"));
    undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_action_ = menu_->addAction(QString());
    redo_action_->setObjectName(QStringLiteral("mnu_wiederholen"));
    redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo_action_, &QAction::triggered, this, &UndoController::undo);
    connect(redo_action_, &QAction::triggered, this, &UndoController::redo);

    connect(&window.document(), &ProjectDocument::changed, this, &UndoController::document_changed);
    connect(&window.document(), &ProjectDocument::replaced, this, &UndoController::document_replaced);
    // A field that loses the focus ends its typing step.
    connect(qApp, &QApplication::focusChanged, this, [this] { history_.seal(); });
    window.caption_bindings().add(text_edit_menu, [this](const QString& caption) {
        menu_->setTitle(with_default(caption, "&Bearbeiten"));
        // The steps' names follow the language as well.
        history_.rename([this](const Project& before, const Project& after) {
            return change_name(compare_projects(before, after, text_lookup(window_.texts())), text_lookup(window_.texts()));
        });
        update_actions();
    });

    saved_timer_ = new QTimer(this);
    saved_timer_->setInterval(saved_check_ms);
    connect(saved_timer_, &QTimer::timeout, this, &UndoController::sync_saved_state);
    saved_timer_->start();
    // Line edits of the window keep Ctrl+Z for their own undo; the project's undo covers typing too.
    qApp->installEventFilter(this);
    update_actions();
}

bool UndoController::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only ShortcutOverride events of widgets in the main window are handled; other windows keep
    // their own undo keys.
    if (event->type() == QEvent::ShortcutOverride && widget && widget->window() == &window_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Filtered without accepting: the focused control does not claim the key,
        // so the menu's shortcut runs.
        if (is_undo_key(key) || is_redo_key(key)) return true;
    }
    return QObject::eventFilter(watched, event);
}

void UndoController::sync_saved_state() {
    // The saved mark moves only when the window shows no unsaved change, no load is running, and
    // the history's current project equals the document's. This catches a save made elsewhere
    // within one timer interval.
    if (!window_.project_changed && !window_.project_loading && !history_.at_saved() &&
        history_.current() == window_.document().project())
        history_.mark_saved();
}

void UndoController::document_changed() {
    // Restoring, loading and filling change the document too; recording them would make an undo
    // record itself as a new step.
    if (restoring_ || window_.project_loading || window_.document().filling()) return;
    const Project& now = window_.document().project();
    if (now == history_.current()) return;
    const std::vector<ValueDifference> differences =
        compare_projects(history_.current(), now, text_lookup(window_.texts()));
    const std::string name = change_name(differences, text_lookup(window_.texts()));
    // One difference with key "notes" gives merge key "notes", so the next "notes" change joins
    // this step. Two differences, or one key outside the list, give an empty key and a separate
    // step.
    const std::string merge_key =
        differences.size() == 1 && typed_value(differences.front().key) ? differences.front().key : std::string();
    history_.record(now, name, merge_key);
    update_actions();
}

void UndoController::document_replaced() {
    if (restoring_) return;
    // A replaced document, such as a new or loaded project, starts a fresh history unless the
    // replace came from restore.
    history_.reset(window_.document().project());
    update_actions();
}

void UndoController::restore(const Project& project) {
    restoring_ = true;
    const bool loading = window_.project_loading;
    // The old project_loading value is put back afterwards, so a restore during a load does not
    // clear that load's flag.
    window_.project_loading = true;
    window_.document().replace(project);
    window_.project_loading = loading;
    restoring_ = false;
    // Returning to the saved step clears the changed flag and the status line; any other step
    // counts as changed.
    window_.project_changed = !history_.at_saved();
    if (!window_.project_changed) window_.set_status({});
    update_actions();
}

void UndoController::undo() {
    // The sync comes first so the saved mark is current before the step moves; restore's changed
    // flag depends on it.
    sync_saved_state();
    if (!history_.can_undo() || window_.commands_locked()) return;
    restore(history_.undo());
}

void UndoController::redo() {
    sync_saved_state();
    if (!history_.can_redo() || window_.commands_locked()) return;
    restore(history_.redo());
}

void UndoController::update_actions() {
    const auto caption = [this](int plain, int with_step, const char* plain_german, const char* step_german,
                                const std::string& step) {
        if (step.empty()) return with_default(window_.text(plain), plain_german);
        return with_default(window_.text(with_step), step_german).replace(QStringLiteral("%1"), qs(step));
    };
    undo_action_->setText(caption(text_undo, text_undo_step, "&Rückgängig", "&Rückgängig: %1", history_.undo_name()));
    redo_action_->setText(caption(text_redo, text_redo_step, "&Wiederholen", "&Wiederholen: %1", history_.redo_name()));
    undo_action_->setEnabled(history_.can_undo());
    redo_action_->setEnabled(history_.can_redo());
}

UndoController* install_undo(MainWindow& window) { return new UndoController(window); }

}  // namespace orbelle::gui
