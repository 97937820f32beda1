#pragma once
// A function chosen for switching over the cable (remote-function and bus test
// windows): the button shows "code name"; a click opens the function picker
// with only the codes the cable may switch enabled.
#include <QPushButton>

namespace orbelle::gui {

class MainWindow;

class RemoteFunctionButton : public QPushButton {
    Q_OBJECT
public:
    RemoteFunctionButton(MainWindow& window, int code, QWidget* parent = nullptr);

    int code() const { return code_; }
    // Takes an allowed code and shows it; others are ignored.
    void set_code(int code);
    // Opens the picker; a chosen code is taken and announced.
    void choose();

Q_SIGNALS:
    void code_chosen(int code);

private:
    MainWindow& window_;
    int code_ = 0;
};

}  // namespace orbelle::gui
