// Page 10, sub-pages 2..4: the servo frames (positions, speed, sound, direct control)
// and page 12, the TWB-3 expansion module.
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/model/servos.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

namespace pt = page_text;
// Bundles the servo page's text section, a piece number within it and the German text into a
// Caption; tw and tw2 do the same for the two TWB-3 sections.
Caption sv(int piece, const char* german) { return {pt::servos, piece, german}; }
Caption tw(int piece, const char* german) { return {pt::twb3, piece, german}; }
Caption tw2(int piece, const char* german) { return {pt::twb3_2, piece, german}; }

// Builds one servo's group box row by row: the output switch for the first two servos only, one
// slider row per position, the speed row, the two sound options, two flags and, only when the
// servo has a direct-control list, that list with its percent field. The running `row` counter
// lets the optional rows push later rows down. Enabled states are refreshed from
// DerivedState::servo_states[index]: the frame follows page_enabled, while the captions follow
// settings_enabled.
QGroupBox* servo_frame(PageBuilder& b, QWidget* parent, int index) {
    // The cast assumes index is non-negative and inside servos; nothing here checks it.
    const ServoInfo& servo = servos[static_cast<std::size_t>(index)];
    auto* frame = new QGroupBox(qs(servo.name), parent);
    frame->setObjectName(QStringLiteral("fra_servo_%1").arg(index));
    ConfigBinder* binder = &b.binder();
    QGridLayout* grid = page_grid(frame);
    grid->setVerticalSpacing(4);
    int row = 0;
    // Index 0 binds servo_output_1 and index 1 servo_output_2; for any other index the position
    // rows start at row 0.
    if (index < 2)
        grid->addWidget(b.flag(frame, index == 0 ? Flag::servo_output_1 : Flag::servo_output_2,
                               index == 0 ? sv(5, "Servoausgang 1 ein") : sv(6, "Servoausgang 2 ein")),
                        row++, 0, 1, 4);
    // Row p == 0 is captioned as the home position and later rows as "Position #p:", so a servo
    // with three positions gets the home row, #1 and #2. Slider ids run from first_position_slider
    // upwards, one per position.
    for (int p = 0; p < servo.positions; ++p) {
        QLabel* label = p == 0 ? b.label(frame, sv(0, "Grundstellung:"))
                               : b.label(frame, {383, -1, "Position"}, {}, QStringLiteral(" #%1:").arg(p));
        auto* value = new QLabel(frame);
        value->setObjectName(QStringLiteral("lab_servo_%1_%2").arg(index).arg(p));
        // Reserves room for a text as wide as "0,000ms " so the value column keeps its width while
        // the text changes.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0,000ms ")));
        // The value label is handed to make_servo_slider and the last field is true; the speed
        // slider below gets no label and false.
        QSlider* slider = make_servo_slider(*binder, {index, servo.first_position_slider + p, true}, value, frame);
        // Registered with the binder, so the caption's enabled state is set again on each refresh
        // rather than once at build time.
        binder->on_refresh(label, [label, index](const Project&, const DerivedState& s) {
            label->setEnabled(s.servo_states[static_cast<std::size_t>(index)].settings_enabled);
        });
        grid->addWidget(label, row, 0);
        grid->addWidget(slider, row, 1, 1, 2);
        grid->addWidget(value, row++, 3);
    }
    QLabel* speed = b.label(frame, sv(1, "Geschwindigkeit:"));
    QSlider* speed_slider = make_servo_slider(*binder, {index, servo.speed_slider, false}, nullptr, frame);
    auto* speed_line = new QHBoxLayout;
    QLabel* slow = b.label(frame, sv(2, "langsam"));
    QLabel* fast = b.label(frame, sv(3, "schnell"));
    speed_line->addWidget(slow);
    speed_line->addWidget(speed_slider, 1);
    speed_line->addWidget(fast);
    // The speed caption and both end labels follow settings_enabled in the same way as the
    // position captions.
    for (QLabel* l : {speed, slow, fast})
        binder->on_refresh(l, [l, index](const Project&, const DerivedState& s) {
            l->setEnabled(s.servo_states[static_cast<std::size_t>(index)].settings_enabled);
        });
    grid->addWidget(speed, row, 0);
    grid->addLayout(speed_line, row++, 1, 1, 3);

    // Starts from the group's usual binding and replaces only its enabled test.
    OptionGroupBinding sound = option_group_binding(servo.sound_option);
    // While a channel steers the servo it plays its sound on movement only.
    sound.enabled = [index](const Project&, const DerivedState& s, int button) {
        // For example, with settings_enabled false the sound_on_movement button stays enabled and
        // the other is disabled; with it true both are enabled.
        return button == sound_on_movement || s.servo_states[static_cast<std::size_t>(index)].settings_enabled;
    };
    // Two buttons are made, named after the group's control in option_groups; the next lines
    // caption buttons[0] and buttons[1].
    const QVector<QRadioButton*> buttons = make_option_buttons(
        *binder, 2, sound, frame, qs(option_groups[static_cast<std::size_t>(servo.sound_option)].control));
    binder->text(buttons[0], {pt::sound_on_movement, -1, "Sound bei Servobewegung"});
    binder->text(buttons[1], {pt::sound_not_at_rest, -1, "Sound wenn nicht in Grundstellung"});
    grid->addWidget(buttons[0], row++, 0, 1, 4);
    grid->addWidget(buttons[1], row++, 0, 1, 4);
    grid->addWidget(b.flag(frame, servo.extended_travel, {pt::extended_travel, -1, "Erweiterter Servoweg (0,700 - 2,300ms)"}),
                    row++, 0, 1, 4);
    grid->addWidget(b.flag(frame, servo.auto_home,
                           sv(7, "Automatisch in Grundstellung fahren, wenn keine Position gewählt ist")),
                    row++, 0, 1, 4);
    // Inside this row the percent field is 44 wide, and a stretch keeps the row's items packed to
    // the left.
    if (servo.direct_list) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(b.label(frame, sv(4, "Direkte Servosteuerung über:")));
        line->addWidget(make_list(*binder, *servo.direct_list, channel_entries(), frame));
        line->addWidget(b.field(frame, servo.direct_percent_cv, 44));
        line->addWidget(new QLabel(QStringLiteral("%"), frame));
        line->addStretch(1);
        grid->addLayout(line, row++, 0, 1, 4);
    }
    // The stretch on the row after the last one takes up spare height so the rows stay at the top;
    // column 1, the slider column, takes spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    // Disabling the frame also disables every widget inside it, whatever their own refresh sets.
    binder->on_refresh(frame, [frame, index](const Project&, const DerivedState& s) {
        frame->setEnabled(s.servo_states[static_cast<std::size_t>(index)].page_enabled);
    });
    return frame;
}

}  // namespace

