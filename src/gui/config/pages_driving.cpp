// Page 2 "Fahrsound": the driving-sound options with the stage curve, and driving sound 2.
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/config/curve_controls.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"

namespace orbelle::gui {

namespace {

namespace pt = page_text;

// Captions from the pieces of ids pt::drive_options, pt::drive_options_2 and pt::drive_sound_2.
Caption opt(int piece, const char* german) { return {pt::drive_options, piece, german}; }
Caption opt2(int piece, const char* german) { return {pt::drive_options_2, piece, german}; }
Caption second(int piece, const char* german) { return {pt::drive_sound_2, piece, german}; }

ListEntries gear_entries() {
    // The lambda ignores the project and the state, so every refresh yields the same five gear
    // counts.
    return [](const Project&, const DerivedState&) { return QStringList{"1", "2", "3", "4", "5"}; };
}

// "Ausschalten nach" [field] "Sek. im Stand" in one row.
void auto_stop_row(PageBuilder& b, QGridLayout* grid, int row, int field) {
    // The widgets go onto the grid's own widget because the row is a nested layout, which cannot
    // own widgets.
    QWidget* parent = grid->parentWidget();
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    QLabel* before = b.label(parent, opt(10, "Ausschalten nach"));
    // Narrower than the default 52 so the label, field and trailing text fit on one line.
    FieldEdit* edit = b.field(parent, field, 40);
    QLabel* after = b.label(parent, opt(11, "Sek. im Stand"));
    line->addWidget(before);
    line->addWidget(edit);
    line->addWidget(after);
    line->addStretch(1);
    // The row spans the grid's three columns.
    grid->addLayout(line, row, 0, 1, 3);
}

}  // namespace

void build_driving_sound_page(PageBuilder& b, QWidget* page) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    QGroupBox* frame = b.frame(page, opt(0, "Fahrsound-Optionen"), QStringLiteral("fra_fahrsound_optionen"));
    QGridLayout* grid = page_grid(frame);
    int row = 0;
    // Two option buttons bound to the prop2 option group: one or two drive motors.
    const QVector<QRadioButton*> motors = make_option_buttons(b.binder(), 2, option_group_binding(OptionGroup::prop2),
                                                              frame, QStringLiteral("opt_prop2"));
    // These two captions use the module's own ids 155 and 156 rather than a piece.
    grid->addWidget(b.caption_button(motors[0], {155, -1, "1 Antriebsmotor für Fahrsound"}), row++, 0, 1, 3);
    grid->addWidget(b.caption_button(motors[1], {156, -1, "2 Antriebsmotoren für Fahrsound"}), row++, 0, 1, 3);
    b.field_row(grid, row++, opt(1, "Nullpunkttotbereich:"), 10);
    b.field_row(grid, row++, opt(2, "Hysterese Stand/Fahrt/Gänge:"), 11);
    b.field_row(grid, row++, opt(3, "Schwelle für Verzögern:"), 12);
    b.field_row(grid, row++, opt(4, "Schwelle für Beschleunigen:"), 13);
    grid->addWidget(b.label(frame, opt(5, "Gänge vorwärts:")), row, 0);
    grid->addWidget(make_list(b.binder(), ListControl::fg_vw, gear_entries(), frame), row++, 1, Qt::AlignLeft);
    grid->addWidget(b.label(frame, opt(6, "Gänge rückwärts:")), row, 0);
    grid->addWidget(make_list(b.binder(), ListControl::fg_rw, gear_entries(), frame), row++, 1, Qt::AlignLeft);
    // The unit "s" (drive_options_2 piece 7) sits in column 2 and is shown and enabled with field
    // 203.
    b.field_row(grid, row++, opt(12, "Zeit für Warmstart:"), 203, opt2(7, "s"));
    b.field_row(grid, row++, opt(13, "Schwelle Bremsgeräusch:"), 204);
    b.field_row(grid, row++, opt(14, "Schwelle Kurvenquietschen:"), 208);
    b.field_row(grid, row++, opt(8, "Spannung Fahrtregler-Akku (V):"), 48);
    // Word wrap keeps this long caption from widening the frame beyond its maximum width.
    QLabel* speed_change = b.label(frame, opt(7, "Drehzahländerung bei Funktion 'Fahrsound Drehzahländerung':"));
    speed_change->setWordWrap(true);
    grid->addWidget(speed_change, row, 0);
    grid->addWidget(b.field(frame, 47), row, 1, Qt::AlignLeft);
    // A literal "%" that, unlike a field_row unit, does not follow the field's state.
    grid->addWidget(new QLabel(QStringLiteral("%"), frame), row++, 2);
    // A full-width row across the three columns.
    grid->addWidget(b.flag(frame, Flag::auto_start, opt(9, "Fahrsound beim Gasgeben automatisch einschalten.")), row++, 0, 1, 3);
    auto_stop_row(b, grid, row++, 202);
    // Flag boxes captioned by drive_options_2 pieces 0..5; pieces 6 and 7 are used for the curve
    // frame title and the "s" unit.
    const struct {
        Flag flag;
        int piece;
        const char* german;
    } boxes[] = {
        {Flag::controller_brakes, 0, "Fahrtregler hat eine Bremsfunktion"},
        {Flag::average_both_motors, 1, "Mittelwert von beiden Motoren"},
        {Flag::steering_on_prop2, 2, "Lenkung auf Prop-Kanal #2"},
        {Flag::fast_switching, 3, "schnelle Umschaltung"},
        {Flag::shift_sound_parallel, 4, "Schaltsound parallel zum Fahrsound"},
        {Flag::skip_shift_when_stopping, 5, "Beim Anhalten Gangwechsel/Zurückschalten überspringen"},
    };
    for (const auto& box : boxes) grid->addWidget(b.flag(frame, box.flag, opt2(box.piece, box.german)), row++, 0, 1, 3);
    // An empty stretching row after the last one keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    // The cap leaves the remaining width to the curve frame, which has stretch 1.
    frame->setMaximumWidth(420);

