#include "gui/diagnose/stage_marker.h"

#include <QPointer>

#include "gui/curves/stage_curve_widget.h"
#include "gui/diagnose/diagnose_window.h"

namespace orbelle::gui {

void connect_stage_marker(QWidget& root, DiagnoseWindow& dialog) {
    // Every stage curve the main window holds marks the module's position
    // while the diagnose is open; the close (-1) removes the marker.
    for (StageCurveWidget* curve : root.findChildren<StageCurveWidget*>()) {
        QPointer<StageCurveWidget> c(curve);
        QObject::connect(&dialog, &DiagnoseWindow::stage_position_changed, curve, [c](int position) {
            if (!c) return;
            if (position < 0) c->clear_marker();
            else c->set_marker(position);
        });
    }
}

}  // namespace orbelle::gui
