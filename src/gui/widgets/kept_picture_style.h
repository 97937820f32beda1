#pragma once
// The program's style: Fusion, drawing the frames of its text fields from a
// kept picture of each look instead of afresh. A frame is an antialiased
// rounded outline, by far the dearest part of drawing a field, and the sound
// pages alone show more than forty fields at once. A kept frame looks as
// Fusion draws it, within one level of 255 where its antialiased edge is
// blended (the picture's colours are rounded before blending); the focused
// field's frame is drawn afresh.
#include <QProxyStyle>
#include <QPixmap>
#include <map>
#include <tuple>

namespace orbelle::gui {

class KeptPictureStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes `base` (Fusion unless told otherwise).
    explicit KeptPictureStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    // state, width, height, palette, colour group, line widths, features, direction, pixel ratio
    using Look = std::tuple<uint, int, int, qint64, int, int, int, int, int, int>;
    mutable std::map<Look, QPixmap> frames_;
};

}  // namespace orbelle::gui
