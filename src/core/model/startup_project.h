#pragma once
// The project as the program holds it right after start: the controls' own
// values before any project is loaded or made. A new project keeps many of
// these (driving sound 2, servo sliders, TWB-3 motor, pump and smoke values),
// so they must be values the module accepts.
#include "core/model/project.h"

namespace orbelle {

// The controls' start values, with the start-up contents of both sequence images.
Project startup_project();

// What "Neues Projekt erstellen" gives right after start: startup_project()
// with the new-project values applied.
Project startup_new_project();

}  // namespace orbelle
