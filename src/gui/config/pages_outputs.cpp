// Page 8 "Ausgänge": what each of the 22 outputs does, and the light options.
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/model/function_codes_outputs.h"
#include "core/model/page_actions.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"
#include "gui/project/output_names_editor.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

namespace pt = page_text;
// Caption helpers for three page-text groups. Each bundles the group, the piece number and the
// German text.
Caption out(int piece, const char* german) { return {pt::outputs, piece, german}; }
Caption light(int piece, const char* german) { return {pt::lights, piece, german}; }
Caption light2(int piece, const char* german) { return {pt::lights_2, piece, german}; }

// Outputs 1 to 12 go in the first panel, and outputs from 13 up to output_count go in the second.
constexpr int first_expansion_output = 13;

// The name boxes of the outputs ("Bemerkung") belong to the output-names editor,
// which places itself on this page; the page takes its boxes into the output rows.
class NameColumn : public QObject {
public:
    // The object is parented to the page, so it is deleted with the page. grids_ holds the two
    // panel grids, and rows_[n - 1] holds the grid row of output n. The event filter on the page
    // is what triggers adopt.
    NameColumn(QWidget* page, QVector<QGridLayout*> grids, QVector<int> rows, int column, ConfigBinder& binder)
        : QObject(page), page_(page), grids_(std::move(grids)), rows_(std::move(rows)), column_(column), binder_(binder) {
        page->installEventFilter(this);
    }
    // A ChildAdded event can arrive before the child is fully constructed, so findChild could not
    // yet see it as an OutputNamesEditor. The singleShot(0) call defers adopt to the event loop.
    // Returning false lets the page handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == page_ && (event->type() == QEvent::ChildAdded || event->type() == QEvent::Show))
            QTimer::singleShot(0, this, [this] { adopt(); });
        return false;
    }
    // Repeated calls do nothing for an editor already taken. Because adopted_ is a QPointer, it
    // becomes null if that editor is deleted, so a later editor is adopted again. findChild
    // searches the page's whole subtree.
    void adopt() {
        auto* editor = page_->findChild<OutputNamesEditor*>();
        if (!editor || adopted_ == editor) return;
        adopted_ = editor;
        // The editor itself is hidden and shrunk to nothing. Only its name boxes appear, placed in
        // the output grids.
        editor->hide();
        editor->setFixedSize(0, 0);
        // Outputs are numbered from 1. Any output for which name_box returns null is skipped.
        for (int n = 1; n <= output_count; ++n) {
            QLineEdit* box = editor->name_box(n);
            if (!box) continue;
            box->setFixedWidth(90);
            // Output 12 goes to grids_[0]. Output 13 goes to grids_[1] at rows_[12], which is row
            // 1. Adding a box to a grid reparents it to that grid's panel.
            QGridLayout* grid = grids_[n < first_expansion_output ? 0 : 1];
            grid->addWidget(box, rows_[n - 1], column_);
            // Always shown, so that the names stand beside their outputs and the
            // grid keeps its place when a function is chosen.
            box->setVisible(true);
            // The box is enabled with its output's enabled flag, the same flag that drives the
            // row's combo boxes.
            binder_.on_refresh(box, [box, n](const Project&, const DerivedState& state) {
                box->setEnabled(state.outputs[static_cast<std::size_t>(n - 1)].enabled);
            });
        }
    }

private:
    // This is the watched widget and the root of the findChild search.
    QWidget* page_;
    QVector<QGridLayout*> grids_;
    QVector<int> rows_;
    int column_;
    ConfigBinder& binder_;
    // Remembers the editor already adopted, so the repeated ChildAdded and Show events do not move
    // its boxes twice.
    QPointer<OutputNamesEditor> adopted_;
};

