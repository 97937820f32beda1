#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace orbelle::gui {

class MainWindow;

// Lets pending events run, draws the window into an image file (PNG by name).
bool save_screenshot(QWidget& window, const QString& file);

// Draws every main page and every configuration page and sub-tab into PNG files
// in `folder` (created when missing): main_1.png .. main_7.png, config_01.png ..
// config_12.png and config_KK_S.png for sub-tab S of page K. The names of the
// files written go to `written`. False when the folder cannot be made or a file
// cannot be written.
bool save_all_screenshots(MainWindow& window, const QString& folder, QStringList* written = nullptr);

}  // namespace orbelle::gui
