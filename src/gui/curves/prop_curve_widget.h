#pragma once
// The proportional-channel diagram (`pic_prop`): the five stick zones A, B, N,
// C, D of one channel between its four thresholds, which can be dragged within
// their bounds. The page's channel tab strip chooses the channel.
#include <QWidget>
#include <optional>

namespace orbelle::gui {

class ProjectDocument;

class PropCurveWidget : public QWidget {
    Q_OBJECT
public:
    explicit PropCurveWidget(ProjectDocument& document, QWidget* parent = nullptr);

    // Proportional channel 2..10 (tab index of the channel strip + 2).
    void set_channel(int channel);
    int channel() const { return channel_; }

    // Redraws from the project (`draw_prop`).
    void redraw() { update(); }

    // Threshold CV under the mouse and being dragged (0 = none).
    int hovered_element() const { return hover_; }
    int grabbed_element() const { return grab_; }
    bool dragging() const { return dragging_; }

    // Centre of threshold i's (0..3) handle in widget pixels.
    QPoint handle_position(int threshold) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ProjectDocument& document_;
    int channel_ = 2;
    int hover_ = 0;
    int grab_ = 0;
    bool dragging_ = false;
};

}  // namespace orbelle::gui

namespace orbelle {
using gui::PropCurveWidget;
}