// Builds the row for output n (counted from 1) at the given grid row, with its widgets parented to
// the grid's panel.
void output_row(PageBuilder& b, QGridLayout* grid, int row, int n) {
    QWidget* parent = grid->parentWidget();
    ConfigBinder* binder = &b.binder();
    // The label counts from 1 (" 12:"), but its object name counts from 0 ("lab_ausgang_11").
    QLabel* label = b.label(parent, {51, -1, "Ausgang"}, {}, QStringLiteral(" %1:").arg(n));
    label->setObjectName(QStringLiteral("lab_ausgang_%1").arg(n - 1));
    // Outputs 11 and 12 share their connections with the servo outputs.
    binder->on_refresh(label, [label, n](const Project& project, const DerivedState& state) {
        // Example: output 11 stays disabled while servo_output_1 or servo_sequence_1_on is set,
        // even when state.outputs[10] is enabled.
        bool enabled = state.outputs[static_cast<std::size_t>(n - 1)].enabled;
        if (n == 11) enabled = enabled && !project.flag(Flag::servo_output_1) && !project.flag(Flag::servo_sequence_1_on);
        if (n == 12) enabled = enabled && !project.flag(Flag::servo_output_2) && !project.flag(Flag::servo_sequence_2_on);
        label->setEnabled(enabled);
    });
    // Builds a ControlState from the output's enabled flag and a constant true. Both combo boxes
    // of the row share it.
    auto output_state = [n](const DerivedState& s) {
        return ControlState{s.outputs[static_cast<std::size_t>(n - 1)].enabled, true};
    };
    // The list entries come from output_function_names for the current state.output_list. The
    // selection is read from output(n).function and written back through set_output_function with
    // the chosen index.
    QComboBox* function = make_bound_list(
        *binder,
        [binder](const Project&, const DerivedState& state) {
            QStringList names;
            for (const std::string& name : output_function_names(binder->lookup(), state.output_list)) names << qs(name);
            return names;
        },
        [n](const Project& p) { return p.output(n).function; },
        [n](Project& p, int index) { return set_output_function(p, n, index); }, output_state, parent);
    function->setObjectName(QStringLiteral("cmb_ausgang_%1").arg(n - 1));
    function->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    function->setMinimumContentsLength(18);
    // The fixed width keeps the function column the same in every row, whatever function names are
    // listed.
    function->setFixedWidth(190);
    // The list has 51 entries in steps of 2%, so a position p shows 2 * p percent. For example,
    // position 25 shows "50%". The stored brightness is read and written as that position.
    QComboBox* brightness = make_bound_list(
        *binder,
        [](const Project&, const DerivedState&) {
            QStringList entries;
            for (int percent = 0; percent <= 100; percent += 2) entries << QStringLiteral("%1%").arg(percent);
            return entries;
        },
        [n](const Project& p) { return p.output(n).brightness; },
        [n](Project& p, int position) { return set_output_brightness(p, n, position); }, output_state, parent);
    brightness->setObjectName(QStringLiteral("cmb_pwm_%1").arg(n - 1));
    brightness->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(label, row, 0);
    grid->addWidget(function, row, 1);
    grid->addWidget(brightness, row, 2);
    // Option 1 goes in column 3 and option 2 in column 4. Each is a 36-pixel field for
    // output_option_cv(n, option).
    for (int option = 1; option <= 2; ++option) {
        FieldEdit* edit = b.field(parent, output_option_cv(n, option), 36);
        // A hidden option keeps its room: the name column does not jump when a function is chosen.
        QSizePolicy keep = edit->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        edit->setSizePolicy(keep);
        // The field shows only for the functions that use it, with what it means as tooltip.
        binder->on_refresh(edit, [edit, binder, n, option](const Project& project, const DerivedState& state) {
            const OutputState& o = state.outputs[static_cast<std::size_t>(n - 1)];
            edit->setVisible(option == 1 ? o.option1_shown : o.option2_shown);
            edit->setEnabled(o.enabled);
            // The tooltip is recomputed on each refresh from the current function and the American
            // indicator flag, so it changes when either changes.
            const OutputFunctionOptions options = output_function_options(
                project.output(n).function, project.flag(Flag::american_indicators), binder->lookup());
            const OutputOption& shown = option == 1 ? options.option1 : options.option2;
            edit->setToolTip(qs(shown.tooltip));
        });
        grid->addWidget(edit, row, 2 + option);
    }
    // The brightness tooltip comes from the same function options, recomputed on each refresh.
    binder->on_refresh(brightness, [brightness, binder, n](const Project& project, const DerivedState&) {
        const OutputFunctionOptions options = output_function_options(
            project.output(n).function, project.flag(Flag::american_indicators), binder->lookup());
        brightness->setToolTip(qs(options.brightness.tooltip));
    });
}