    QGroupBox* curve_frame = b.frame(page, opt2(6, "Fahrgeräusche/Gänge"), QStringLiteral("fra_fahrgeraeusche"));
    auto* curve_layout = new QVBoxLayout(curve_frame);
    QWidget* curve = make_stage_curve(b.binder().document(), curve_frame);
    curve_layout->addWidget(curve);
    // The curve redraws on stage_curve_changed rather than on every refresh. With curve as the
    // context, the connection ends when the curve is destroyed.
    QObject::connect(&b.binder(), &ConfigBinder::stage_curve_changed, curve, [curve] { redraw_stage_curve(curve); });
    columns->addWidget(frame);
    columns->addWidget(curve_frame, 1);
}

void build_driving_sound_2_page(PageBuilder& b, QWidget* page) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    // Caption id 19 with the suffix " 2" gives "Fahrsound 2" in any language.
    QGroupBox* frame = b.frame(page, {19, -1, "Fahrsound"}, QStringLiteral("fra_fahrsound_2"), QStringLiteral(" 2"));
    QGridLayout* grid = page_grid(frame);
    int row = 0;
    grid->addWidget(b.label(frame, second(0, "Geschwindigkeit über Kanal:")), row, 0);
    // The channel list spans columns 1 and 2.
    grid->addWidget(make_list(b.binder(), ListControl::fahrsound_2, channel_entries(), frame), row++, 1, 1, 2, Qt::AlignLeft);
    b.field_row(grid, row++, {151, -1, "Nullpunkt:"}, 96);
    // row - 1 puts "ms" in the row field_row has just filled, after its field.
    grid->addWidget(new QLabel(QStringLiteral("ms"), frame), row - 1, 2);
    // Reuses the dead-zone caption of the first driving sound, drive_options piece 1.
    b.field_row(grid, row++, opt(1, "Nullpunkttotbereich:"), 97);
    b.field_row(grid, row++, second(1, "Max. Sound-Geschwindigkeit:"), 98);
    // "%" joins the row of the field added just before.
    grid->addWidget(new QLabel(QStringLiteral("%"), frame), row - 1, 2);
    grid->addWidget(b.flag(frame, Flag::sound2_auto_start, second(2, "Fahrsound beim Gasgeben automatisch einschalten")),
                    row++, 0, 1, 3);
    auto_stop_row(b, grid, row++, 94);
    grid->addWidget(b.flag(frame, Flag::sound2_exclusive,
                           second(3, "Beim Starten von Fahrsound 1 oder 2, den anderen ausschalten")),
                    row++, 0, 1, 3);
    grid->addWidget(b.flag(frame, Flag::sound2_skip_start_stop,
                           second(4, "Beim Wechseln, Anlass- und Abstellgeräusch überspringen")),
                    row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    // Column 3 takes the spare width, so the lists and fields keep their natural width.
    grid->setColumnStretch(3, 1);
    columns->addWidget(frame);
    // The stretch holds the single frame at the left edge.
    columns->addStretch(1);
}

}  // namespace orbelle::gui
