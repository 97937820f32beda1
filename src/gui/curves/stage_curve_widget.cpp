/*
 * Stage-curve editor: an outer widget holding a drawing canvas with a text label under it. On each
 * paint and mouse event the canvas asks the core for the curve state and a picture of lines,
 * handles and texts, maps the core's units to pixels at 12 per pixel, and hit-tests the handles.
 * Dragging a handle turns the mouse position into a step or a percentage and writes accepted
 * values to the project; the label shows the text for the hovered element. The outer widget
 * forwards the marker, redraw requests and hover/drag queries to the canvas.
 */
#include "gui/curves/stage_curve_widget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/curves/stage_curve.h"
#include "core/lang/text_lookup.h"
#include "core/model/project.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

namespace {

// The curve's own units (the old picture box's twips). Twelve per pixel rather
// than fifteen leaves the axis labels room in today's wider fonts.
constexpr double units_per_pixel = 12.0;
// Handles are small; the mouse may miss them by this many pixels.
constexpr double hit_margin_pixels = 3.0;

// Colour from the core's Rgb, fully opaque.
QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// The picture box: paints the picture of the core and turns the mouse into
// steps and percentages.
class StageCurveCanvas : public QWidget {
public:
    // The label belongs to the outer widget; the canvas keeps only a reference, so the label must
    // be created first.
    StageCurveCanvas(ProjectDocument& document, QLabel& label, QWidget* parent)
        : QWidget(parent), document_(document), label_(label) {
        setObjectName(QStringLiteral("pic_fg"));
        setMouseTracking(true);
        setMinimumSize(480, 260);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

    StageCurveGeometry geometry_units() const {
        return {width() * units_per_pixel, height() * units_per_pixel};
    }
    // std::as_const selects the const project() overload, so building the state only reads the
    // project.
    StageCurveState state() const { return stage_curve_state(std::as_const(document_).project()); }
    // The marker goes into the picture, so changing marker_ changes what is drawn.
    StageCurvePicture picture() const { return stage_curve_picture(state(), text_lookup(widget_texts()), marker_); }

    QPointF to_pixels(double step, double percent) const {
        const StageCurveGeometry g = geometry_units();
        return {g.x(step) / units_per_pixel, g.y(percent) / units_per_pixel};
    }

    // Empty means no marker; hover_ and grab_ hold element numbers, 0 meaning none.
    // StageCurveWidget reads these fields directly.
    std::optional<int> marker_;
    int hover_ = 0;
    int grab_ = 0;
    bool dragging_ = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const StageCurvePicture pic = picture();
        // Half the handle's side, converted from units to pixels.
        const double half = stage_handle_size / 2 / units_per_pixel;
        for (const CurveLine& l : pic.lines) {
            painter.setPen(QPen(qcolour(l.colour), 1));
            painter.drawLine(to_pixels(l.s1, l.p1), to_pixels(l.s2, l.p2));
        }
        for (const CurveHandle& h : pic.handles) {
            const QPointF c = to_pixels(h.s, h.p);
            const QColor colour = qcolour(h.colour);
            painter.fillRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half), colour);
            if (h.element == hover_ || h.element == grab_) {
                painter.setPen(QPen(Qt::black, 1));
                painter.drawRect(QRectF(c.x() - half - 1, c.y() - half - 1, 2 * half + 2, 2 * half + 2));
            }
        }
        QFont font = this->font();
        font.setPointSize(8);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        for (const CurveText& t : pic.texts) {
            const QString caption = shown_number(t.text);
            QPointF at = to_pixels(t.s, t.p);
            const int wide = metrics.horizontalAdvance(caption);
            // A top_right text ends at its point instead of starting there.
            if (t.anchor == TextAnchor::top_right) at.rx() -= wide;
            // Labels near the edges stay whole inside the box.
            at.setX(std::clamp(at.x(), 1.0, std::max(1.0, width() - wide - 1.0)));
            // drawText takes the baseline, so at is treated as the text's top and ascent is added
            // below.
            at.setY(std::clamp(at.y(), 0.0, std::max(0.0, double(height() - metrics.height()))));
            painter.setPen(qcolour(t.colour));
            painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), caption);
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Ignores buttons other than the left one and a second press during a drag; the hover is
        // refreshed at the press point before it is taken as the grab.
        if (event->button() != Qt::LeftButton || dragging_) return;
        update_hover(event->position());
        grab_ = hover_;
        if (grab_ == 0) return;
        dragging_ = true;
        setCursor(Qt::CrossCursor);
        update();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) {
            update_hover(event->position());
            return;
        }
        // Hover is pinned to the grabbed element so its outline stays while the pointer moves off
        // the small handle.
        hover_ = grab_;
        drag_to(event->position());
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        dragging_ = false;
        unsetCursor();
        label_.clear();
        grab_ = 0;
        // update_hover sets the label for the element now under the pointer; the clear after it
        // leaves the label empty until the next move.
        update_hover(event->position());
        label_.clear();
    }

    // During a drag the hover and label are kept when the pointer leaves; otherwise both are
    // cleared.
    void leaveEvent(QEvent*) override {
        if (dragging_) return;
        hover_ = 0;
        label_.clear();
        update();
    }

