#pragma once
// The sound-file choice: Qt's own file dialog (the same on every desktop) with
// the check box "Sounds beim Anklicken abspielen"; while it is ticked a click
// on a file plays it. Closing the dialog stops the sound.
#include <QString>
#include <functional>

class QWidget;

namespace orbelle::gui {

struct SoundFileRequest {
    QString caption;       // text 366 (row description)
    QString folder;        // sound_path
    QString name_filter;   // from text 281
    QString preview_text;  // text 543
    bool preview = false;  // sound_preview
};

struct SoundFileChoice {
    QString path;          // empty: cancelled
    bool preview = false;  // the check box as the user left it
};

SoundFileChoice choose_sound_file(QWidget* parent, const SoundFileRequest& request,
                                  const std::function<void(const QString&)>& play,
                                  const std::function<void()>& stop);

}  // namespace orbelle::gui
