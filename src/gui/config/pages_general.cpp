// Page 1 "Allgemein": operating mode, volume, battery, multi-functions, WAV player, buses.
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/model/function_slots.h"
#include "core/model/page_actions.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

namespace pt = page_text;

// Captions from the pieces of id pt::mode_frame; piece 0 is the frame title.
Caption mode_text(int piece, const char* german) { return {pt::mode_frame, piece, german}; }

QGroupBox* mode_frame(PageBuilder& b, QWidget* parent) {
    QGroupBox* frame = b.frame(parent, mode_text(0, "Riziruziva-Konfiguration"), QStringLiteral("fra_konfiguration"));
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(2);
    // German mode captions in button order; mode i uses piece 1 + i, so pieces 6..8 remain for the
    // boxes below.
    const char* modes[] = {"Analogbetrieb", "Digitalbetrieb", "Mixbetrieb", "Digitalbetrieb mit DMV-Fahrtregler",
                           "rurorIRUVIRE-Modus"};
    const QVector<QRadioButton*> buttons =
        make_option_buttons(b.binder(), operating_mode_count, operating_mode_binding(), frame, QStringLiteral("opt_modus"));
    for (int i = 0; i < operating_mode_count; ++i) {
        b.caption_button(buttons[i], mode_text(1 + i, modes[i]));
        layout->addWidget(buttons[i]);
    }
    layout->addSpacing(4);
    layout->addWidget(b.flag(frame, Flag::project_copy_on_card, mode_text(6, "Projekt-Kopie immer auf SD-Karte speichern")));
    layout->addWidget(
        b.flag(frame, Flag::ir_link_enabled, mode_text(7, "Infrarot-Übertragung zu FN-OP-48-6 aktivieren")));
    layout->addWidget(b.flag(frame, Flag::record_diagnose, mode_text(8, "Diagnose-Daten auf SD-Karte aufzeichnen")));
    return frame;
}

