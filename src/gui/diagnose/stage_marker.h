#pragma once
// While a diagnose window is open the stage curve of the main window marks the
// module's stage-table position.
namespace orbelle::gui {

class DiagnoseWindow;
class MainWindow;

void connect_stage_marker(MainWindow& window, DiagnoseWindow& dialog);

}  // namespace orbelle::gui
