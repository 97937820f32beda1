#pragma once
// The sound pages in the main window: binds the sound panel to the project,
// the file choice with preview, play_sound, the check of the sound files and
// the memory display, and keeps their captions with the window's language.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;

#include "gui/project/project_dialogs.h"
#include "gui/sounds/sound_loudness.h"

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
    // Replaces the slot choice of "Match loudness" (a test's ticks).
    void set_match_choice(std::function<std::vector<int>(const std::vector<LoudnessMatchChoice>&)> choice) {
        match_choice_ = std::move(choice);
    }

    // The file a chosen file puts into a slot: itself, or its import.
    QString take_file(const QString& chosen);
    // "Match loudness" for slots of the page shown.
    void match_loudness();
    // The waveform window for the slots of the page shown, modal.
    void show_waveform();
    LoudnessCache& loudness() const { return *loudness_; }
    QPushButton* match_button() const { return match_button_; }
    QPushButton* waveform_button() const { return waveform_button_; }

private:
    QString choose_file(int slot);
    QString project_folder() const;
    char decimal_separator() const;
    void build_tools();

    MainWindow& window_;
    std::shared_ptr<ProjectDialogs> dialogs_;
    SoundPlayer* player_ = nullptr;
    std::function<QString(int slot)> chooser_;
    std::function<std::vector<int>(const std::vector<LoudnessMatchChoice>&)> match_choice_;
    LoudnessCache* loudness_ = nullptr;
    QPushButton* match_button_ = nullptr;
    QPushButton* waveform_button_ = nullptr;
};

// Builds the sound pages' services for `window`; call before window.start_up().
// A null `dialogs` means the platform's message boxes.
SoundPages* install_sound_pages(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs = {});

}  // namespace orbelle::gui