QGroupBox* volume_frame(PageBuilder& b, QWidget* parent) {
    // A local caption helper for the pieces of id pt::volume.
    auto t = [](int piece, const char* german) { return Caption{pt::volume, piece, german}; };
    QGroupBox* frame = b.frame(parent, t(0, "Lautstärke"), QStringLiteral("fra_lautstaerke"));
    QGridLayout* grid = page_grid(frame);
    b.field_row(grid, 0, t(1, "Lautstärke (%):"), 210);
    grid->addWidget(b.label(frame, t(2, "Direkte Lautstärkeeinstellung:")), 1, 0);
    grid->addWidget(make_list(b.binder(), ListControl::prop_volume, channel_entries(), frame), 1, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(b.label(frame, t(3, "Lautstärkeerhöhung bei Vollgas:")), 2, 0);
    ConfigBinder* binder = &b.binder();
    // Rebuilt on each refresh: index 0 is the translated "aus" (volume piece 4), followed by six
    // fixed percentages, so index 3 shows "20%".
    ListEntries boost = [binder](const Project&, const DerivedState&) {
        QStringList entries{binder->text_of({pt::volume, 4, "aus"})};
        for (const char* e : {"5%", "10%", "20%", "30%", "40%", "50%"}) entries << QString::fromLatin1(e);
        return entries;
    };
    // The list is bound to ListControl::lautstaerkereduzierung and filled with the entries above.
    grid->addWidget(make_list(b.binder(), ListControl::lautstaerkereduzierung, boost, frame), 2, 1, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    return frame;
}

QGroupBox* battery_frame(PageBuilder& b, QWidget* parent) {
    auto t = [](int piece, const char* german) { return Caption{pt::battery, piece, german}; };
    QGroupBox* frame = b.frame(parent, t(0, "Akku-Spannungsüberwachung"), QStringLiteral("fra_akku"));
    QGridLayout* grid = page_grid(frame);
    // The charge threshold row comes before the undervoltage row.
    b.field_row(grid, 0, t(1, "Schwelle Akku laden (V):"), 213);
    b.field_row(grid, 1, t(2, "Schwelle Unterspannung (V):"), 212);
    grid->addWidget(b.flag(frame, Flag::undervoltage_mutes_sound, t(3, "Bei Unterspannung: Sound ausschalten")), 2, 0, 1, 3);
    grid->addWidget(b.flag(frame, Flag::undervoltage_outputs_off, t(4, "Bei Unterspannung: Ausgänge ausschalten")), 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return frame;
}

QGroupBox* multi_function_frame(PageBuilder& b, QWidget* parent, int m) {
    // Both the object name and the title carry m, for example "Multi-Funktion 3" in
    // fra_multifunktion_3.
    QGroupBox* frame = b.frame(parent, Caption{606, -1, "Multi-Funktion"}, QStringLiteral("fra_multifunktion_%1").arg(m),
                               QStringLiteral(" %1").arg(m));
    QGridLayout* grid = page_grid(frame, 4);
    for (int f = 1; f <= 3; ++f) {
        // The label is "Funktion" with the suffix " f:", so row 1 reads "Funktion 2:".
        grid->addWidget(b.label(frame, Caption{607, -1, "Funktion"}, {}, QStringLiteral(" %1:").arg(f)), f - 1, 0);
        // Wide enough for the longer names ("FN-OP-48-6: Servo 2 Position 4").
        QWidget* selector = b.slot(frame, multi_function_slot(m, f));
        selector->setMinimumWidth(215);
        grid->addWidget(selector, f - 1, 1);
    }
    // Only the selector column stretches, so the labels keep their width.
    grid->setColumnStretch(1, 1);
    return frame;
}

QGroupBox* wav_player_frame(PageBuilder& b, QWidget* parent) {
    QGroupBox* frame = b.frame(parent, Caption{489, -1, "WAV-Player"}, QStringLiteral("fra_wav_player"));
    auto* layout = new QVBoxLayout(frame);
    // The frame holds a single flag box captioned by piece 0 of pt::wav_player.
    layout->addWidget(b.flag(frame, Flag::wav_stop_after_title, {pt::wav_player, 0, "Wiedergabe nach jedem Titel stoppen"}));
    return frame;
}

QGroupBox* bus_frame(PageBuilder& b, QWidget* parent) {
    auto t = [](int piece, const char* german) { return Caption{pt::bus, piece, german}; };
    QGroupBox* frame = b.frame(parent, t(0, "S-BUS / KVRT"), QStringLiteral("fra_sbus"));
    QGridLayout* grid = page_grid(frame, 4);
    grid->addWidget(b.flag(frame, Flag::sbus_enabled, t(1, "S-BUS auf X2/2 aktivieren")), 0, 0, 1, 4);
    grid->addWidget(b.flag(frame, Flag::kvrt_enabled, t(2, "KVRT auf X2/2 aktivieren")), 1, 0, 1, 4);
    ConfigBinder* binder = &b.binder();
    // Entry 0 is "-", followed by bus channels 1..16 built with the translated word of id 226, so
    // entry k names bus channel k.
    ListEntries bus_channels = [binder](const Project&, const DerivedState&) {
        QStringList entries{QStringLiteral("-")};
        const QString word = QStringLiteral("S-BUS / KVRT ") + binder->text_of({226, -1, "Kanal "}) + QStringLiteral(" ");
        for (int k = 1; k <= 16; ++k) entries << word + QString::number(k);
        return entries;
    };
    // Five rows per column pair: channel n goes to row 2 + (n-1)%5 and column (n-1)/5*2. For
    // example, #7 is at row 3, columns 2 and 3.
    for (int n = 1; n <= prop_channel_count; ++n) {
        const int row = 2 + (n - 1) % 5;
        const int column = (n - 1) / 5 * 2;
        // The "Prop #n:" labels are literal and not translated.
        auto* label = new QLabel(QStringLiteral("Prop #%1:").arg(n), frame);
        QComboBox* list = make_list(b.binder(), sbus_list(n), bus_channels, frame);
        label->setBuddy(list);
        // The label is enabled only while the state marks the bus frame as enabled.
        binder->on_refresh(label, [label](const Project&, const DerivedState& s) { label->setEnabled(s.bus_frame_enabled); });
        grid->addWidget(label, row, column);
        grid->addWidget(list, row, column + 1);
    }
    QPushButton* reset = b.button(frame, {pt::reset, -1, "Zurücksetzen"}, QStringLiteral("cmd_sbus_reset"));
    // The reset builds a project with the bus mapping reset and applies it through the binder.
    QObject::connect(reset, &QPushButton::clicked, frame, [binder] { binder->apply(reset_bus_mapping(binder->project())); });
    binder->on_refresh(reset, [reset](const Project&, const DerivedState& s) { reset->setEnabled(s.bus_frame_enabled); });
    // Row 7 lies below the five channel rows, which are rows 2 to 6.
    grid->addWidget(reset, 7, 0, 1, 4, Qt::AlignRight);
    return frame;
}

}  // namespace

void build_general_page(PageBuilder& b, QWidget* page) {
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    left->addWidget(mode_frame(b, page));
    left->addWidget(volume_frame(b, page));
    left->addWidget(battery_frame(b, page));
    left->addStretch(1);
    auto* middle = new QVBoxLayout;
    // Multi-functions 1 to 4 fill the middle column from the top.
    for (int m = 1; m <= 4; ++m) middle->addWidget(multi_function_frame(b, page, m));
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(wav_player_frame(b, page));
    right->addWidget(bus_frame(b, page));
    right->addStretch(1);
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    // The trailing stretch keeps the three columns at their natural width on the left.
    columns->addStretch(1);
}

}  // namespace orbelle::gui
