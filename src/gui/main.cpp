#include <QApplication>
#include <QStringList>

#include "gui/main_window.h"
#include "gui/screenshot.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orbelle"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    // "--screenshot FILE": start, draw the window into FILE and end (for checking the layout).
    const QStringList arguments = QApplication::arguments();
    const qsizetype flag = arguments.indexOf(QStringLiteral("--screenshot"));
    const QString screenshot_file = flag >= 0 && flag + 1 < arguments.size() ? arguments.at(flag + 1) : QString();

    orbelle::gui::ShellEnvironment environment;
    if (!screenshot_file.isEmpty()) environment.automatic_update_check = false;
    orbelle::gui::MainWindow window(environment);
    window.start_up();
    if (!screenshot_file.isEmpty()) return orbelle::gui::save_screenshot(window, screenshot_file) ? 0 : 1;
    return app.exec();
}
