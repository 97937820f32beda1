/*
 * Builds the body of failure boxes: an optional lead and an empty line, then the state and error
 * numbers with labels from the text table (built-in labels while the table is empty), then the
 * description, plus three extra table lines for permission denied.
 */
#include "gui/error_message.h"

#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

constexpr int text_state = 1901;
constexpr int text_error = 1902;

// A text of the table, or the built-in one before any language file is read.
QString text_or(const TextTable& texts, int id, const char* fallback) {
    const std::string& text = texts[id];
    return text.empty() ? QString::fromLatin1(fallback) : qs(text);
}

}  // namespace

QString error_message_text(int state_code, int error_number, const QString& description,
                           const TextTable& texts, const QString& lead) {
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    if (!lead.isEmpty()) text = lead + crlf + crlf;
    text += text_or(texts, text_state, "State: ") + QString::number(state_code) + crlf;
    text += text_or(texts, text_error, "Error: ") + QString::number(error_number) + crlf;
    text += description;
    if (error_number == error_permission_denied) {
        text += crlf + crlf + qs(texts[449]) + crlf + qs(texts[450]) + crlf + qs(texts[451]);
    }
    return text;
}

QString display_line_breaks(QString text) {
    // CR LF must be replaced first; otherwise its CR would become a line feed of its own in the
    // next step and every break would double.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace orbelle::gui
