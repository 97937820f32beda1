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
    project_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    path_row->addWidget(caption_);
    path_row->addWidget(project_, 1);
    layout->addLayout(path_row);

    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("txt_notiz"));
    layout->addWidget(notes_, 1);
}

void NotesPanel::show_project_path(const QString& path) {
    project_->setText(QDir::toNativeSeparators(path));
    project_->setToolTip(project_->text());
}

}  // namespace orbelle::gui
