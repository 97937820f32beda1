#include "gui/diagnose/stage_marker.h"

#include "gui/diagnose/diagnose_window.h"
#include "gui/main_window.h"

namespace orbelle::gui {

// The curve widget is not part of this build yet; the window still reports
// the position through stage_position_changed.
void connect_stage_marker(MainWindow&, DiagnoseWindow&) {}

}  // namespace orbelle::gui
