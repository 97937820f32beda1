#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QPixmap>
#include <QStringList>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "core/version.h"
#include "gui/accessible_names.h"
#include "gui/cable/cable_commands.h"
#include "gui/card/card_commands.h"
#include "gui/compare/compare_tools.h"
#include "gui/config_panel.h"
#include "gui/diagnose/diagnose_commands.h"
#include "gui/history/undo_controller.h"
#include "gui/main_window.h"
#include "core/install/data_folder.h"
#include "gui/print/demo_command.h"
#include "gui/print/print_commands.h"
#include "gui/project/project_commands.h"
#include "gui/qt_text.h"
#include "gui/screenshot.h"
#include "gui/shell_command_line.h"
#include "gui/simulation/simulation_command.h"
#include "gui/sounds/sound_pages.h"
#include "gui/widgets/kept_picture_style.h"
#include "gui/widgets/tab_strip.h"

namespace {

// The folder of the program's data files, known before Qt starts: beside the
// program, or ../share/orbelle for an installed one.
std::string program_folder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return orbelle::data_folder(ec ? std::string(".") : exe.parent_path().string());
}

}  // namespace

int main(int argc, char** argv) {
    const orbelle::gui::ShellOptions options =
        orbelle::gui::parse_shell_options(std::vector<std::string>(argv + 1, argv + argc));
    // These answer on the terminal; no window (and no display) is needed.
    if (options.version) {
        std::cout << orbelle::orbelle_version() << "\n";
        return 0;
    }
    if (options.help) {
        std::cout << orbelle::gui::shell_help_text(orbelle::gui::terminal_texts(program_folder(), options.language));
        return 0;
    }
    // "--screenshot FILE [--page N] [--config-page K]": start, show main page N
    // (1..7) and configuration page K (1..12), draw the window into FILE and end.
    // "--screenshot DIR": draw every main page and every configuration page and
    // sub-tab into PNG files in DIR (a name without suffix; made when missing).
    for (const std::string& picture : {options.screenshot, options.first_picture}) {
        if (picture.empty()) continue;
        if (const std::string folder = orbelle::gui::missing_screenshot_folder(picture); !folder.empty()) {
            std::cerr << "orbelle: " << orbelle::gui::terminal_texts(program_folder(), options.language)[1063]
                      << folder << "\n";
            return 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orbelle"));
    QApplication::setStyle(new orbelle::gui::KeptPictureStyle);
    orbelle::gui::install_accessible_names(&app);

    orbelle::gui::ShellEnvironment environment;
    environment.language = orbelle::gui::qs(options.language);
    if (!options.screenshot.empty() || !options.first_picture.empty()) environment.automatic_update_check = false;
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
    // Pictures of the configuration pages: built before the window takes its size,
    // as the user's window has them by the time they are shown.
    if (!options.screenshot.empty() &&
        (!orbelle::gui::is_single_screenshot(options.screenshot) || options.config_page >= 1))
        window.build_configuration();
    window.start_up();
    // "--first-picture FILE": the window as start_up() put it on the screen, taken
    // from there: nothing is laid out or drawn again, and nothing queued behind the
    // first picture (the search for serial ports) runs before it is taken.
    if (!options.first_picture.empty()) {
        QScreen* screen = window.screen();
        if (screen && screen->grabWindow(window.winId()).save(orbelle::gui::qs(options.first_picture))) return 0;
        std::cerr << "orbelle: " << orbelle::gui::ss(window.text(1064)) << options.first_picture << "\n";
        return 1;
    }
    if (options.screenshot.empty()) {
        // A project named on the command line (a double click on a .zor file):
        // read from Qt's arguments, which no longer hold Qt's own options.
        const QStringList arguments = QApplication::arguments().mid(1);
        std::vector<std::string> rest;
        for (const QString& a : arguments) rest.push_back(orbelle::gui::ss(a));
        const std::string project = orbelle::gui::parse_shell_options(rest).project;
        if (!project.empty()) projects->open_file(QFileInfo(orbelle::gui::qs(project)).absoluteFilePath());
        return app.exec();
    }

    const QString screenshot_target = orbelle::gui::qs(options.screenshot);
    const bool saved = [&] {
        if (!orbelle::gui::is_single_screenshot(options.screenshot))
            return orbelle::gui::save_all_screenshots(window, screenshot_target);
        window.resize(window.size().expandedTo(window.sizeHint()));
        if (options.page >= 1 && options.page <= 7) window.main_tabs()->setCurrentIndex(options.page - 1);
        if (options.config_page >= 1) window.config_panel()->tab_strip()->setCurrentIndex(options.config_page - 1);
        return orbelle::gui::save_screenshot(window, screenshot_target);
    }();
    if (saved) return 0;
    std::cerr << "orbelle: " << orbelle::gui::ss(window.text(1064)) << options.screenshot << "\n";
    return 1;
}
