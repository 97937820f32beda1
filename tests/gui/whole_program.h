/*
 * Assembles the complete main window for tests in a chosen language, installing every command set
 * before start_up. The constructor copies both delivered language files into the scratch folder,
 * replacing older copies, and writes settings that name the requested language. With with_card it
 * also creates a card folder, names it as the drive in the settings and makes the shell's probe
 * report a removable 8 GB drive. The destructor clears the changed mark before it closes the
 * window.
 */
#pragma once
// The program's main window as main() assembles it, every command installed,
// with the delivered language files in a program folder of its own.
#include <QDir>
#include <QFile>
#include <memory>

#include "gui/cable/cable_commands.h"
#include "gui/card/card_commands.h"
#include "gui/compare/compare_tools.h"
#include "gui/diagnose/diagnose_commands.h"
#include "gui/history/undo_controller.h"
#include "gui/print/demo_command.h"
#include "gui/print/print_commands.h"
#include "gui/project/project_commands.h"
#include "gui/simulation/simulation_command.h"
#include "gui/sounds/sound_pages.h"
#include "shell_fixture.h"

namespace orbelle::gui::test {

// With `with_card`, an empty 8 GB card (a folder) is in the chosen drive.
struct WholeProgram {
    explicit WholeProgram(const QString& language, bool with_card = false) {
        for (const char* name : {"Deutsch.lang", "English.lang"}) {
            QFile::remove(shell.file(QString::fromLatin1(name)));
            QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/") + QString::fromLatin1(name),
                        shell.file(QString::fromLatin1(name)));
        }
        // The settings use a SETTINGS section with CRLF line ends, the same form the other window
        // fixture writes.
        QByteArray settings = "[SETTINGS]\r\nLANGUAGE=" + language.toLatin1() + "\r\n";
        if (with_card) {
            QDir(shell.path()).mkdir(QStringLiteral("card"));
            settings += "[SD-CARD]\r\nDRIVE=" + shell.file(QStringLiteral("card")).toUtf8() + "\r\n";
            shell.probe->info.drive_type_name = QStringLiteral("Removable");
            shell.probe->info.capacity = 8e9;
        }
        shell.write_settings(settings);
        window = std::make_unique<MainWindow>(shell.environment());
        // The project commands are kept because the demo command is installed against them.
        ProjectCommands* projects = install_project_commands(*window);
        install_sound_pages(*window);
        install_card_commands(*window);
        install_sound_simulation(*window);
        install_cable_commands(*window);
        install_diagnose_commands(*window);
        install_undo(*window);
        install_compare_tools(*window);
        install_print_commands(*window);
        install_demo_command(*window, *projects);
        window->start_up();
    }
    ~WholeProgram() {
        // Clearing the mark first means close meets an unchanged project, whatever the test left
        // behind.
        window->project_changed = false;
        window->close();
    }

    ShellFolder shell;
    std::unique_ptr<MainWindow> window;
};

}  // namespace orbelle::gui::test
