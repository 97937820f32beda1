#pragma once
// The sound pages in the main window: binds the sound panel to the project,
// the file choice with preview, play_sound, the check of the sound files and
// the memory display, and keeps their captions with the window's language.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "gui/project/project_dialogs.h"

namespace orbelle::gui {

class MainWindow;
class SoundPanel;
class SoundPlayer;

class SoundPages : public QObject {
    Q_OBJECT
public:
    SoundPages(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs);

    SoundPanel& panel() const;
    SoundPlayer& player() const { return *player_; }

    // Checks and measures every slot, then shows the memory use.
    void check_sounds();
    // Replaces the sound-file dialog (a test's scripted choice).
    void set_file_chooser(std::function<QString(int slot)> chooser) { chooser_ = std::move(chooser); }

private:
    QString choose_file(int slot);
    QString project_folder() const;

    MainWindow& window_;
    std::shared_ptr<ProjectDialogs> dialogs_;
    SoundPlayer* player_ = nullptr;
    std::function<QString(int slot)> chooser_;
};

// Builds the sound pages' services for `window`; call before window.start_up().
// A null `dialogs` means the platform's message boxes.
SoundPages* install_sound_pages(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs = {});

}  // namespace orbelle::gui
