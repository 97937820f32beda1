#pragma once
// The program's own icons (tool bar, card and cable buttons, window): pictures
// of several sizes drawn from their SVG sources when the program is built.
#include <QIcon>
#include <QString>

namespace orbelle::gui {

// The icon NAME (the SVG source's name without ".svg"), every size it has.
QIcon program_icon(const QString& name);

}  // namespace orbelle::gui
