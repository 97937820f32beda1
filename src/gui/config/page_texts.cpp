/*
 * Resolves a Caption against the language table, as either the whole text or one "|"-separated
 * piece.
 */
#include "gui/config/page_texts.h"

#include "gui/qt_text.h"

namespace orbelle::gui {

QString text_piece(const QString& text, int piece) {
    const QStringList pieces = text.split(QLatin1Char('|'));
    // A negative or too large piece gives an empty string, which makes caption_text fall back to
    // German.
    return piece >= 0 && piece < pieces.size() ? pieces.at(piece) : QString();
}

QString caption_text(const TextTable& texts, const Caption& caption) {
    const QString whole = qs(texts[caption.id]);
    const QString text = caption.piece < 0 ? whole : text_piece(whole, caption.piece);
    // An empty translation also falls back to the built-in German text.
    return text.isEmpty() ? QString::fromUtf8(caption.german) : text;
}

}  // namespace orbelle::gui
