#pragma once
// The project commands of the main window: new, open, open recent, save, save
// as and the loading of the last project at start-up; the question that
// protects unsaved changes runs before each command that would drop them.
// Every command holds the window's commands locked while it works.
#include <QObject>
#include <QString>
#include <memory>

#include "core/project/project_writer.h"
#include "gui/project/project_dialogs.h"
#include "gui/project/window_interaction.h"

namespace orbelle::gui {

class MainWindow;

class ProjectCommands : public QObject {
    Q_OBJECT
public:
    ProjectCommands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs);

    // Registers the command handlers with the window and shows the changed-
    // project status text whenever a page reports an edit.
    void install();

    // "Neues Projekt erstellen". False when the user kept the old project.
    bool new_project();
    // The open dialog, then open_file. False when nothing was opened.
    bool open_project();
    // Recent-file entry n (1..8).
    bool open_recent(int n);
    // Reads `path` into the window. A refused file leaves everything as it was.
    bool open_file(const QString& path);
    // Writes to the project file, or asks for one when the project has none.
    bool save();
    // The save dialog, then save_to.
    bool save_as();
    // Writes the project to `path` and names the window after it.
    bool save_to(const QString& path);
    // Start-up: the project of the last session, or a new project when it
    // cannot be read.
    void load_last_project();

    // Folder of the current project file, with its trailing separator.
    const QString& projektordner() const { return projektordner_; }
    // The status text of a changed project (texts 233 to 236).
    QString changed_status_text() const;
    // Shows that text after a user's edit (quiet while a project is put in
    // place); the window marks the project changed itself.
    void status_konfiguration_changed();

    WindowInteraction& interaction() { return interaction_; }

private:
    // The save question; false when the caller's command must end (Cancel, or
    // a Yes whose save did not happen).
    bool may_replace_project();
    bool is_card_backup_file(const QString& path) const;
    // A project delivered with the program (the demo folder): opened as a copy.
    bool is_delivered_file(const QString& path) const;
    void show_project_file();
    void show_card_backup_refusal();
    QString file_filter() const;
    char decimal_separator() const;
    ProjectFileState file_state() const;

    MainWindow& window_;
    std::shared_ptr<ProjectDialogs> dialogs_;
    WindowInteraction interaction_;
    QString projektordner_;
};

// Builds the project commands, the notes page binding and the output-name
// editor for `window`; call before window.start_up(). The objects belong to
// the window. A null `dialogs` means the platform's boxes and file dialogs.
ProjectCommands* install_project_commands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs = {});

}  // namespace orbelle::gui
