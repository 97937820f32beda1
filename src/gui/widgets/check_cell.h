#pragma once
// A check box without a caption, as the sound rows have hundreds of: it draws
// its box from a picture kept per look (state, size, palette, style), since
// drawing the box afresh costs far more than copying it, and a page of rows
// draws several hundred of them at once.
#include <QCheckBox>

namespace orbelle::gui {

class CheckCell : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckCell(QWidget* parent = nullptr) : QCheckBox(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orbelle::gui
