#include "gui/shell_dialogs.h"

#include <QMessageBox>

#include "gui/error_message.h"

namespace orbelle::gui {

Answer MessageBoxDialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
    const auto button = QMessageBox::question(parent, title, display_line_breaks(text),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (button == QMessageBox::Yes) return Answer::yes;
    if (button == QMessageBox::No) return Answer::no;
    return Answer::cancel;
}

void MessageBoxDialogs::show_error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, display_line_breaks(text));
}

}  // namespace orbelle::gui
