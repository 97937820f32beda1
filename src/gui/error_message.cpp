#include "gui/error_message.h"

#include "gui/qt_text.h"

namespace orbelle::gui {

QString error_message_text(int state_code, int error_number, const QString& description,
                           const TextTable& texts, const QString& lead) {
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    if (!lead.isEmpty()) text = lead + crlf + crlf;
    text += QStringLiteral("State: ") + QString::number(state_code) + crlf;
    text += QStringLiteral("Error: ") + QString::number(error_number) + crlf;
    text += description;
    if (error_number == error_permission_denied) {
        text += crlf + crlf + qs(texts[449]) + crlf + qs(texts[450]) + crlf + qs(texts[451]);
    }
    return text;
}

QString display_line_breaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace orbelle::gui
