#pragma once
// The card's memory-use bar: the full width stands for the card, the filled part
// for the sounds of the project. A project larger than the card fills the bar
// red instead of running past it.
#include <QWidget>

namespace orbelle::gui {

class MemoryBar : public QWidget {
    Q_OBJECT
public:
    explicit MemoryBar(QWidget* parent = nullptr);
    void set_ratio(double ratio);
    double ratio() const { return ratio_; }
    QSize sizeHint() const override { return {160, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double ratio_ = 0;
};

}  // namespace orbelle::gui
