#pragma once
// "Demoprojekt öffnen" in the Datei menu: the demo project delivered with the
// program (demo/demo.zor beside the program or in share/orbelle).
#include <QString>

class QAction;

namespace orbelle::gui {

class MainWindow;
class ProjectCommands;

// The delivered demo project; empty when there is none.
QString demo_project_path(const QString& program_folder);

// Adds the menu item below "Projekt öffnen"; it opens the demo through the
// project commands (so the save question comes first). Returns the item.
QAction* install_demo_command(MainWindow& window, ProjectCommands& projects);

}  // namespace orbelle::gui