// Puts servo first and servo first + 1 side by side with equal stretch, so first + 1 must also be
// a valid index into servos.
void build_servo_page(PageBuilder& b, QWidget* page, int first) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->addWidget(servo_frame(b, page, first), 1);
    columns->addWidget(servo_frame(b, page, first + 1), 1);
}

// Builds the TWB-3 page as one frame split into a left column (expansion switch, motor use, speed,
// pump settings) and a right column (pump controller, speed-change flag, smoke levels, PROP
// monitoring).
void build_twb3_page(PageBuilder& b, QWidget* page) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    QGroupBox* frame = b.frame(page, tw(0, "Erweiterungsmodul TWB-3"), QStringLiteral("fra_twb3"));
    auto* frame_columns = new QHBoxLayout(frame);
    ConfigBinder* binder = &b.binder();

    auto* left = new QWidget(frame);
    QGridLayout* g1 = page_grid(left, 0);
    int row = 0;
    g1->addWidget(b.flag(left, Flag::expansion_enabled, tw(1, "Erweiterungsmodul TWB-3 an X2/1 aktivieren")), row++, 0, 1, 4);
    g1->setRowMinimumHeight(row++, 6);
    // The four radio buttons are indexed by their MotorUse value, so each caption is attached by
    // enum index rather than by screen position.
    const QVector<QRadioButton*> uses = make_option_buttons(*binder, 4, option_group_binding(OptionGroup::twb_motor),
                                                            left, QStringLiteral("opt_twb_motor"));
    // Shown in the order functions, channel, pump, smoke; the group keeps the file's order.
    b.caption_button(uses[static_cast<int>(MotorUse::by_functions)], tw(2, "Motorausgang über Funktionen links/rechts steuern"));
    b.caption_button(uses[static_cast<int>(MotorUse::by_channel)], tw(3, "Motorausgang über einen Proportionalkanal steuern"));
    b.caption_button(uses[static_cast<int>(MotorUse::hydraulic_pump)], tw(4, "Motorausgang steuert Hydraulik-Pumpe"));
    b.caption_button(uses[static_cast<int>(MotorUse::smoke_generator)], tw(5, "Motorausgang steuert Rauchgenerator"));
    // Rows are added in the order of this list, which sets the on-screen order independently of
    // the button indices.
    for (MotorUse use : {MotorUse::by_functions, MotorUse::by_channel, MotorUse::hydraulic_pump, MotorUse::smoke_generator})
        g1->addWidget(uses[static_cast<int>(use)], row++, 0, 1, 4);
    g1->setRowMinimumHeight(row++, 6);
    // field_row has already advanced row, so row - 1 places the "%" label in column 2 of the same
    // row as field 690.
    b.field_row(g1, row++, tw(6, "Geschwindigkeit:"), 690);
    g1->addWidget(new QLabel(QStringLiteral("%"), left), row - 1, 2);
    g1->addWidget(b.label(left, tw(7, "Geschwindigkeit über Kanal:")), row, 0);
    g1->addWidget(make_list(*binder, ListControl::twb_motor_channel, channel_entries(), left), row++, 1, 1, 3, Qt::AlignLeft);
    b.field_row(g1, row++, tw(8, "Nachlauf Hydraulik-Pumpe (s):"), 691);
    b.field_row(g1, row++, tw(9, "Schwelle Überwachung:"), 692);
    g1->addWidget(b.label(left, tw(10, "Pumpenleistung über Kanal:")), row, 0);
    auto* pump_line = new QHBoxLayout;
    pump_line->setSpacing(6);
    pump_line->addWidget(make_list(*binder, ListControl::twb_pump_channel, channel_entries(), left));
    FieldEdit* pump_power = b.field(left, 698, 44);
    auto* percent = new QLabel(QStringLiteral("%"), left);
    // The "%" label is registered with follow_field for field 698, the same field as the edit
    // beside it.
    b.follow_field(percent, 698);
    pump_line->addWidget(pump_power);
    pump_line->addWidget(percent);
    pump_line->addStretch(1);
    g1->addLayout(pump_line, row++, 1, 1, 3);
    g1->setRowStretch(row, 1);
    g1->setColumnStretch(3, 1);

    auto* right = new QWidget(frame);
    QGridLayout* g2 = page_grid(right, 0);
    row = 0;
    g2->addWidget(b.flag(right, Flag::pump_forward_controller, tw2(0, "Vorwärts-Fahrtregler für Hydraulikpumpe an X14/5")),
                  row++, 0, 1, 4);
    auto* change_line = new QHBoxLayout;
    change_line->setSpacing(6);
    change_line->addWidget(b.flag(right, Flag::speed_change_on_hydraulics, tw2(1, "Fahrsound-Drehzahländerung bei Hydraulikbewegung")));
    change_line->addWidget(b.field(right, speed_change_mirror_field, 44));
    change_line->addWidget(new QLabel(QStringLiteral("%"), right));
    change_line->addStretch(1);
    g2->addLayout(change_line, row++, 0, 1, 4);
    g2->setRowMinimumHeight(row++, 6);
    b.field_row(g2, row++, tw2(2, "Rauch beim Anlassen/Anfahren:"), 695);
    g2->addWidget(new QLabel(QStringLiteral("%"), right), row - 1, 2);
    b.field_row(g2, row++, tw2(3, "Rauch im Stand:"), 696);
    g2->addWidget(new QLabel(QStringLiteral("%"), right), row - 1, 2);
    b.field_row(g2, row++, tw2(4, "Rauch bei max. Geschwindigkeit:"), 697);
    g2->addWidget(new QLabel(QStringLiteral("%"), right), row - 1, 2);
    g2->setRowMinimumHeight(row++, 6);
    g2->addWidget(b.label(right, tw2(5, "Überwachung von Hydraulik-Servos an PROP:")), row++, 0, 1, 4);
    auto* monitors = new QGridLayout;
    // Five check boxes per grid row; for example, channel n = 7 goes to row 1, column 1.
    for (int n = 1; n <= prop_channel_count; ++n) {
        QCheckBox* box = make_flag_box(*binder, monitored_flag(n), right);
        box->setText(QStringLiteral("#%1").arg(n));
        monitors->addWidget(box, (n - 1) / 5, (n - 1) % 5);
    }
    g2->addLayout(monitors, row++, 0, 1, 4);
    g2->setRowStretch(row, 1);
    g2->setColumnStretch(3, 1);

    // The trailing stretch keeps both columns at their natural width against the left edge of the
    // frame.
    frame_columns->addWidget(left);
    frame_columns->addSpacing(16);
    frame_columns->addWidget(right);
    frame_columns->addStretch(1);
    columns->addWidget(frame);
}

}  // namespace orbelle::gui