private:
    // Pixels are converted to units for the hit test; the 3-pixel margin becomes 36 units.
    void update_hover(QPointF pixel) {
        const StageCurveGeometry g = geometry_units();
        const int element = stage_element_at(picture(), g, pixel.x() * units_per_pixel, pixel.y() * units_per_pixel,
                                             hit_margin_pixels * units_per_pixel);
        if (element != hover_) {
            hover_ = element;
            update();
        }
        show_label();
    }

    void show_label() { label_.setText(shown_number(stage_hover_text(state(), hover_, text_lookup(widget_texts())))); }

    void drag_to(QPointF pixel) {
        const StageCurveGeometry g = geometry_units();
        // Elements 24 to 43 take the mouse's y as a percentage; any other element takes x as a
        // step.
        const bool pitch = grab_ >= 24 && grab_ <= 43;
        const int wanted = pitch ? g.percent_at(pixel.y() * units_per_pixel) : g.step_at(pixel.x() * units_per_pixel);
        const StageCurveState s = state();
        const std::optional<int> value = stage_drag_value(s, grab_, wanted);
        // Writes only when stage_drag_value accepts the wanted value and it differs from the
        // stored one.
        if (value && *value != s.value(grab_)) {
            document_.project().set_field(grab_, std::to_string(*value));
            document_.edited();
        }
        show_label();
        update();
    }

    ProjectDocument& document_;
    QLabel& label_;
};

// The label is created before the canvas because the canvas keeps a reference to it.
StageCurveWidget::StageCurveWidget(ProjectDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("stage_curve"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lab_fg"));
    label_->setMinimumHeight(label_->fontMetrics().height() + 4);
    canvas_ = new StageCurveCanvas(document_, *label_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(canvas_, 1);
    layout->addWidget(label_);
    connect(&document_, &ProjectDocument::changed, this, &StageCurveWidget::redraw);
    connect(&document_, &ProjectDocument::replaced, this, &StageCurveWidget::redraw);
    connect(&WidgetTexts::instance(), &WidgetTexts::changed, this, &StageCurveWidget::redraw);
}

void StageCurveWidget::set_marker(int throttle_step) {
    // For example, a step of 300 is stored as 255 and -5 as 0.
    canvas_->marker_ = std::clamp(throttle_step, 0, 255);
    canvas_->update();
}

void StageCurveWidget::clear_marker() {
    canvas_->marker_.reset();
    canvas_->update();
}

std::optional<int> StageCurveWidget::marker() const { return canvas_->marker_; }

void StageCurveWidget::redraw() { canvas_->update(); }

QWidget* StageCurveWidget::canvas() const { return canvas_; }
int StageCurveWidget::hovered_element() const { return canvas_->hover_; }
int StageCurveWidget::grabbed_element() const { return canvas_->grab_; }
bool StageCurveWidget::dragging() const { return canvas_->dragging_; }

// Searches the current picture's handles; returns nothing when no handle has that element number.
std::optional<QPoint> StageCurveWidget::handle_position(int element) const {
    for (const CurveHandle& h : canvas_->picture().handles)
        if (h.element == element) return canvas_->to_pixels(h.s, h.p).toPoint();
    return std::nullopt;
}

}  // namespace orbelle::gui
