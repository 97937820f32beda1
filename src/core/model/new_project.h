#pragma once
// "Neues Projekt erstellen": the values of an empty project, set through the
// option rules as the window's controls would set them. Whatever the new project
// does not name keeps its value: servo sliders and speeds, the channel selectors,
// driving sound 2, the TWB-3 motor, pump and smoke settings, the functions of
// Prop #5..#10, the bus mapping, the other boxes, and the output-sequence and
// function-sequence images.
#include <string>

#include "core/model/project.h"
#include "core/model/rules.h"

namespace orbelle {

// Turns `project` into a new project in place. The question whether to save the
// old one comes first and is the window's; so are the file name, title and
// change marks. The result tells the window what to renew. Decimal fields are
// written with decimal_separator, as the user's regional settings show them.
RuleResult new_project(Project& project, char decimal_separator = ',');

// Description a new project gives sound slot 1..163 (empty for most).
std::string new_project_sound_name(int slot);

}  // namespace orbelle
