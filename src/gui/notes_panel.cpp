/*
 * Builds the notes page: a caption and a bold, selectable, wrapping path label in one row, above a
 * notes editor that takes the spare height. show_project_path keeps the folder with native
 * separators and changes only the shown text, so that wrapping falls at separators.
 */
#include "gui/notes_panel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orbelle::gui {

NotesPanel::NotesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pic_notiz"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 8);

    auto* path_row = new QHBoxLayout;
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lab_projektordner"));
    project_ = new QLabel(this);
    project_->setObjectName(QStringLiteral("lab_projekt"));
    project_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored lets the label shrink below its text width, so a long path wraps instead of widening
    // the panel.
    project_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Plain text keeps a folder name containing markup characters from being read as rich text.
    project_->setTextFormat(Qt::PlainText);
    project_->setWordWrap(true);
    QFont bold = project_->font();
    bold.setBold(true);
    project_->setFont(bold);
    path_row->addWidget(caption_);
    path_row->addWidget(project_, 1);
    layout->addLayout(path_row);

    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("txt_notiz"));
    layout->addWidget(notes_, 1);
}

void NotesPanel::show_project_path(const QString& folder, const QString& file) {
    folder_ = QDir::toNativeSeparators(folder);
    // A long folder breaks between two folder names, never inside one: blanks
    // do not break, a zero-width space after each separator does.
    QString shown = folder_;
    // For C:\My Songs the shown text is C:\, a zero-width space, My, a no-break space, then Songs;
    // folder_ keeps the path unchanged.
    shown.replace(QLatin1Char(' '), QChar(0x00A0));
    shown.replace(QDir::separator(), QString(QDir::separator()) + QChar(0x200B));
    project_->setText(shown);
    // The tooltip shows the whole file path, or the folder when no file is given.
    project_->setToolTip(QDir::toNativeSeparators(file.isEmpty() ? folder : file));
}

}  // namespace orbelle::gui
