#pragma once
// The dialog that assigns a transmitter's sticks and switches to the
// simulation: choose a control, then move the stick or press the button.
#include <QDialog>

#include "core/lang/text_table.h"
#include "gui/simulation/joystick_input.h"

class QLabel;
class QTableWidget;

namespace orbelle::gui {

class JoystickDialog : public QDialog {
    Q_OBJECT
public:
    JoystickDialog(JoystickInput& input, JoystickAssignment assignment, const TextTable& texts,
                   QWidget* parent = nullptr);
    const JoystickAssignment& assignment() const { return assignment_; }
    // Waits for the next stick movement (a slider) or button press (a button) for `target`.
    void listen_for(const QString& target);
    const QString& listening() const { return listening_; }
    QTableWidget* table() const { return table_; }
    QLabel* status() const { return status_; }

private:
    void axis_moved(int axis, double value);
    void button_changed(int button, bool pressed);
    void refresh();
    QString text(int id) const;
    QString caption(const QString& target) const;

    JoystickInput& input_;
    JoystickAssignment assignment_;
    const TextTable& texts_;
    QString listening_;
    QTableWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace orbelle::gui
