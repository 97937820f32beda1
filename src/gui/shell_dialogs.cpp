#include "gui/shell_dialogs.h"

#include <QMessageBox>

#include "gui/error_message.h"

namespace orbelle::gui {

Answer MessageBoxDialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
    // The save question: the buttons say what they do, as on the rest of the desktop.
    const auto button = QMessageBox::question(parent, title, display_line_breaks(text),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (button == QMessageBox::Save) return Answer::yes;
    if (button == QMessageBox::Discard) return Answer::no;
    return Answer::cancel;
}

void MessageBoxDialogs::show_error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, display_line_breaks(text));
}

}  // namespace orbelle::gui
