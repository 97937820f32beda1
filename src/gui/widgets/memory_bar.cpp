/*
 * Draws the card's memory use as an outlined bar whose filled width is the ratio set through
 * set_ratio: blue up to full, and red and full width when the ratio exceeds 1.
 */
#include "gui/widgets/memory_bar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orbelle::gui {

MemoryBar::MemoryBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shp_speicher"));
    setMinimumHeight(12);
}

void MemoryBar::set_ratio(double ratio) {
    // NaN, both infinities and negative values all become 0, an empty bar.
    if (!std::isfinite(ratio) || ratio < 0) ratio = 0;
    // An unchanged ratio causes no repaint.
    if (ratio == ratio_) return;
    ratio_ = ratio;
    update();
}

void MemoryBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it is drawn sharp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(120, 120, 132));
    painter.setBrush(QColor(250, 250, 252));
    painter.drawRect(frame);
    if (ratio_ <= 0) return;
    // The ratio 0.5 fills half the width in blue, and 1.4 fills the whole width in red.
    const double shown = std::min(ratio_, 1.0);
    QRectF used = frame.adjusted(1.5, 1.5, -1.5, -1.5);
    used.setWidth(used.width() * shown);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ratio_ > 1.0 ? QColor(214, 64, 52) : QColor(64, 132, 220));
    painter.drawRect(used);
}

}  // namespace orbelle::gui
