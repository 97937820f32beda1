/*
 * Paints a recorded diagnose file as stacked strips, one per entry of plot_series, to the right of
 * a 150-pixel name column. load keeps the path, and resample reads the file through sample_plot at
 * one sample per pixel column of the plot area. resizeEvent resamples only when that width has
 * changed. record_at maps a click's x back to a record number, which becomes the cursor and goes
 * out as record_chosen. paintEvent scales each strip's samples to its series' low..high range and
 * draws a yellow cursor line.
 */
#include "gui/diagnose/diagnose_plot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {
// Width of the name column; names are drawn right-aligned into it, 6 pixels short of the strips.
constexpr int left_margin = 150;
constexpr int right_margin = 8;
}

DiagnosePlot::DiagnosePlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    setAutoFillBackground(true);
}

void DiagnosePlot::set_names(const QStringList& names) {
    names_ = names;
    update();
}

void DiagnosePlot::load(const QString& path) {
    path_ = path;
    // With the width zeroed, the next resize compares unequal; if the file fails to open, resample
    // leaves it at 0, so each later resize tries the file again.
    sampled_width_ = 0;
    resample();
    update();
}

void DiagnosePlot::clear() {
    path_.clear();
    count_ = 0;
    samples_ = {};
    update();
}

void DiagnosePlot::set_cursor(std::int64_t record) {
    if (record == cursor_) return;
    cursor_ = record;
    update();
}

// The widget minus the name column on the left, 8 pixels on the right and 4 at the top and bottom.
QRect DiagnosePlot::plot_area() const { return rect().adjusted(left_margin, 4, -right_margin, -4); }

void DiagnosePlot::resample() {
    samples_ = {};
    // Emptied first, so an empty path or a file that does not open leaves an empty plot, and
    // record_at then returns 0.
    count_ = 0;
    if (path_.isEmpty()) return;
    diagnose::RecordedFile file;
    if (!file.open(ss(path_))) return;
    count_ = file.record_count();
    // One sample per pixel column is all the strip can show; a file of any
    // length costs the same few hundred reads.
    sampled_width_ = std::max(2, plot_area().width());
    // Records 1..count are sampled into sampled_width_ points, at least 2 even for a tiny widget.
    samples_ = diagnose::sample_plot(file, 1, count_, sampled_width_);
}

void DiagnosePlot::resizeEvent(QResizeEvent*) {
    // Nothing is read for a cleared plot, nor when the new area is as wide as the last sampling.
    if (!path_.isEmpty() && plot_area().width() != sampled_width_) resample();
}

std::int64_t DiagnosePlot::record_at(int x) const {
    const QRect area = plot_area();
    if (count_ < 1) return 0;
    // x maps linearly onto records 1..count and is rounded to the nearest record; with the area
    // starting at 150, 101 pixels wide and 1001 records, x = 200 gives f = 50 / 100 = 0.5 and
    // record 1 + 500 = 501, while clicks left or right of the area clamp to record 1 or count.
    const double f = std::clamp(static_cast<double>(x - area.left()) / std::max(1, area.width() - 1), 0.0, 1.0);
    return 1 + static_cast<std::int64_t>(f * static_cast<double>(count_ - 1) + 0.5);
}

void DiagnosePlot::mousePressEvent(QMouseEvent* event) {
    const std::int64_t r = record_at(static_cast<int>(event->position().x()));
    // 0 means there is no file or no record, so the click changes nothing.
    if (r < 1) return;
    set_cursor(r);
    Q_EMIT record_chosen(r);
}

void DiagnosePlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const auto& series = diagnose::plot_series();
    const int strips = static_cast<int>(series.size());
    const QRect area = plot_area();
    const double strip_height = static_cast<double>(area.height()) / strips;
    static const QColor colours[] = {QColor(0, 90, 200), QColor(200, 120, 0), QColor(200, 0, 0), QColor(150, 0, 150),
                                     QColor(0, 140, 0), QColor(0, 140, 140), QColor(90, 90, 0), QColor(120, 60, 0),
                                     QColor(60, 60, 60)};
    for (int s = 0; s < strips; ++s) {
        // Each strip is 3 pixels shorter than its share, which leaves a gap between neighbouring
        // frames.
        const QRectF strip(area.left(), area.top() + s * strip_height, area.width(), strip_height - 3);
        p.setPen(QColor(220, 220, 220));
        p.setBrush(Qt::NoBrush);
        p.drawRect(strip);
        p.setPen(Qt::black);
        // A name from set_names is used first; past the end of that list, the series' own name is
        // used.
        const QString name = s < names_.size() ? names_.at(s) : QString::fromLatin1(series[static_cast<std::size_t>(s)].name);
        p.drawText(QRectF(2, strip.top(), left_margin - 6, strip.height()), Qt::AlignVCenter | Qt::AlignRight, name);
        const auto& values = s < static_cast<int>(samples_.series.size()) ? samples_.series[static_cast<std::size_t>(s)]
                                                                          : std::vector<double>{};
        // Strips without samples keep only their frame and name.
        if (values.size() < 1 || count_ < 1) continue;
        const double low = series[static_cast<std::size_t>(s)].low, high = series[static_cast<std::size_t>(s)].high;
        QPainterPath path;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The x position follows each sample's record number, not its index, so a sample sits
            // where its record lies in the recording; with a single record, every point goes to
            // the left edge.
            const double fx = count_ > 1 ? static_cast<double>(samples_.records[i] - 1) / static_cast<double>(count_ - 1) : 0;
            // Values beyond low..high are clamped to the strip's bottom or top; with low 0 and
            // high 200, a value of 50 sits a quarter of the way up.
            const double fy = std::clamp((values[i] - low) / (high - low), 0.0, 1.0);
            const QPointF pt(strip.left() + fx * strip.width(), strip.bottom() - fy * strip.height());
            if (i == 0) path.moveTo(pt);
            else path.lineTo(pt);
        }
        // Nine colours, reused in the same order when there are more strips.
        p.setPen(QPen(colours[s % 9], 1.2));
        p.drawPath(path);
    }
    if (count_ >= 1) {
        // Record 1 maps to the left edge of the area and the last record to the right edge; with
        // 11 records, cursor 6 gives f = 0.5, the middle.
        const double f = count_ > 1 ? static_cast<double>(cursor_ - 1) / static_cast<double>(count_ - 1) : 0;
        const int x = area.left() + static_cast<int>(f * area.width());
        p.setPen(QPen(QColor(255, 200, 0), 2));
        p.drawLine(x, area.top(), x, area.bottom());
    }
}

}  // namespace orbelle::gui
