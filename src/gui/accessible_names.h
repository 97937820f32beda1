#pragma once
// Accessible names for the controls of every window: a screen reader reads a
// control's name, and most of our fields get their caption from a label beside
// them rather than from text of their own.
#include <QString>

class QObject;
class QWidget;

namespace orbelle::gui {

// True for a control the user works (button, field, list, slider ...).
bool is_interactive_control(const QWidget* widget);

// The name a screen reader reads for `widget` (Qt's accessibility interface).
QString accessible_name(QWidget* widget);

// Gives every interactive control below `root` that has no name yet the
// caption of the label beside it in its layout (as that label's buddy, so the
// name follows the label when the language changes and the label's & key
// reaches the field) or, without one, its tool tip, and its tool tip as the
// description. Controls with a name of their own are left alone.
void name_controls(QWidget* root);

// Names the controls of each window and page when it is shown, for the whole
// program: installs an event filter on the application.
void install_accessible_names(QObject* application);

}  // namespace orbelle::gui
