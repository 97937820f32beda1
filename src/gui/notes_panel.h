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
    QLabel* project_label() const { return project_; }   // the project folder
    QPlainTextEdit* notes() const { return notes_; }

    // The folder of the project file above the notes (the whole file path in
    // its tooltip); a long folder wraps at a separator.
    void show_project_path(const QString& folder, const QString& file = {});
    const QString& project_folder() const { return folder_; }

private:
    QLabel* caption_ = nullptr;
    QLabel* project_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QString folder_;
};

}  // namespace orbelle::gui