// Builds two side-by-side panels. Each has a header in row 0 and one output per row below it. The
// name boxes join column 5 later, through NameColumn.
QGroupBox* outputs_frame(PageBuilder& b, QWidget* page) {
    QGroupBox* frame = b.frame(page, {223, -1, "Ausgänge"}, QStringLiteral("fra_ausgaenge"));
    auto* columns = new QHBoxLayout(frame);
    columns->setContentsMargins(4, 2, 4, 4);
    QVector<QGridLayout*> grids;
    // Filled below with each output's grid row, then handed to NameColumn so the name boxes land
    // beside their outputs.
    QVector<int> rows(output_count);
    for (int block = 0; block < 2; ++block) {
        auto* panel = new QWidget(frame);
        QGridLayout* grid = page_grid(panel, 0);
        grid->setVerticalSpacing(1);
        grid->addWidget(b.label(panel, {607, -1, "Funktion"}), 0, 1);
        grid->addWidget(b.label(panel, out(0, "Helligkeit")), 0, 2);
        grid->addWidget(b.label(panel, out(1, "Option 1")), 0, 3);
        grid->addWidget(b.label(panel, out(2, "Option 2")), 0, 4);
        grid->addWidget(b.label(panel, out(3, "Bemerkung")), 0, 5);
        // Only the second panel carries the "TWB-3:" heading, in the empty header cell of column
        // 0. It is shown according to state.twb3_label_visible.
        if (block == 1) {
            auto* twb = new QLabel(QStringLiteral("TWB-3:"), panel);
            twb->setObjectName(QStringLiteral("lab_twb3_ausgaenge"));
            twb->setStyleSheet(QStringLiteral("font-weight: bold"));
            b.binder().on_refresh(twb, [twb](const Project&, const DerivedState& s) { twb->setVisible(s.twb3_label_visible); });
            grid->addWidget(twb, 0, 0);
        }
        // Output rows start at 1 in each panel. Output 1 is on row 1, and output 13 is on row 1 of
        // the second panel.
        const int first = block == 0 ? 1 : first_expansion_output;
        const int last = block == 0 ? first_expansion_output - 1 : output_count;
        for (int n = first; n <= last; ++n) {
            rows[n - 1] = 1 + n - first;
            output_row(b, grid, rows[n - 1], n);
        }
        // Minimum widths keep the option columns and the name column from collapsing before the
        // name boxes arrive. The 90 matches the fixed box width used in adopt.
        grid->setColumnMinimumWidth(3, 44);
        grid->setColumnMinimumWidth(4, 44);
        grid->setColumnMinimumWidth(5, 90);
        // The row after the last output takes the spare height. For the first panel that is 12 - 1
        // + 2, which is row 13.
        grid->setRowStretch(last - first + 2, 1);
        grids << grid;
        columns->addWidget(panel);
    }
    // No pointer is kept. The page owns the NameColumn, and column 5 is the "Bemerkung" header
    // column.
    new NameColumn(page, grids, rows, 5, b.binder());
    return frame;
}

