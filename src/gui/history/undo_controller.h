#pragma once
// Undo and redo in the main window: every user edit of the project document
// becomes a step of the core history, named after the value it changed
// ("Rückgängig: Ausgang 3 Funktion"). Loading or a new project clears the
// history; the changed-project mark follows undo and redo back to the saved state.
#include <QObject>

#include "core/history/project_history.h"

class QAction;
class QMenu;
class QTimer;

namespace orbelle::gui {

class MainWindow;

class UndoController : public QObject {
    Q_OBJECT
public:
    explicit UndoController(MainWindow& window);

    void undo();
    void redo();
    // Takes note of a save: when the window says the project is unchanged, the
    // history's current state is the saved one. Runs on a short timer (saves do
    // not announce themselves) and before every step.
    void sync_saved_state();

    const ProjectHistory& history() const { return history_; }
    QMenu* menu() const { return menu_; }
    QAction* undo_action() const { return undo_action_; }
    QAction* redo_action() const { return redo_action_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void document_changed();
    void document_replaced();
    void restore(const Project& project);
    void update_actions();

    MainWindow& window_;
    ProjectHistory history_;
    QMenu* menu_ = nullptr;
    QAction* undo_action_ = nullptr;
    QAction* redo_action_ = nullptr;
    QTimer* saved_timer_ = nullptr;
    bool restoring_ = false;
};

// Adds the "Bearbeiten" menu with undo and redo to `window` (before start_up()).
UndoController* install_undo(MainWindow& window);

}  // namespace orbelle::gui
