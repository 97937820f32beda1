/*
 * Keeps the notes box and the project's notes in step. A replaced document rewrites the box, and
 * each change in the box is stored back into the project with CR LF line ends and marks the
 * project edited.
 */
#include "gui/project/notes_binding.h"

#include <QPlainTextEdit>

#include "gui/main_window.h"
#include "gui/notes_panel.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

NotesBinding::NotesBinding(MainWindow& window) : QObject(&window), window_(window) {
    connect(&window_.document(), &ProjectDocument::replaced, this, &NotesBinding::show_notes);
    connect(window_.notes_panel()->notes(), &QPlainTextEdit::textChanged, this, &NotesBinding::notes_edited);
    show_notes();
}

QString NotesBinding::shown_notes(const std::string& notes) {
    QString text = qs(notes);
    // CR LF is replaced before a lone CR, so a CR LF pair turns into one newline, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string NotesBinding::stored_notes(const QString& shown) {
    QString text = shown;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ss(text);
}

void NotesBinding::show_notes() {
    QPlainTextEdit* box = window_.notes_panel()->notes();
    const QString text = shown_notes(window_.document().project().notes);
    // Equal text is skipped, so the box keeps its cursor when the notes have not changed.
    if (box->toPlainText() == text) return;
    // Signals are blocked so that filling the box does not reach notes_edited and mark the project
    // changed.
    const QSignalBlocker quiet(box);
    box->setPlainText(text);
}

void NotesBinding::notes_edited() {
    if (window_.document().filling()) return;
    std::string notes = stored_notes(window_.notes_panel()->notes()->toPlainText());
    // Clearing the box at start-up, or a format-only change, is no edit.
    if (notes == window_.document().project().notes) return;
    window_.document().project().notes = std::move(notes);
    window_.document().edited();
}

}  // namespace orbelle::gui
