#pragma once
// The plot of a recorded diagnose file: one strip per quantity over the whole
// recording, with a cursor at the record the slider shows. Clicking a strip
// moves the cursor (and, through record_chosen, the slider).
#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "core/diagnose/record_values.h"

namespace orbelle::gui {

class DiagnosePlot : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosePlot(QWidget* parent = nullptr);

    // Names of the strips, in the order of plot_series().
    void set_names(const QStringList& names);
    // Samples the file anew for the current width (records are read on demand).
    void load(const QString& path);
    void clear();
    void set_cursor(std::int64_t record);
    std::int64_t cursor() const { return cursor_; }
    std::int64_t record_count() const { return count_; }
    const diagnose::PlotSamples& samples() const { return samples_; }
    QSize sizeHint() const override { return {640, 420}; }

Q_SIGNALS:
    void record_chosen(qint64 record);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void resample();
    QRect plot_area() const;
    std::int64_t record_at(int x) const;

    QString path_;
    QStringList names_;
    std::int64_t count_ = 0;
    std::int64_t cursor_ = 1;
    diagnose::PlotSamples samples_;
    int sampled_width_ = 0;
};

}  // namespace orbelle::gui
