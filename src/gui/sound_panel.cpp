#include "gui/sound_panel.h"

#include <QFrame>
#include <QVBoxLayout>

namespace orbelle::gui {

SoundPanel::SoundPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pic_sounds"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    // Column headings of the slot table (names of the outputs under the mouse).
    auto* headings = new QFrame(this);
    headings->setObjectName(QStringLiteral("pic_label_sound"));
    headings->setFixedHeight(22);
    headings->setFrameShape(QFrame::NoFrame);
    layout->addWidget(headings);

    auto* rows = new QFrame(this);
    rows->setObjectName(QStringLiteral("pic_sound_rows"));
    rows->setFrameShape(QFrame::StyledPanel);
    rows->setFrameShadow(QFrame::Sunken);
    rows_area_ = rows;
    layout->addWidget(rows, 1);
}

void SoundPanel::show_page(int page) {
    page_ = page;
}

}  // namespace orbelle::gui
