#pragma once
// The binding widgets of the configuration pages: a parameter field, a check
// box, an option-button group, a list and a servo slider. Each is made from the
// model's tables (field number, Flag, OptionGroup, ListControl, slider index),
// shows its value from the project and changes it only through the model's
// operations.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/model/derived_state.h"
#include "core/model/fields.h"
#include "core/model/rules.h"

class QButtonGroup;
class QLabel;
class QRadioButton;
class QSlider;

namespace orbelle::gui {

class ConfigBinder;

// Field n (the CV it feeds, or 1047): the key filter while typing, the coupling
// rules on every change, the checks with message box and restored text on leaving.
class FieldEdit : public QLineEdit {
    Q_OBJECT
public:
    FieldEdit(ConfigBinder& binder, int field, QWidget* parent = nullptr);
    int field() const { return field_; }
    // The checks of leaving the field (also run when it loses the focus).
    void leave();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed(const QString& text);
    void put_texts(const FieldTexts& texts);
    // The project's text as shown (the language's decimal separator) and back.
    QString shown(const std::string& stored) const;
    std::string stored(const QString& shown) const;

    ConfigBinder& binder_;
    int field_;
    bool decimal_ = false;
    QString remembered_;     // the project's text when the field got the focus
    std::string typed_;      // what typing last stored: shown as typed until the field is left
    bool leaving_ = false;
};

// A check box of the flag table.
QCheckBox* make_flag_box(ConfigBinder& binder, Flag flag, QWidget* parent);

// An option group: one button per entry, `choose` runs the model operation for the
// clicked button, `current` reads the chosen button.
struct OptionGroupBinding {
    std::function<RuleResult(Project&, int button)> choose;
    std::function<int(const Project&)> current;
    // Enabled state of button i (all enabled when empty).
    std::function<bool(const Project&, const DerivedState&, int button)> enabled;
};
QVector<QRadioButton*> make_option_buttons(ConfigBinder& binder, int count, OptionGroupBinding binding,
                                           QWidget* parent, const QString& object_name);
OptionGroupBinding option_group_binding(OptionGroup group);
OptionGroupBinding operating_mode_binding();

// A list of the list table. `entries` gives the list's entries as the project
// stands (channel selectors offer Prop #5..#10 only with an expansion).
using ListEntries = std::function<QStringList(const Project&, const DerivedState&)>;
QComboBox* make_list(ConfigBinder& binder, ListControl list, ListEntries entries, QWidget* parent);
// "-" and "Prop #1" .. "Prop #n" for n offered channels.
ListEntries channel_entries();

// A list bound by functions (outputs, which the list table does not hold).
QComboBox* make_bound_list(ConfigBinder& binder, ListEntries entries, std::function<int(const Project&)> current,
                           std::function<RuleResult(Project&, int)> choose,
                           std::function<ControlState(const DerivedState&)> state, QWidget* parent);

// A servo position slider with its millisecond label (black, or red outside
// 1000..2000 us), or a speed slider (no label).
struct ServoSliderRef {
    int servo;        // index into `servos`
    int slider;       // index into the servo's slider array
    bool position;    // position (with label) or speed
};
QSlider* make_servo_slider(ConfigBinder& binder, ServoSliderRef ref, QLabel* label, QWidget* parent);

// Text and colour of a position label.
void show_position_label(QLabel* label, int microseconds);

}  // namespace orbelle::gui
