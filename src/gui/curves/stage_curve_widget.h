#pragma once
// The driving-sound stage curve (`pic_fg` with its hover label `lab_fg`): the
// stages along the throttle travel with their pitch lines, the neutral point and
// the gear thresholds. Handles can be dragged within their bounds; every step of
// a drag goes into the project's fields and is announced as an edit.
#include <QWidget>
#include <optional>

class QLabel;

namespace orbelle::gui {

class ProjectDocument;
class StageCurveCanvas;

class StageCurveWidget : public QWidget {
    Q_OBJECT
public:
    explicit StageCurveWidget(ProjectDocument& document, QWidget* parent = nullptr);

    // The diagnose position (the module's stage-table step 0..255), drawn as a
    // yellow line; cleared when the diagnose window closes.
    void set_marker(int throttle_step);
    void clear_marker();
    std::optional<int> marker() const;

    // Redraws from the project (`draw_fg`).
    void redraw();

    // The drawing area (mouse events go there) and the hover label.
    QWidget* canvas() const;
    QLabel* hover_label() const { return label_; }

    // Element under the mouse, element being dragged (CV numbers, 0 = none).
    int hovered_element() const;
    int grabbed_element() const;
    bool dragging() const;

    // Centre of an element's handle in widget pixels of the canvas; nullopt when
    // the element has no handle in the current configuration.
    std::optional<QPoint> handle_position(int element) const;

private:
    ProjectDocument& document_;
    StageCurveCanvas* canvas_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace orbelle::gui

namespace orbelle {
using gui::StageCurveWidget;
}
