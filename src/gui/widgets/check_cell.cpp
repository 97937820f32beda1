#include "gui/widgets/check_cell.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <map>
#include <tuple>

namespace orbelle::gui {

namespace {

// What the box looks like depends on: state, size, palette, pixel ratio,
// direction and style.
using Look = std::tuple<uint, int, int, qint64, int, int, quintptr>;

QPixmap drawn_box(const Look& look, QCheckBox& box, const QStyleOptionButton& option, qreal ratio) {
    static std::map<Look, QPixmap> pictures;
    if (const auto found = pictures.find(look); found != pictures.end()) return found->second;
    QPixmap picture((QSizeF(option.rect.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // As a painter on the widget itself would start.
    painter.setPen(QPen(box.palette().brush(box.foregroundRole()), 1));
    painter.setBackground(box.palette().brush(box.backgroundRole()));
    painter.setFont(box.font());
    box.style()->drawControl(QStyle::CE_CheckBox, &option, &painter, &box);
    painter.end();
    // A handful of looks in use at a time; a new palette or style starts afresh.
    if (pictures.size() >= 256) pictures.clear();
    pictures.emplace(look, picture);
    return picture;
}

}  // namespace

void CheckCell::paintEvent(QPaintEvent* event) {
    if (!text().isEmpty() || !icon().isNull()) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    const Look look{static_cast<uint>(option.state), option.rect.width(), option.rect.height(),
                    option.palette.cacheKey(), qRound(ratio * 100), static_cast<int>(option.direction),
                    reinterpret_cast<quintptr>(style())};
    QPainter(this).drawPixmap(option.rect.topLeft(), drawn_box(look, *this, option, ratio));
}

}  // namespace orbelle::gui
