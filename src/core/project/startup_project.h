#pragma once
// The project the program holds right after start-up, before a project file
// is loaded or a new project is made: both sequence images at their start-up
// contents, and every value that a new project leaves alone at the value the
// project reader gives a file that lacks its key. Sliders stand at the middle
// position (1,500 ms) and at speed 10.
#include "core/model/project.h"

namespace orbelle {

Project startup_project(char decimal_separator = ',');

// startup_project with "Neues Projekt erstellen" applied: what the window
// shows when it starts without a last project.
Project startup_new_project(char decimal_separator = ',');

}  // namespace orbelle
