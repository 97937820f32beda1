/*
 * Adds an entry to the Datei menu just after the Open entry, which opens the demo project kept in
 * the data folder. demo_project_path gives an empty string when demo/demo.zor there is not a file;
 * the action then puts text 1609 and the program folder in the status line.
 */
#include "gui/print/demo_command.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "core/install/data_folder.h"
#include "gui/main_window.h"
#include "gui/project/project_commands.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

QString demo_project_path(const QString& program_folder) {
    const QString path = qs(data_folder(ss(program_folder))) + QStringLiteral("/demo/demo.zor");
    return QFileInfo(path).isFile() ? path : QString();
}

QAction* install_demo_command(MainWindow& window, ProjectCommands& projects) {
    auto* action = new QAction(QStringLiteral("Demoprojekt öffnen"), &window);
    action->setObjectName(QStringLiteral("mnu_demo"));
    if (QMenu* datei = window.menus().datei) {
        const QList<QAction*> actions = datei->actions();
        const qsizetype at = actions.indexOf(window.menus().oeffnen);
        // When the Open entry is missing or last, a null before-action adds the entry at the end
        // of the menu.
        datei->insertAction(at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr, action);
    }
    // The German caption shows only until the bindings set text 1608.
    window.caption_bindings().action(action, 1608);
    QObject::connect(action, &QAction::triggered, &window, [&window, &projects] {
        // The action calls no dispatch, so it checks the command lock itself.
        if (window.commands_locked()) return;
        const QString path = demo_project_path(window.program_folder());
        if (path.isEmpty()) {
            window.set_status(window.text(1609) + QLatin1Char(' ') + window.program_folder());
            return;
        }
        projects.open_file(path);
    });
    return action;
}

}  // namespace orbelle::gui
