#pragma once
// While a diagnose window is open the stage curve of the main window marks the
// module's stage-table position.
class QWidget;

namespace orbelle::gui {

class DiagnoseWindow;

// Every stage curve inside root follows the dialog's stage-table position.
void connect_stage_marker(QWidget& root, DiagnoseWindow& dialog);

}  // namespace orbelle::gui
