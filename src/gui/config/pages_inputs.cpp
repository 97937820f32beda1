// Pages 5..7: the multiswitch decoders, DRQTS and the switch inputs, all tables of
// function slots.
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/model/function_slots.h"
#include "core/model/multiswitch_types.h"
#include "core/model/page_actions.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

namespace pt = page_text;
// Bundles the Varnik text group, the piece number and the German words into one Caption, so each
// caption below only names its piece and its German text.
Caption vk(int piece, const char* german) { return {pt::varnik, piece, german}; }

// "Multikanal|für": the German words inside the multiswitch type names.
constexpr int multiswitch_words = 1903;
// Same as vk, but for the DRQTS text group.
Caption dq(int piece, const char* german) { return {pt::drqts, piece, german}; }

// A label shown and enabled with function slot k.
void follow_slot(ConfigBinder& binder, QWidget* widget, int slot) {
    // Each refresh reads the slot's ControlState from state.slots and copies its visible and
    // enabled flags onto the widget. The slot must be a valid index into state.slots.
    binder.on_refresh(widget, [widget, slot](const Project&, const DerivedState& state) {
        const ControlState& s = state.slots[static_cast<std::size_t>(slot)];
        widget->setVisible(s.visible);
        widget->setEnabled(s.enabled);
    });
}

// Builds the switch table of one decoder. The decoder must index varnik_decoders. The object name
// and the title suffix count from 1, so decoder 0 gives "fra_varnik_1" and " 1".
QGroupBox* varnik_table(PageBuilder& b, QWidget* parent, int decoder) {
    const VarnikDecoder& d = varnik_decoders[static_cast<std::size_t>(decoder)];
    QGroupBox* frame = b.frame(parent, vk(0, "Schalterbelegung Varnik"), QStringLiteral("fra_varnik_%1").arg(decoder + 1),
                               QStringLiteral(" %1").arg(decoder + 1));
    QGridLayout* grid = page_grid(frame, 4);
    grid->setVerticalSpacing(1);
    auto* top = new QHBoxLayout;
    // Decoder 0 gets the Prop #3 caption. Every other decoder gets the Prop #4 caption.
    top->addWidget(b.flag(frame, d.on, decoder == 0 ? vk(3, "Varnik 1 auf Prop #3 (X2/3) aktivieren")
                                                    : vk(4, "Varnik 2 auf Prop #4 (X2/4) aktivieren")));
    top->addSpacing(16);
    top->addWidget(b.flag(frame, d.error_correction, vk(5, "Fehlerkorrektur")));
    top->addStretch(1);
    // The check boxes span all six columns, over both halves of the table.
    grid->addLayout(top, 0, 0, 1, 6);
    ConfigBinder* binder = &b.binder();
    // Each row is one function slot, starting at d.first_slot. Two rows make one switch: row 0 is
    // switch 1 up, row 1 is switch 1 down, and row 2 is switch 2 up.
    for (int row = 0; row < varnik_slot_count; ++row) {
        const int slot = d.first_slot + row;
        const int sw = row / 2 + 1;
        const bool up = row % 2 == 0;
        auto* label = new QLabel(frame);
        // The callback gets the translated "Schalter" word and builds the whole label from it. It
        // reads the up or down word through text_of on each call, so both words follow the
        // language. For example, row 3 gives "Schalter 2 unten:".
        binder->caption(label, {122, -1, "Schalter"}, [label, binder, sw, up](const QString& word) {
            label->setText(word + QStringLiteral(" %1 ").arg(sw) +
                           binder->text_of(up ? Caption{123, -1, "oben"} : Caption{124, -1, "unten"}) +
                           QLatin1Char(':'));
        });
        follow_slot(*binder, label, slot);
        // Rows 0 to 11 fill columns 0 to 2, and later rows fill columns 3 to 5. Both halves start
        // again at grid row 1, so row 12 sits beside row 0.
        const int column = row < 12 ? 0 : 3;
        const int grid_row = 1 + row % 12;
        grid->addWidget(label, grid_row, column);
        grid->addWidget(b.slot(frame, slot), grid_row, column + 1);
        grid->addWidget(b.memory_box(frame, slot), grid_row, column + 2);
    }
    // Only the two slot columns (1 and 4) widen when the frame grows.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Rows 1 to 12 hold the switches. Row 13 takes the spare height, so the table stays at the
    // top.
    grid->setRowStretch(13, 1);
    return frame;
}

