#pragma once
#include <QString>

class QWidget;

namespace orbelle::gui {

// Lets pending events run, draws the window into an image file (PNG by name).
bool save_screenshot(QWidget& window, const QString& file);

}  // namespace orbelle::gui
