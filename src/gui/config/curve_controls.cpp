/*
 * Creates the two curve editors with a minimum size and hands them out as plain QWidget pointers.
 * Callers drive them through qobject_cast, so show_curve_channel and redraw_stage_curve do nothing
 * when given the other kind of widget.
 */
#include "gui/config/curve_controls.h"

#include "gui/curves/prop_curve_widget.h"
#include "gui/curves/stage_curve_widget.h"

namespace orbelle::gui {

QWidget* make_stage_curve(ProjectDocument& document, QWidget* parent) {
    auto* curve = new StageCurveWidget(document, parent);
    curve->setMinimumSize(420, 260);
    return curve;
}

QWidget* make_channel_curve(ProjectDocument& document, QWidget* parent) {
    auto* curve = new PropCurveWidget(document, parent);
    curve->setMinimumSize(300, 140);
    return curve;
}

void show_curve_channel(QWidget* curve, int channel) {
    // Calls set_channel only when the channel differs, so a refresh that stays on the same tab
    // makes no call.
    if (auto* prop = qobject_cast<PropCurveWidget*>(curve); prop && prop->channel() != channel) prop->set_channel(channel);
}

void redraw_stage_curve(QWidget* curve) {
    if (auto* stage = qobject_cast<StageCurveWidget*>(curve)) stage->redraw();
}

}  // namespace orbelle::gui
