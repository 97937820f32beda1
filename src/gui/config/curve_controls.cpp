#include "gui/config/curve_controls.h"

#include <QFrame>

namespace orbelle::gui {

QWidget* make_stage_curve(ProjectDocument&, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("pic_fahrsound"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumSize(420, 260);
    return frame;
}

QWidget* make_channel_curve(ProjectDocument&, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("pic_prop"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setMinimumSize(300, 120);
    return frame;
}

void show_curve_channel(QWidget*, int) {}

}  // namespace orbelle::gui
