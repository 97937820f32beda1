/*
 * Draws one proportional channel's diagram (five coloured zones between four threshold lines) and
 * lets the user drag each threshold by its handle. Each paint and mouse event recomputes the
 * geometry from the widget size in box units (15 per pixel) and reads the channel's thresholds
 * from the project, so nothing is cached between events. hover_ and grab_ hold the threshold's CV
 * number, prop_threshold_cv(channel_) + i, or 0. A press grabs the hovered handle, moves write
 * accepted values to the project and mark the document edited, and a release drops the grab;
 * project, replacement and text changes trigger a repaint.
 */
#include "gui/curves/prop_curve_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/curves/prop_curve.h"
#include "core/model/function_slots.h"
#include "core/model/project.h"
#include "gui/project_document.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

namespace {

// For example, a 220-pixel-wide widget is 3300 units wide.
constexpr double units_per_pixel = 15.0;
// Passed as 30 units to the hit test.
constexpr double hit_margin_pixels = 2.0;

// One fill colour per threshold handle, indexed by threshold number 0..3.
const QColor handle_colours[4] = {QColor(8, 0, 255), QColor(16, 0, 255), QColor(24, 0, 255), QColor(24, 8, 255)};

}  // namespace

PropCurveWidget::PropCurveWidget(ProjectDocument& document, QWidget* parent) : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("pic_prop"));
    setMouseTracking(true);
    setMinimumSize(220, 260);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    connect(&document_, &ProjectDocument::changed, this, &PropCurveWidget::redraw);
    connect(&document_, &ProjectDocument::replaced, this, &PropCurveWidget::redraw);
    connect(&WidgetTexts::instance(), &WidgetTexts::changed, this, &PropCurveWidget::redraw);
}

void PropCurveWidget::set_channel(int channel) {
    // Out-of-range channels are pulled in, for example 0 becomes 2 and 12 becomes 10. Hover and
    // grab are reset because they hold the previous channel's CV numbers.
    channel_ = std::clamp(channel, 2, 10);
    hover_ = grab_ = 0;
    dragging_ = false;
    update();
}

// The handle box drawn in paintEvent spans right + 100 to right + 190 units, so x = right + 145 is
// its centre. The clamp guards only the array lookup; g.y receives threshold as given.
QPoint PropCurveWidget::handle_position(int threshold) const {
    const PropCurveGeometry g{width() * units_per_pixel, height() * units_per_pixel};
    const PropThresholds t = prop_thresholds(document_.project(), channel_);
    const double x = g.right() + 145;
    const double y = g.y(threshold, t.t[static_cast<std::size_t>(std::clamp(threshold, 0, 3))]);
    return QPointF(x / units_per_pixel, y / units_per_pixel).toPoint();
}

void PropCurveWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const PropCurveGeometry g{width() * units_per_pixel, height() * units_per_pixel};
    const PropThresholds t = prop_thresholds(document_.project(), channel_);
    // Everything is placed in the box's units and drawn in pixels.
    auto px = [](double units) { return units / units_per_pixel; };
    const double left = g.left(), right = g.right(), top = g.top(), bottom = g.bottom();
    const int y0 = g.y(0, t.t[0]), y1 = g.y(1, t.t[1]), y2 = g.y(2, t.t[2]), y3 = g.y(3, t.t[3]);

    // Fills a band inset 15 units from each side of the box; min and abs let from lie below or
    // above to.
    auto band = [&](double from, double to, QColor colour) {
        painter.fillRect(QRectF(px(left + 15), px(std::min(from, to)), px(right - left - 30), px(std::abs(to - from))),
                         colour);
    };
    // The zone between y1 and y2 is green, the zones next to it are yellow, and the outer zones
    // are red.
    band(y1, y2, QColor(150, 255, 150));
    band(top + 15, y0, QColor(255, 150, 150));
    band(y0, y1, QColor(255, 255, 150));
    band(y2, y3, QColor(255, 255, 150));
    band(y3, bottom - 15, QColor(255, 150, 150));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRectF(px(left), px(top), px(right - left), px(bottom - top)));

    const int ys[4] = {y0, y1, y2, y3};
    // Each threshold line runs from 50 units left of the box to 100 right of it; its handle is a
    // 90 by 100 unit box centred on the line.
    for (int i = 0; i < 4; ++i) {
        painter.setPen(QPen(QColor(0, 0, 255), 1));
        painter.drawLine(QPointF(px(left - 50), px(ys[i])), QPointF(px(right + 100), px(ys[i])));
        const QRectF box(px(right + 100), px(ys[i] - 50), px(90), px(100));
        painter.fillRect(box, handle_colours[i]);
        // The handle is outlined when its CV is the hovered or grabbed one.
        if (hover_ == prop_threshold_cv(channel_) + i || grab_ == prop_threshold_cv(channel_) + i) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(box.adjusted(-1, -1, 1, 1));
        }
    }

    QFont bold = font();
    bold.setPointSize(8);
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(bold);
    // Each letter 100 units above the middle of its zone, as far as the zone allows.
    auto letter = [&](const char* text, double middle) {
        const double y = px(middle - 100) + metrics.ascent() / 2.0;
        painter.drawText(QPointF(px(100), y), QString::fromLatin1(text));
    };
    letter("A", (top + y0) / 2.0);
    letter("B", (y0 + y1) / 2.0);
    letter("N", (top + bottom) / 2.0);
    letter("C", (y2 + y3) / 2.0);
    letter("D", (y3 + bottom) / 2.0);

    // While dragging, the grabbed threshold's current value is written near the top centre, never
    // left of x = 1 pixel.
    if (dragging_ && grab_ != 0) {
        const int i = std::clamp(grab_ - prop_threshold_cv(channel_), 0, 3);
        const QString value = QString::number(t.t[static_cast<std::size_t>(i)]);
        const double x = std::max(1.0, px(g.width / 2 - 120));
        painter.drawText(QPointF(x, px(10) + metrics.ascent()), value);
    }
}

void PropCurveWidget::mousePressEvent(QMouseEvent* event) {
    // Ignores buttons other than the left one and any press during a drag. mouseMoveEvent runs
    // first with dragging_ false, so it only updates hover_ at the press point.
    if (event->button() != Qt::LeftButton || dragging_) return;
    mouseMoveEvent(event);
    grab_ = hover_;
    if (grab_ == 0) return;
    dragging_ = true;
    setCursor(Qt::CrossCursor);
    update();
}

void PropCurveWidget::mouseMoveEvent(QMouseEvent* event) {
    const PropCurveGeometry g{width() * units_per_pixel, height() * units_per_pixel};
    const double x = event->position().x() * units_per_pixel, y = event->position().y() * units_per_pixel;
    const int first = prop_threshold_cv(channel_);
    const PropThresholds t = prop_thresholds(document_.project(), channel_);
    if (!dragging_) {
        const auto at = prop_threshold_at(t, g, x, y, hit_margin_pixels * units_per_pixel);
        const int element = at ? first + *at : 0;
        if (element != hover_) {
            hover_ = element;
            update();
        }
        return;
    }
    // prop_drag_value may refuse the position; the project is written only when it returns a value
    // that differs from the stored one, so moves without a change cause no edit.
    const int i = grab_ - first;
    const std::optional<int> value = prop_drag_value(t, i, g.value_at(i, y));
    if (value && *value != t.t[static_cast<std::size_t>(i)]) {
        document_.project().set_field(grab_, std::to_string(*value));
        document_.edited();
    }
    update();
}

void PropCurveWidget::mouseReleaseEvent(QMouseEvent* event) {
    // hover_ is kept, so the handle stays outlined until the next move runs the hit test again.
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    grab_ = 0;
    unsetCursor();
    update();
}

}  // namespace orbelle::gui
