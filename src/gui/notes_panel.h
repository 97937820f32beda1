#pragma once
// pic_notiz: the project path above the free project notes.
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace orbelle::gui {

class NotesPanel : public QWidget {
    Q_OBJECT
public:
    explicit NotesPanel(QWidget* parent = nullptr);

    QLabel* caption_label() const { return caption_; }   // text 68
    QLabel* project_label() const { return project_; }   // the project file path
    QPlainTextEdit* notes() const { return notes_; }

    void show_project_path(const QString& path);

private:
    QLabel* caption_ = nullptr;
    QLabel* project_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

}  // namespace orbelle::gui
