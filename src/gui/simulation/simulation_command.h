#pragma once
// The "Sound-Simulation" command of the main window: reads the project, loads
// every sound as the module would play it (on a worker thread, with progress)
// and opens the simulation window over the main window.
#include <memory>

#include "gui/project/project_dialogs.h"

namespace orbelle::gui {

class MainWindow;

// Registers the command with the window. dialogs: null for the standard boxes.
void install_sound_simulation(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs = {});

// Opens the window now (what the command does).
void open_sound_simulation(MainWindow& window, const std::shared_ptr<ProjectDialogs>& dialogs);

}  // namespace orbelle::gui
