/*
 * Builds the configuration page controls and ties each one to a ConfigBinder in both directions. A
 * user's action (typing, a click, a list choice, a slider move) changes the project in one of two
 * ways: directly followed by edited(), or through a model rule whose RuleResult goes to apply().
 * The way back is a refresher registered with on_refresh, which the binder runs with the project
 * and its derived state. The refresher writes the stored value into the widget under a
 * QSignalBlocker or while refreshing() is true, so showing a value never counts as an edit, and it
 * sets enabled and visible. FieldEdit also keeps the text typed since the last leave and runs the
 * leave checks when the focus moves on.
 */
#include "gui/config/bound_controls.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include "core/model/servos.h"
#include "gui/config/config_binder.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

namespace {

// Fields outside 0..field_cv_limit-1 have no entry in DerivedState::fields, so their controls keep
// their enabled and visible state untouched.
bool has_field_state(int field) { return field >= 0 && field < field_cv_limit; }

// Picks servo_sliders or ir_servo_sliders by the servo's SliderArray and returns a reference, so
// the slider's handler can write the value in place.
int& slider_value(Project& project, const ServoInfo& servo, int slider) {
    return servo.sliders == SliderArray::sli_servo ? project.servo_sliders[static_cast<std::size_t>(slider)]
                                                   : project.ir_servo_sliders[static_cast<std::size_t>(slider)];
}
// Read-only twin of the function above, used by the refresher.
int slider_value(const Project& project, const ServoInfo& servo, int slider) {
    return servo.sliders == SliderArray::sli_servo ? project.servo_sliders[static_cast<std::size_t>(slider)]
                                                   : project.ir_servo_sliders[static_cast<std::size_t>(slider)];
}

void show_state(QWidget* widget, const ControlState& state) {
    widget->setEnabled(state.enabled);
    // A hidden control of a page that is not on show stays hidden by its page.
    widget->setVisible(state.visible);
}

}  // namespace

// ------------------------------------------------------------------ fields ----