QGroupBox* options_frame(PageBuilder& b, QWidget* page) {
    QGroupBox* frame = b.frame(page, out(4, "Ausgangsoptionen"), QStringLiteral("fra_ausgangsoptionen"));
    auto* columns = new QHBoxLayout(frame);
    columns->setContentsMargins(4, 2, 4, 4);
    ConfigBinder* binder = &b.binder();

    auto* left = new QWidget(frame);
    QGridLayout* g1 = page_grid(left, 0);
    g1->setVerticalSpacing(1);
    int row = 0;
    g1->addWidget(b.label(left, light(0, "Lichterflackern beim Anlassen:")), row, 0);
    // Four entries in this fixed order, bound to ListControl::lichtflackern.
    ListEntries flicker = [binder](const Project&, const DerivedState&) {
        return QStringList{binder->text_of(light(1, "aus")), binder->text_of(light(2, "leicht")),
                           binder->text_of(light(3, "mittel")), binder->text_of(light(4, "stark"))};
    };
    g1->addWidget(make_list(*binder, ListControl::lichtflackern, flicker, left), row++, 1, 1, 3, Qt::AlignLeft);
    g1->addWidget(b.flag(left, Flag::brake_light_at_standstill, light(5, "Bremslicht im Stand immer ein")), row++, 0, 1, 4);
    // The afterglow flag, its field 201 and the seconds label share one row. follow_field ties the
    // label to that same field.
    g1->addWidget(b.flag(left, Flag::brake_light_afterglow, light(6, "Bremslichtnachleuchten:")), row, 0);
    g1->addWidget(b.field(left, 201, 40), row, 1);
    QLabel* seconds = b.label(left, light(7, "Sekunden"));
    b.follow_field(seconds, 201);
    g1->addWidget(seconds, row++, 2, 1, 2);
    b.field_row(g1, row++, light2(10, "Schwelle Bremslicht:"), 205);
    g1->addWidget(b.flag(left, Flag::emergency_brake_light, light(8, "Gefahrenbremslicht beim starken Bremsen")), row++, 0, 1, 4);
    b.field_row(g1, row++, light2(11, "Schwelle Gefahrenbremslicht:"), 218);
    g1->addWidget(b.flag(left, Flag::hazard_after_emergency_brake,
                         light(9, "Warnblinker nach Gefahrenbremslicht automatisch an")), row++, 0, 1, 4);
    g1->addWidget(b.flag(left, Flag::hazard_when_reversing, light(10, "Warnblinker bei Rückwärtsfahrt automatisch ein")),
                  row++, 0, 1, 4);
    // The flag, field 200 and the closing words read as one sentence on a single grid row.
    auto* blink_line = new QHBoxLayout;
    blink_line->setSpacing(6);
    blink_line->addWidget(b.flag(left, Flag::indicator_auto_off, light(11, "Blinker nach")));
    blink_line->addWidget(b.field(left, 200, 40));
    blink_line->addWidget(b.label(left, light(12, "mal blinken, automatisch abschalten")));
    blink_line->addStretch(1);
    g1->addLayout(blink_line, row++, 0, 1, 4);
    g1->addWidget(b.flag(left, Flag::indicator_off_by_steering, light(13, "Blinker aus, über Lenkung auf Prop. #2")),
                  row++, 0, 1, 4);
    g1->addWidget(b.flag(left, Flag::american_indicators, light(14, "Amerikanischer Blinkermodus")), row++, 0, 1, 4);
    auto* rate_line = new QHBoxLayout;
    rate_line->setSpacing(6);
    rate_line->addWidget(b.label(left, light(15, "Blinktakt:")));
    rate_line->addWidget(b.label(left, light(16, "an (x 10ms):")));
    rate_line->addWidget(b.field(left, 206, 40));
    rate_line->addWidget(b.label(left, light(17, "aus (x 10ms):")));
    rate_line->addWidget(b.field(left, 207, 40));
    rate_line->addStretch(1);
    g1->addLayout(rate_line, row++, 0, 1, 4);
    // The row after the last option takes the spare height, and column 3 absorbs the spare width.
    g1->setRowStretch(row, 1);
    g1->setColumnStretch(3, 1);

    auto* right = new QWidget(frame);
    QGridLayout* g2 = page_grid(right, 0);
    g2->setVerticalSpacing(1);
    row = 0;
    // Each entry names a flag with its text piece and German text. The loop gives each one its own
    // row spanning three columns.
    const struct {
        Flag flag;
        int piece;
        const char* german;
    } boxes[] = {
        {Flag::cornering_by_steering, 0, "Kurvenlicht über Lenkung auf Prop. #2"},
        {Flag::cornering_by_indicator, 1, "Kurvenlicht über Blinker"},
        {Flag::cornering_when_reversing, 2, "Kurvenlichter bei Rückwärtsfahrt ein"},
        {Flag::cornering_are_fog_lights, 3, "Kurvenlichter sind auch Nebelscheinwerfer"},
        {Flag::daylight_by_light_switch, 4, "Tagfahrlicht über Lichtschalter"},
        {Flag::daylight_only_with_sound, 5, "Tagfahrlicht nur an, wenn auch Fahrsound an ist"},
        {Flag::xenon_effect, 6, "Abblendlicht mit Xenon-Einschalteffekt"},
    };
    for (const auto& box : boxes) g2->addWidget(b.flag(right, box.flag, light2(box.piece, box.german)), row++, 0, 1, 3);
    auto* anchor_line = new QHBoxLayout;
    anchor_line->setSpacing(6);
    anchor_line->addWidget(b.flag(right, Flag::anchor_auto, light2(7, "Automatisches 'In Fahrt' / 'Vor Anker' beim Schiff:")));
    anchor_line->addWidget(b.field(right, 214, 40));
    anchor_line->addWidget(b.label(right, light2(8, "s")));
    anchor_line->addStretch(1);
    g2->addLayout(anchor_line, row++, 0, 1, 3);
    // Text 635 names the first driving sound; the options read it without and with "2 ".
    for (int k = 1; k <= 2; ++k) {
        QCheckBox* smoke = make_flag_box(*binder, k == 1 ? Flag::smoke_with_sound_1 : Flag::smoke_with_sound_2, right);
        // The caption's first "1 " is cut for box 1 and replaced by "2 " for box 2. So
        // "...Fahrsound 1 ein ist" becomes "...Fahrsound ein ist" and "...Fahrsound 2 ein ist". If
        // the translated text has no "1 ", both boxes show it unchanged.
        binder->caption(smoke, {635, -1, "Rauchgenerator immer ein, wenn der Fahrsound 1 ein ist"},
                        [smoke, k](const QString& text) {
                            QString t = text;
                            const qsizetype at = t.indexOf(QStringLiteral("1 "));
                            if (at >= 0) t.replace(at, 2, k == 1 ? QString() : QStringLiteral("2 "));
                            smoke->setText(t);
                        });
        g2->addWidget(smoke, row++, 0, 1, 3);
    }
    // Reuses piece 8 ("s") of the same group as the unit label.
    b.field_row(g2, row++, light2(9, "Nachlauf für Rauchgenerator Lüfter:"), 219, light2(8, "s"));
    g2->setRowStretch(row, 1);
    g2->setColumnStretch(2, 1);

    columns->addWidget(left);
    columns->addWidget(right);
    columns->addStretch(1);
    return frame;
}

}  // namespace

// The outputs table sits above the light options, and the trailing stretch keeps both at the top.
void build_outputs_page(PageBuilder& b, QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(outputs_frame(b, page));
    layout->addWidget(options_frame(b, page));
    layout->addStretch(1);
}

}  // namespace orbelle::gui
