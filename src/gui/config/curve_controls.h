#pragma once
// Where the pages get the two curve editors from.
#include <QWidget>

namespace orbelle::gui {

class ProjectDocument;

QWidget* make_stage_curve(ProjectDocument& document, QWidget* parent);
// The curve of one proportional channel (2..10).
QWidget* make_channel_curve(ProjectDocument& document, QWidget* parent);
// Shows channel n on a curve made by make_channel_curve.
void show_curve_channel(QWidget* curve, int channel);
// Draws a curve made by make_stage_curve anew.
void redraw_stage_curve(QWidget* curve);

}  // namespace orbelle::gui