FieldEdit::FieldEdit(ConfigBinder& binder, int field, QWidget* parent)
    : QLineEdit(parent), binder_(binder), field_(field) {
    // Object names zero-pad the field number to three digits, e.g. field 5 gives txt_cv005; the
    // speed-change mirror field gets a name of its own.
    setObjectName(field == speed_change_mirror_field ? QStringLiteral("txt_cv047_twb")
                                                     : QStringLiteral("txt_cv%1").arg(field, 3, 10, QLatin1Char('0')));
    setAlignment(Qt::AlignRight);
    setFixedWidth(52);
    const std::optional<FieldInfo> info = field_info(field);
    // decimal_ decides whether text is converted between the stored comma form and the language's
    // separator; a field without table info is treated as plain text.
    decimal_ = info && info->decimal;
    // textEdited fires for user edits but not for the refresher's setText, so showing the project
    // never writes it back.
    connect(this, &QLineEdit::textEdited, this, &FieldEdit::typed);
    binder_.on_refresh(this, [this](const Project& project, const DerivedState& state) {
        const std::string& value = project.field(field_);
        const QString text = shown(value);
        // While the user types, the project holds typed_; as long as both agree, the widget text
        // is left alone, so a partial entry is not reformatted under the cursor.
        if (value != typed_) {
            typed_.clear();  // changed elsewhere (undo, a rule, a project): shown as stored
            // Comparing first avoids a setText, which would reset the cursor, when nothing
            // changed.
            if (this->text() != text) setText(text);
        }
        if (has_field_state(field_)) show_state(this, state.fields[static_cast<std::size_t>(field_)]);
    });
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed_text = event->text();
    // Only typed characters pass the filter; keys that move or edit (arrows, Delete,
    // Tab, shortcuts) keep their usual meaning.
    if (typed_text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = typed_text.at(0);
        if (c.isPrint() || c == QLatin1Char('\b')) {
            // Backspace maps to backspace_key, and a non-ASCII character is passed as 0 for
            // filter_field_key to judge.
            const char key = c == QLatin1Char('\b') ? backspace_key : (c.unicode() < 128 ? static_cast<char>(c.unicode()) : 0);
            const std::optional<char> put = filter_field_key(field_, key);
            // A key the filter refuses is swallowed and the base class never sees it.
            if (!put) return;
            const char shown_key = decimal_ && *put == ',' ? WidgetTexts::instance().decimal_separator() : *put;
            // When the filter replaced the key, or the separator differs from it, the replacement
            // is inserted in place of the key and the whole text goes to typed() directly; an
            // unchanged key takes the base class's normal path.
            if (shown_key != key) {
                insert(QString(QLatin1Char(shown_key)));
                typed(text());
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FieldEdit::typed(const QString& text) {
    // While the document is being filled, nothing is written back.
    if (binder_.document().filling()) return;
    Project& project = binder_.project();
    // typed_ keeps the stored form, so the next refresh recognises the project's value as this
    // field's own edit.
    typed_ = stored(text);
    project.set_field(field_, typed_);
    // change_field applies the field's coupling rules, reading other fields through the lambda,
    // and returns texts for the coupled fields plus an optional page to renew.
    const FieldChange change =
        change_field(field_, [&project](int f) { return project.field(f); });
    for (const auto& [field, value] : change.new_texts) project.set_field(field, value);
    if (change.renew) Q_EMIT binder_.renew_page(*change.renew);
    // edited() comes after every write, so the one change notification covers the coupled fields
    // too.
    binder_.edited();
}

QString FieldEdit::shown(const std::string& stored) const { return decimal_ ? shown_number(stored) : qs(stored); }

// Typed decimals go into the project with a comma, whatever the language shows.
std::string FieldEdit::stored(const QString& shown) const {
    std::string text = ss(shown);
    // E.g. a typed "1.5" is stored as "1,5".
    if (decimal_) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

void FieldEdit::focusInEvent(QFocusEvent* event) {
    // The text at focus-in is passed to leave_field as the value to go back to.
    remembered_ = qs(binder_.project().field(field_));
    QLineEdit::focusInEvent(event);
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving the window or opening a menu does not leave the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    leave();
}

void FieldEdit::put_texts(const FieldTexts& texts) {
    Project& project = binder_.project();
    for (const auto& [field, value] : texts) project.set_field(field, value);
}

void FieldEdit::leave() {
    // Guards against re-entry: a message box opened below takes the focus, and focusOutEvent would
    // call leave() again.
    if (leaving_) return;
    leaving_ = true;
    // With typed_ cleared, the refresh below reformats the widget from the project, e.g. "1,5"
    // shown again with the language's separator.
    typed_.clear();
    Project& project = binder_.project();
    FieldLeaveContext context;
    const FieldLeave result =
        leave_field(field_, [&project](int f) { return project.field(f); }, ss(remembered_), context);
    bool changed = false;
    // changed is worked out before put_texts writes, because afterwards every new text would equal
    // the project's.
    for (const auto& [field, value] : result.new_texts) changed |= project.field(field) != value;
    put_texts(result.new_texts);
    if (changed) binder_.edited();
    // The refresh runs even without a change, so a restored or reformatted text is shown.
    binder_.refresh();
    for (PageRenewal page : result.renew) Q_EMIT binder_.renew_page(page);
    if (result.message && binder_.show_error)
        binder_.show_error(qs(binder_.texts()[field_message_title_id]),
                           shown_number(field_range_message(*result.message, binder_.lookup())));
    // remembered_ is taken from the project as it stands after the leave checks, so the next leave
    // compares against that text.
    if (result.refocus && isVisible()) {
        remembered_ = qs(project.field(field_));
        setFocus(Qt::OtherFocusReason);
    }
    // Reset only at the end, after the message box and the refocus have run.
    leaving_ = false;
}

// ------------------------------------------------------------------- boxes ----

QCheckBox* make_flag_box(ConfigBinder& binder, Flag flag, QWidget* parent) {
    auto* box = new QCheckBox(parent);
    const FlagOption& option = flag_option(flag);
    box->setObjectName(QStringLiteral("%1_%2").arg(qs(option.control)).arg(option.index));
    // clicked fires only on user clicks; the flag's rules decide the final state, and the refresh
    // after apply() sets the box to it, so a refused change unticks it again.
    QObject::connect(box, &QCheckBox::clicked, box, [&binder, flag](bool on) {
        binder.apply(set_flag_with_rules(binder.project(), flag, on, binder.rule_context()));
    });
    binder.on_refresh(box, [box, flag](const Project& project, const DerivedState& state) {
        // The blocker keeps setChecked from emitting while the box is matched to the project.
        if (box->isChecked() != project.flag(flag)) {
            const QSignalBlocker quiet(box);
            box->setChecked(project.flag(flag));
        }
        show_state(box, state.boxes[static_cast<std::size_t>(flag)]);
    });
    return box;
}

// --------------------------------------------------------------- options ----

QVector<QRadioButton*> make_option_buttons(ConfigBinder& binder, int count, OptionGroupBinding binding,
                                           QWidget* parent, const QString& object_name) {
    // The group numbers the buttons 0..count-1; these are the values that binding.current returns
    // and binding.choose receives.
    auto* group = new QButtonGroup(parent);
    QVector<QRadioButton*> buttons;
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(parent);
        button->setObjectName(QStringLiteral("%1_%2").arg(object_name).arg(i));
        group->addButton(button, i);
        buttons.push_back(button);
    }
    // A click on the button already chosen does nothing; otherwise the model operation runs and
    // its result goes through apply().
    QObject::connect(group, &QButtonGroup::idClicked, parent, [&binder, binding](int id) {
        if (binding.current(binder.project()) == id) return;
        binder.apply(binding.choose(binder.project(), id));
    });
    // The first button owns the refresher, so it ends when that button is destroyed; count must be
    // at least 1 for front().
    binder.on_refresh(buttons.front(), [buttons, binding](const Project& project, const DerivedState& state) {
        const int current = binding.current(project);
        for (int i = 0; i < buttons.size(); ++i) {
            // A current value outside 0..count-1 leaves every button unchecked.
            if ((i == current) != buttons[i]->isChecked()) {
                const QSignalBlocker quiet(buttons[i]);
                buttons[i]->setChecked(i == current);
            }
            // Without an enabled function, the buttons' enabled state is never touched.
            if (binding.enabled) buttons[i]->setEnabled(binding.enabled(project, state, i));
        }
    });
    return buttons;
}

OptionGroupBinding option_group_binding(OptionGroup group) {
    OptionGroupBinding binding;
    binding.current = [group](const Project& p) { return p.option(group); };
    // prop2 goes through set_two_drive_motors, with button 1 meaning two motors; every other group
    // stores the button index as its option and reports no rule effects.
    if (group == OptionGroup::prop2)
        binding.choose = [](Project& p, int button) { return set_two_drive_motors(p, button == 1); };
    else
        binding.choose = [group](Project& p, int button) {
            p.set_option(group, button);
            return RuleResult{};
        };
    return binding;
}

OptionGroupBinding operating_mode_binding() {
    OptionGroupBinding binding;
    // Button indices are the OperatingMode values cast to int, in both directions.
    binding.current = [](const Project& p) { return static_cast<int>(p.operating_mode); };
    binding.choose = [](Project& p, int button) { return set_operating_mode(p, static_cast<OperatingMode>(button)); };
    return binding;
}

// ------------------------------------------------------------------ lists ----

namespace {

// Rebuilds the combo only when the entry texts differ; signals are blocked, so neither rebuilding
// nor selecting counts as the user's choice.
void show_entries(QComboBox* list, const QStringList& entries, int position) {
    bool same = list->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i) same = list->itemText(i) == entries.at(i);
    const QSignalBlocker quiet(list);
    if (!same) {
        list->clear();
        list->addItems(entries);
    }
    // A position the list does not hold shows nothing rather than a wrong entry.
    list->setCurrentIndex(position >= 0 && position < entries.size() ? position : -1);
}

// Lists with their own rules go to a model operation. The gear lists store a count, so position 2
// sets 3 gears; the multiswitch lists pass 0 or 1 to say which multiswitch.
RuleResult choose_list(Project& project, ListControl list, int position) {
    if (is_channel_selector(list)) return set_channel_selector(project, list, position);
    switch (list) {
        case ListControl::fg_vw: return set_forward_gears(project, position + 1);
        case ListControl::fg_rw: return set_reverse_gears(project, position + 1);
        case ListControl::varnik_typ: return set_multiswitch_type(project, 0, position);
        case ListControl::varnik2_typ: return set_multiswitch_type(project, 1, position);
        // Other lists store the position as it is and report no rule effects.
        default: project.set_list(list, position); return RuleResult{};
    }
}

}  // namespace

QComboBox* make_bound_list(ConfigBinder& binder, ListEntries entries, std::function<int(const Project&)> current,
                           std::function<RuleResult(Project&, int)> choose,
                           std::function<ControlState(const DerivedState&)> state, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on the user's choice; choosing the entry already stored does nothing.
    QObject::connect(list, &QComboBox::activated, list, [&binder, choose, current](int position) {
        if (position == current(binder.project())) return;
        binder.apply(choose(binder.project(), position));
    });
    // Entries and position are read on each refresh, so lists whose entries depend on the project
    // follow it.
    binder.on_refresh(list, [list, entries, current, state](const Project& project, const DerivedState& derived) {
        show_entries(list, entries(project, derived), current(project));
        // state may be empty, and then enabled and visible are left alone.
        if (state) show_state(list, state(derived));
    });
    return list;
}

QComboBox* make_list(ConfigBinder& binder, ListControl which, ListEntries entries, QWidget* parent) {
    const ListInfo& info = list_info(which);
    QComboBox* list = make_bound_list(
        binder, std::move(entries), [which](const Project& p) { return p.list(which); },
        [which](Project& p, int position) { return choose_list(p, which, position); },
        [which](const DerivedState& s) { return s.lists[static_cast<std::size_t>(which)]; }, parent);
    list->setObjectName(QStringLiteral("%1_%2").arg(qs(info.control)).arg(info.index));
    return list;
}

// E.g. offered_channels 3 gives "-", "Prop #1", "Prop #2", "Prop #3"; position 0 is "-" and
// position n is Prop #n.
ListEntries channel_entries() {
    return [](const Project&, const DerivedState& state) {
        QStringList entries{QStringLiteral("-")};
        for (int n = 1; n <= state.offered_channels; ++n) entries << QStringLiteral("Prop #%1").arg(n);
        return entries;
    };
}

// ---------------------------------------------------------------- sliders ----

void show_position_label(QLabel* label, int microseconds) {
    const SliderLabel shown = servo_position_label(microseconds);
    label->setText(shown_number(shown.text));
    QPalette palette = label->palette();
    // servo_position_label decides red or black; only the WindowText colour of the label's palette
    // changes.
    palette.setColor(QPalette::WindowText, shown.red ? QColor(Qt::red) : QColor(Qt::black));
    label->setPalette(palette);
}

QSlider* make_servo_slider(ConfigBinder& binder, ServoSliderRef ref, QLabel* label, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    const ServoInfo& servo = servos[static_cast<std::size_t>(ref.servo)];
    slider->setObjectName(QStringLiteral("%1_%2")
                              .arg(servo.sliders == SliderArray::sli_servo ? QStringLiteral("sli_servo")
                                                                          : QStringLiteral("sli_ir_servo"))
                              .arg(ref.slider));
    // Position sliders move by 10 per arrow key and 100 per page; speed sliders move by 1 per page
    // and keep the default single step.
    if (ref.position) {
        slider->setSingleStep(10);
        slider->setPageStep(100);
    } else {
        slider->setPageStep(1);
    }
    // The label follows every value change, also during a refresh; the project is written only for
    // a user's move and only when the value differs.
    QObject::connect(slider, &QSlider::valueChanged, slider, [&binder, ref, label](int value) {
        if (label) show_position_label(label, value);
        if (binder.refreshing()) return;
        const ServoInfo& s = servos[static_cast<std::size_t>(ref.servo)];
        int& stored = slider_value(binder.project(), s, ref.slider);
        if (stored == value) return;
        stored = value;
        binder.edited();
    });
    binder.on_refresh(slider, [slider, ref, label](const Project& project, const DerivedState& state) {
        const ServoInfo& s = servos[static_cast<std::size_t>(ref.servo)];
        const ServoState& st = state.servo_states[static_cast<std::size_t>(ref.servo)];
        // Position sliders take their range from the servo's derived state, and speed sliders take
        // the fixed speed range.
        const SliderRange range = ref.position ? SliderRange{st.position_min, st.position_max} : servo_speed_range();
        const int value = slider_value(project, s, ref.slider);
        {
            // Blocking keeps setRange's clamping and setValue from reaching the label and the
            // handler; the label is set below from the stored value instead.
            const QSignalBlocker quiet(slider);
            slider->setRange(range.min, range.max);
            slider->setValue(value);
        }
        slider->setEnabled(st.settings_enabled);
        if (label) {
            // The label names the stored value, also when it lies outside the range shown.
            show_position_label(label, value);
            label->setEnabled(st.settings_enabled);
        }
    });
    return slider;
}

}  // namespace orbelle::gui
