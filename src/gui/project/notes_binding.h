#pragma once
// Binds the notes page (pic_notiz) to the project: typing in the notes box
// changes the project's notes and marks the project changed; a new or loaded
// project shows its notes.
#include <QObject>

namespace orbelle::gui {

class MainWindow;

class NotesBinding : public QObject {
    Q_OBJECT
public:
    explicit NotesBinding(MainWindow& window);

    // The box shows lines with "\n"; the project keeps them with CR LF.
    static QString shown_notes(const std::string& notes);
    static std::string stored_notes(const QString& shown);

private:
    void show_notes();
    void notes_edited();

    MainWindow& window_;
};

}  // namespace orbelle::gui