QGroupBox* varnik_type(PageBuilder& b, QWidget* parent, int decoder) {
    const VarnikDecoder& d = varnik_decoders[static_cast<std::size_t>(decoder)];
    QGroupBox* frame = b.frame(parent, vk(1, "Varnik Typ"), QStringLiteral("fra_varnik_typ_%1").arg(decoder + 1),
                               QStringLiteral(" %1").arg(decoder + 1));
    auto* layout = new QVBoxLayout(frame);
    ConfigBinder* binder = &b.binder();
    // The entries are rebuilt from the decoder index each time the list is built. The lambda
    // captures only the binder and the index, not the reference d.
    ListEntries types = [binder, decoder](const Project&, const DerivedState&) {
        QStringList entries;
        const VarnikDecoder& dec = varnik_decoders[static_cast<std::size_t>(decoder)];
        // The type names are the makers' names; their few German words follow the language.
        const QString multichannel = binder->text_of({multiswitch_words, 0, "Multikanal"});
        const QString for_word = binder->text_of({multiswitch_words, 1, "für"});
        for (int t = 0; t < multiswitch_type_count; ++t) {
            QString name = qs(multiswitch_type_name(t, dec));
            // Only the German words inside the maker names are swapped. Matching " für " with its
            // spaces replaces the whole word only and keeps the spacing around it.
            name.replace(QStringLiteral("Multikanal"), multichannel);
            name.replace(QStringLiteral(" für "), QLatin1Char(' ') + for_word + QLatin1Char(' '));
            // The manual type gets the same caption as the manual frame, in place of its type
            // name.
            entries << (t == manual_multiswitch_type ? binder->text_of(vk(2, "Manuelle Einstellung")) : name);
        }
        return entries;
    };
    layout->addWidget(make_list(b.binder(), d.type_list, types, frame));
    return frame;
}

QGroupBox* manual_frame(PageBuilder& b, QWidget* parent, int decoder) {
    const VarnikDecoder& d = varnik_decoders[static_cast<std::size_t>(decoder)];
    QGroupBox* frame = b.frame(parent, vk(2, "Manuelle Einstellung"), QStringLiteral("fra_manuell_%1").arg(decoder + 1),
                               QStringLiteral(" %1").arg(decoder + 1));
    QGridLayout* grid = page_grid(frame, 4);
    // These eight labels go with eight consecutive CVs starting at d.timing_cv, in this order.
    const char* names[] = {"Syncbit min.:",        "Syncbit max.:", "Schalter oben min.:", "Schalter oben max.:",
                           "Schalter unten min.:", "Schalter unten max.:", "Syncbits:", "Schalter-Anzahl:"};
    // Row i uses text piece 6 + i. So "Syncbit min.:" is piece 6 with CV timing_cv, and
    // "Schalter-Anzahl:" is piece 13 with timing_cv + 7.
    for (int i = 0; i < 8; ++i) b.field_row(grid, i, vk(6 + i, names[i]), d.timing_cv + i);
    // The whole frame is shown or hidden per decoder from state.manual_frame_visible.
    b.binder().on_refresh(frame, [frame, decoder](const Project&, const DerivedState& state) {
        frame->setVisible(state.manual_frame_visible[static_cast<std::size_t>(decoder)]);
    });
    return frame;
}

}  // namespace

// The table fills the left side with stretch 1. The type list sits above the manual frame on the
// right, and the trailing stretch keeps both at the top.
void build_varnik_page(PageBuilder& b, QWidget* page, int decoder) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->addWidget(varnik_table(b, page, decoder), 1);
    auto* side = new QVBoxLayout;
    side->addWidget(varnik_type(b, page, decoder));
    side->addWidget(manual_frame(b, page, decoder));
    side->addStretch(1);
    columns->addLayout(side);
}

