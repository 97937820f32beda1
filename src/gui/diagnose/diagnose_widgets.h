#pragma once
// The small painted parts of the diagnose window: a round lamp and a bar with
// a moving marker line.
#include <QWidget>

namespace orbelle::gui {

class LampWidget : public QWidget {
    Q_OBJECT
public:
    explicit LampWidget(QWidget* parent = nullptr);
    void set_state(bool lit, bool present);
    bool lit() const { return lit_; }
    bool present() const { return present_; }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool lit_ = false;
    bool present_ = true;
};

// A bar over [low, high] (the window's twip range of a marker) with a vertical
// line at x.
class MarkerBar : public QWidget {
    Q_OBJECT
public:
    MarkerBar(double low, double high, QWidget* parent = nullptr);
    void set_x(double x);
    double x() const { return x_; }
    void set_marker_visible(bool visible);
    QSize sizeHint() const override { return {90, 12}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double low_, high_, x_;
    bool marker_visible_ = true;
};

}  // namespace orbelle::gui
