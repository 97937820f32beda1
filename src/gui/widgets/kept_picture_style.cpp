#include "gui/widgets/kept_picture_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <cmath>

namespace orbelle::gui {

KeptPictureStyle::KeptPictureStyle(QStyle* base)
    : QProxyStyle(base != nullptr ? base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

void KeptPictureStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    const auto* frame = element == PE_FrameLineEdit ? qstyleoption_cast<const QStyleOptionFrame*>(option) : nullptr;
    const qreal ratio = painter != nullptr && painter->device() != nullptr ? painter->device()->devicePixelRatio() : 0;
    // Kept only where a picture lands as the drawing would (blending the picture
    // rounds at most one level of 255 otherwise): whole pixel ratios, a painter
    // that only moves, plain blending, and no focus ring, whose two see-through
    // layers would round twice (one field at a time has it).
    if (frame == nullptr || !frame->rect.isValid() || (frame->state & State_HasFocus) || ratio < 1 ||
        std::floor(ratio) != ratio ||
        painter->transform().type() > QTransform::TxTranslate || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const Look look{static_cast<uint>(frame->state),
                    frame->rect.width(),
                    frame->rect.height(),
                    frame->palette.cacheKey(),
                    static_cast<int>(frame->palette.currentColorGroup()),
                    frame->lineWidth,
                    frame->midLineWidth,
                    static_cast<int>(frame->features),
                    static_cast<int>(frame->direction),
                    static_cast<int>(ratio)};
    auto found = frames_.find(look);
    if (found == frames_.end()) {
        QPixmap picture(frame->rect.size() * static_cast<int>(ratio));
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter on_picture(&picture);
        QStyleOptionFrame at_origin = *frame;
        at_origin.rect.moveTo(0, 0);
        QProxyStyle::drawPrimitive(element, &at_origin, &on_picture, widget);
        on_picture.end();
        // A handful of looks in use at a time; a new palette starts afresh.
        if (frames_.size() >= 256) frames_.clear();
        found = frames_.emplace(look, picture).first;
    }
    painter->drawPixmap(frame->rect.topLeft(), found->second);
}

}  // namespace orbelle::gui
