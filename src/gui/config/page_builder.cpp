/*
 * Creates the captioned widgets of the configuration pages and registers each one with the shared
 * ConfigBinder. Captions go through the binder's text or title calls so they follow the language.
 * Enabled and visible state comes from on_refresh callbacks, each reading one entry of
 * DerivedState (fields, boxes, slots or memory_boxes). The callbacks and the memory box's click
 * handler hold a pointer to the binder, so it must outlive the widgets made here.
 */
#include "gui/config/page_builder.h"

#include <QPushButton>
#include <QRadioButton>

#include "gui/config/function_slot_control.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

QGridLayout* page_grid(QWidget* parent, int margin) {
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    return grid;
}

QGroupBox* PageBuilder::frame(QWidget* parent, const Caption& title, const QString& object_name,
                              const QString& suffix) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(object_name);
    // The title is registered with an empty prefix and the given suffix. For example,
    // "Multi-Funktion" with suffix " 2" keeps its number each time the caption is set again.
    binder_.title(box, title, {}, suffix);
    return box;
}

QLabel* PageBuilder::label(QWidget* parent, const Caption& c, const QString& prefix, const QString& suffix) {
    auto* l = new QLabel(parent);
    binder_.text(l, c, prefix, suffix);
    return l;
}

QCheckBox* PageBuilder::flag(QWidget* parent, Flag f, const Caption& c) {
    // make_flag_box binds the checked state to flag f. The caption is registered separately so it
    // follows the language.
    QCheckBox* box = make_flag_box(binder_, f, parent);
    binder_.text(box, c);
    return box;
}

QRadioButton* PageBuilder::caption_button(QRadioButton* button, const Caption& c) {
    binder_.text(button, c);
    return button;
}

QPushButton* PageBuilder::button(QWidget* parent, const Caption& c, const QString& object_name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(object_name);
    binder_.text(b, c);
    return b;
}

FieldEdit* PageBuilder::field(QWidget* parent, int field, int width) {
    auto* edit = new FieldEdit(binder_, field, parent);
    // A fixed width, 52 pixels by default, so edits stacked in one grid column line up.
    edit->setFixedWidth(width);
    return edit;
}

void PageBuilder::follow_field(QWidget* widget, int field) {
    // Field numbers outside 0..field_cv_limit-1 get no callback, so such a widget keeps its
    // initial state. The check also keeps the state.fields index below in range.
    if (field < 0 || field >= field_cv_limit) return;
    binder_.on_refresh(widget, [widget, field](const Project&, const DerivedState& state) {
        const ControlState& s = state.fields[static_cast<std::size_t>(field)];
        widget->setEnabled(s.enabled);
        widget->setVisible(s.visible);
    });
}

void PageBuilder::follow_box(QWidget* widget, Flag flag) {
    binder_.on_refresh(widget, [widget, flag](const Project&, const DerivedState& state) {
        const ControlState& s = state.boxes[static_cast<std::size_t>(flag)];
        widget->setEnabled(s.enabled);
        widget->setVisible(s.visible);
    });
}

FieldEdit* PageBuilder::field_row(QGridLayout* grid, int row, const Caption& label_caption, int field_number,
                                  const Caption& unit, int column) {
    QWidget* parent = grid->parentWidget();
    QLabel* l = label(parent, label_caption);
    FieldEdit* edit = this->field(parent, field_number);
    // The buddy makes the label's mnemonic move focus into the edit.
    l->setBuddy(edit);
    grid->addWidget(l, row, column);
    grid->addWidget(edit, row, column + 1, Qt::AlignLeft);
    // The label is enabled and shown exactly as its field is, so a hidden field leaves no orphan
    // caption.
    follow_field(l, field_number);
    // A default Caption has id 0, which means "no unit". For example, opt2(7, "s") has id 1206, so
    // it adds a unit label in column + 2 that also follows the field.
    if (unit.id != 0) {
        QLabel* u = label(parent, unit);
        grid->addWidget(u, row, column + 2);
        follow_field(u, field_number);
    }
    return edit;
}

QWidget* PageBuilder::slot(QWidget* parent, int slot_number) {
    QWidget* control = make_function_slot_control(binder_.document(), slot_number, parent);
    // The slot's control is enabled and shown from state.slots at the same index as the slot
    // number.
    binder_.on_refresh(control, [control, slot_number](const Project&, const DerivedState& state) {
        const ControlState& s = state.slots[static_cast<std::size_t>(slot_number)];
        control->setEnabled(s.enabled);
        control->setVisible(s.visible);
    });
    return control;
}

QCheckBox* PageBuilder::memory_box(QWidget* parent, int slot_number) {
    auto* box = new QCheckBox(parent);
    // When orbelle::memory_box knows the slot, the box is named "<control>_<index>"; otherwise it
    // stays unnamed.
    if (const auto which = orbelle::memory_box(slot_number))
        box->setObjectName(QStringLiteral("%1_%2").arg(qs(which->control)).arg(which->index));
    binder_.text(box, Caption{448, -1, "Memory"});
    // Only the binder's address is captured, so the handler does not depend on this PageBuilder
    // staying alive.
    ConfigBinder* binder = &binder_;
    QObject::connect(box, &QCheckBox::clicked, box, [binder, slot_number](bool on) {
        // Each click builds a changed project with set_memory_mark and hands it to apply. The box
        // keeps no value of its own.
        binder->apply(set_memory_mark(binder->project(), slot_number, on));
    });
    binder_.on_refresh(box, [box, slot_number](const Project& project, const DerivedState& state) {
        // The checked state is read back from the project's function entry on every refresh.
        const bool on = project.functions[static_cast<std::size_t>(slot_number)].memory;
        if (box->isChecked() != on) {
            // Signals are blocked while the box is set from the model, so a refresh does not emit
            // toggled for a change it made itself.
            const QSignalBlocker quiet(box);
            box->setChecked(on);
        }
        const ControlState& s = state.memory_boxes[static_cast<std::size_t>(slot_number)];
        box->setEnabled(s.enabled);
        box->setVisible(s.visible);
    });
    return box;
}

}  // namespace orbelle::gui
