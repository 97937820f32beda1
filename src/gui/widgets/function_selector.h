#pragma once
// The function-selection control of one function slot (`uctr_funktion` k): a
// white box with the function's name and a drop-down arrow. A click anywhere on
// it opens the function picker; the chosen code goes into the project through
// the model operation, so the memory rule runs with it.
#include <QComboBox>

namespace orbelle::gui {

class ProjectDocument;

class FunctionSelector : public QComboBox {
    Q_OBJECT
public:
    // slot: 0..204 as the model counts them (0..5 switch inputs, 6..53 Varnik,
    // 192..203 multi-functions, 204 the function-sequence step).
    FunctionSelector(ProjectDocument& document, int slot, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    // The slot's function code (`funktion_nr`), its shown name (`funktion`)
    // and the tooltip of the whole control.
    int funktion_nr() const;
    QString funktion() const { return currentText(); }
    QString tooltip() const { return toolTip(); }

    // Shows the slot's code anew (the document and a language load call it too).
    void refresh();

    // What a click does: opens the picker over the window and stores the choice.
    void choose();

    // The popup is the picker dialog, not a list.
    void showPopup() override;

Q_SIGNALS:
    // The user chose a code different from the slot's old one.
    void function_changed(int slot, int code);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A name wider than the box ends in "..."; its hover hint then starts with the whole name.
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect name_room() const;
    ProjectDocument& document_;
    int slot_;
};

}  // namespace orbelle::gui

namespace orbelle {
using gui::FunctionSelector;
}
