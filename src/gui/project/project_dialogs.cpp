/*
 * Turns the project commands' questions, notices and file choices into Qt message boxes and one
 * sized QFileDialog. It maps the core's icon and button kinds to Qt's, and Qt's clicked button
 * back to a core Answer. Both file methods give an empty string when the dialog is cancelled.
 * name_filter_from_list converts a pipe-separated description/pattern list into the ";;" filter
 * string those methods take.
 */
#include "gui/project/project_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

#include "gui/error_message.h"

namespace orbelle::gui {

namespace {

// MessageIcon::none, and any value outside the listed cases, falls through to NoIcon.
QMessageBox::Icon box_icon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::information: return QMessageBox::Information;
    case MessageIcon::question: return QMessageBox::Question;
    case MessageIcon::exclamation: return QMessageBox::Warning;
    case MessageIcon::error: return QMessageBox::Critical;
    case MessageIcon::none: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

orbelle::Answer StandardProjectDialogs::ask(QWidget* parent, const QString& title, const QString& text,
                                            AskButtons buttons, MessageIcon icon) {
    QMessageBox::StandardButtons choice = QMessageBox::Yes | QMessageBox::No;
    // Three answers are the save question's: Save, Discard and Cancel say what they do.
    if (buttons == AskButtons::yes_no_cancel) choice = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    // OK / Cancel boxes (a missing sound file) name their buttons as their text does.
    if (buttons == AskButtons::ok_cancel) choice = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(box_icon(icon), title, display_line_breaks(text), choice, parent);
    // Return presses the affirmative button of each set: Ok, Save or Yes.
    box.setDefaultButton(buttons == AskButtons::ok_cancel       ? QMessageBox::Ok
                         : buttons == AskButtons::yes_no_cancel ? QMessageBox::Save
                                                                : QMessageBox::Yes);
    const int button = box.exec();
    // Ok, Save and Yes all mean yes; for ok_cancel anything else, Cancel or Escape, is cancel
    // before the No check is reached.
    if (button == QMessageBox::Yes || button == QMessageBox::Ok || button == QMessageBox::Save)
        return orbelle::Answer::yes;
    if (buttons == AskButtons::ok_cancel) return orbelle::Answer::cancel;
    if (button == QMessageBox::No || button == QMessageBox::Discard) return orbelle::Answer::no;
    // Escape on a Yes/No box means No.
    return buttons == AskButtons::yes_no_cancel ? orbelle::Answer::cancel : orbelle::Answer::no;
}

void StandardProjectDialogs::show(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) {
    QMessageBox box(box_icon(icon), title, display_line_breaks(text), QMessageBox::Ok, parent);
    box.exec();
}

namespace {

// A file dialog large enough to read names, sizes and dates at once.
QString run_file_dialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& start, const QString& filter) {
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setAcceptMode(mode);
    // Open accepts only an existing file; save also accepts a name that does not exist yet.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QSize size(900, 560);
    // Without a parent or screen the 900x560 size stays; otherwise it is capped at 90% of the free
    // screen area, e.g. an 800x600 area gives 720x540.
    if (parent != nullptr && parent->screen() != nullptr)
        size = size.boundedTo(parent->screen()->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    // Cancel, or an accepted dialog with no selection, yields an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString StandardProjectDialogs::open_file_name(QWidget* parent, const QString& folder, const QString& filter) {
    return run_file_dialog(parent, QFileDialog::AcceptOpen, folder, filter);
}

QString StandardProjectDialogs::save_file_name(QWidget* parent, const QString& folder, const QString& suggestion,
                                               const QString& filter) {
    // An empty suggestion starts in the folder itself; otherwise "projects" and "a.zor" start at
    // "projects/a.zor".
    const QString start = suggestion.isEmpty() ? folder : folder + QLatin1Char('/') + suggestion;
    return run_file_dialog(parent, QFileDialog::AcceptSave, start, filter);
}

QString name_filter_from_list(const QString& list) {
    const QStringList parts = list.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in description/pattern pairs; a trailing description without a pattern is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QString patterns = parts.at(i + 1).trimmed();
        if (patterns.isEmpty()) continue;
        // Semicolons separate patterns in the list but spaces in Qt, e.g. "Images
        // (*.bmp;*.png)|*.bmp;*.png" becomes "Images (*.bmp *.png)".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
        // Qt reads the patterns from the parentheses; the description usually shows them already.
        QString shown = description;
        const qsizetype open = shown.lastIndexOf(QLatin1Char('('));
        if (open >= 0) shown = shown.left(open).trimmed();
        // A description that is empty, or holds only the parenthesized part, shows the patterns
        // instead.
        if (shown.isEmpty()) shown = patterns;
        filters << shown + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    if (filters.isEmpty()) filters << QStringLiteral("*.zor");
    return filters.join(QStringLiteral(";;"));
}

}  // namespace orbelle::gui
