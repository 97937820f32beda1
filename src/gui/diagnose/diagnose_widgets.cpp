/*
 * Two small painted widgets for the diagnose window. The first is a 16-pixel lamp: green when lit,
 * grey when not, pale grey when absent. The second is a bar with a red vertical marker placed
 * linearly between the bar's low and high values. Each setter repaints only when its value
 * actually changes.
 */
#include "gui/diagnose/diagnose_widgets.h"

#include <QPainter>
#include <algorithm>

namespace orbelle::gui {

LampWidget::LampWidget(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void LampWidget::set_state(bool lit, bool present) {
    if (lit == lit_ && present == present_) return;
    lit_ = lit;
    present_ = present;
    update();
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An absent lamp is drawn pale whether it is lit or not.
    if (!present_) {
        p.setPen(QColor(192, 192, 192));
        p.setBrush(QColor(224, 224, 224));
    } else {
        p.setPen(QColor(64, 64, 64));
        p.setBrush(lit_ ? QColor(0, 255, 0) : QColor(192, 192, 192));
    }
    // Inset by one pixel on each side, so the pen's outline stays inside the 16-pixel widget.
    p.drawEllipse(rect().adjusted(1, 1, -2, -2));
}

MarkerBar::MarkerBar(double low, double high, QWidget* parent)
    : QWidget(parent), low_(low), high_(high), x_((low + high) / 2) {
    setMinimumSize(60, 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MarkerBar::set_x(double x) {
    if (x == x_) return;
    x_ = x;
    update();
}

void MarkerBar::set_marker_visible(bool visible) {
    if (visible == marker_visible_) return;
    marker_visible_ = visible;
    update();
}

void MarkerBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect().adjusted(0, 2, -1, -3);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(r);
    // A short tick at the top centre marks the middle of the range.
    p.drawLine(r.center().x(), r.top(), r.center().x(), r.top() + 2);
    if (!marker_visible_) return;
    // Values beyond the range pin the marker to an end; with low 600, high 1000 and x 700, f is
    // 0.25 and the line sits a quarter along the bar.
    const double f = std::clamp((x_ - low_) / (high_ - low_), 0.0, 1.0);
    const int x = r.left() + static_cast<int>(f * r.width());
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(x, r.top(), x, r.bottom());
}

}  // namespace orbelle::gui
