#pragma once
// The questions and message boxes of the main window go through this interface,
// so that tests can answer them without a modal box.
#include <QString>

class QWidget;

namespace orbelle::gui {

enum class Answer { yes, no, cancel };

class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;
    virtual Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The real thing: QMessageBox with the question or error icon.
class MessageBoxDialogs : public ShellDialogs {
public:
    Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace orbelle::gui