void build_drqts_page(PageBuilder& b, QWidget* page) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    QGroupBox* frame = b.frame(page, dq(0, "DRQTS-Modus"), QStringLiteral("fra_drqts"));
    QGridLayout* grid = page_grid(frame, 4);
    grid->setVerticalSpacing(1);
    grid->addWidget(b.flag(frame, Flag::drqts_on_prop3, dq(1, "DRQTS auf Prop #3 (X2/3) aktivieren")), 0, 0, 1, 4);
    // Each DRQTS index i adds one row with two slot pairs. Position A uses drqts_a_first_slot + i
    // in columns 0 and 1, and position D uses drqts_d_first_slot + i in columns 2 and 3. For
    // example, i = 0 lands on grid row 1.
    for (int i = 0; i < drqts_count; ++i) {
        for (int side = 0; side < 2; ++side) {
            const int slot = (side == 0 ? drqts_a_first_slot : drqts_d_first_slot) + i;
            // The label gets i + 1 as its number, so the rows count from 1.
            QLabel* label = b.label(frame, side == 0 ? dq(2, " x in Position A:") : dq(3, " x in Position D:"),
                                    QString::number(i + 1));
            follow_slot(b.binder(), label, slot);
            grid->addWidget(label, 1 + i, side * 2);
            grid->addWidget(b.slot(frame, slot), 1 + i, side * 2 + 1);
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The row below the last DRQTS row takes the spare height.
    grid->setRowStretch(1 + drqts_count, 1);

    QGroupBox* delays = b.frame(page, {pt::trigger_delays, 0, "Auslöseverzögerung (ms)"},
                                QStringLiteral("fra_drqts_verzoegerung"));
    QGridLayout* delay_grid = page_grid(delays, 4);
    // Only offsets 6 and 7 of the trigger delay CVs appear here. They match text pieces 6 and 7 of
    // the same group.
    b.field_row(delay_grid, 0, {pt::trigger_delays, 6, "Bereich A/D:"}, trigger_delay_first_cv + 6);
    b.field_row(delay_grid, 1, {pt::trigger_delays, 7, "Bereich B/C:"}, trigger_delay_first_cv + 7);
    QPushButton* reset = b.button(delays, {pt::reset, -1, "Zurücksetzen"}, QStringLiteral("cmd_drqts_reset"));
    ConfigBinder* binder = &b.binder();
    // The reset is computed from the binder's current project and handed to apply. Using delays as
    // the context object drops the connection when that frame is destroyed.
    QObject::connect(reset, &QPushButton::clicked, delays, [binder] { binder->apply(reset_drqts_delays(binder->project())); });
    // The button goes in row 2, below the two field rows, and is right-aligned across both
    // columns.
    delay_grid->addWidget(reset, 2, 0, 1, 2, Qt::AlignRight);
    auto* side = new QVBoxLayout;
    side->addWidget(delays);
    side->addStretch(1);
    columns->addWidget(frame, 1);
    columns->addLayout(side);
}

// Builds one row per switch input: a label, the function slot and its memory box, all at
// switch_input_first_slot + i.
void build_inputs_page(PageBuilder& b, QWidget* page) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    QGroupBox* frame = b.frame(page, {222, -1, "Eingänge"}, QStringLiteral("fra_eingaenge"));
    QGridLayout* grid = page_grid(frame);
    ConfigBinder* binder = &b.binder();
    for (int i = 0; i < switch_input_count; ++i) {
        auto* label = new QLabel(frame);
        // Object names count from 0, so input 0 is "lab_eingang_0".
        label->setObjectName(QStringLiteral("lab_eingang_%1").arg(i));
        // Each refresh rebuilds the text from the translated word plus the row's connector, with
        // no separator between them. Visibility follows the row's visible flag.
        binder->on_refresh(label, [label, binder, i](const Project&, const DerivedState& state) {
            const SwitchInputRow& row = state.switch_inputs[static_cast<std::size_t>(i)];
            label->setText(binder->text_of({353, -1, "Eingang"}) + qs(row.connector));
            label->setVisible(row.visible);
        });
        grid->addWidget(label, i, 0);
        grid->addWidget(b.slot(frame, switch_input_first_slot + i), i, 1);
        grid->addWidget(b.memory_box(frame, switch_input_first_slot + i), i, 2);
    }
    // Keeps the slot column at least 260 pixels wide.
    grid->setColumnMinimumWidth(1, 260);
    // The first row below the inputs takes the spare height.
    grid->setRowStretch(switch_input_count, 1);
    columns->addWidget(frame);
    columns->addStretch(1);
}

}  // namespace orbelle::gui
