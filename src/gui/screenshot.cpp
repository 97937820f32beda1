#include "gui/screenshot.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

namespace orbelle::gui {

bool save_screenshot(QWidget& window, const QString& file) {
    QCoreApplication::processEvents();
    return window.grab().save(file);
}

}  // namespace orbelle::gui
