#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include "gui/cable/cable_commands.h"
#include "gui/compare/compare_tools.h"
#include "gui/config_panel.h"
#include "gui/diagnose/diagnose_commands.h"
#include "gui/history/undo_controller.h"
#include "gui/main_window.h"
#include "core/install/data_folder.h"
#include "gui/print/demo_command.h"
#include "gui/print/print_commands.h"
#include "gui/project/project_commands.h"
#include "gui/card/card_commands.h"
#include "gui/sounds/sound_pages.h"
#include "gui/qt_text.h"
#include "gui/simulation/simulation_command.h"
#include "gui/screenshot.h"
#include "gui/widgets/tab_strip.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orbelle"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    // "--screenshot FILE [--page N] [--config-page K]": start, show main page N
    // (1..7) and configuration page K (1..12), draw the window into FILE and end.
    // "--screenshot DIR [--language NAME]": draw every main page and every
    // configuration page and sub-tab into PNG files in DIR (a name without suffix).
    const QStringList arguments = QApplication::arguments();
    auto option = [&arguments](const char* name) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    const QString screenshot_target = option("--screenshot");
    const QString language = option("--language");

    orbelle::gui::ShellEnvironment environment;
    if (!screenshot_target.isEmpty()) environment.automatic_update_check = false;
    // An installed program keeps its language and settings files in ../share/orbelle.
    environment.program_folder = orbelle::gui::qs(orbelle::data_folder(orbelle::gui::ss(QApplication::applicationDirPath())));
    orbelle::gui::MainWindow window(environment);
    orbelle::gui::ProjectCommands* projects = orbelle::gui::install_project_commands(window);
    orbelle::gui::install_sound_pages(window);
    orbelle::gui::install_card_commands(window);
    orbelle::gui::install_sound_simulation(window);
    orbelle::gui::install_cable_commands(window);
    orbelle::gui::install_diagnose_commands(window);
    orbelle::gui::install_undo(window);
    orbelle::gui::install_compare_tools(window);
    orbelle::gui::install_print_commands(window);
    orbelle::gui::install_demo_command(window, *projects);
    window.start_up();
    if (screenshot_target.isEmpty()) return app.exec();

    if (!language.isEmpty()) {
        window.settings.language = orbelle::gui::ss(language);
        window.load_language();
    }
    const QFileInfo target(screenshot_target);
    const bool one_file = !target.suffix().isEmpty() && !target.isDir();
    if (!one_file) return orbelle::gui::save_all_screenshots(window, screenshot_target) ? 0 : 1;
    window.resize(window.size().expandedTo(window.sizeHint()));
    const int page = option("--page").toInt();
    const int config_page = option("--config-page").toInt();
    if (page >= 1 && page <= 7) window.main_tabs()->setCurrentIndex(page - 1);
    if (config_page >= 1) window.config_panel()->tab_strip()->setCurrentIndex(config_page - 1);
    return orbelle::gui::save_screenshot(window, screenshot_target) ? 0 : 1;
}
