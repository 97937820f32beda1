// Page 4 "Prop-Kanäle": the twelve function slots of each proportional channel with
// its curve, channel inversion, neutral pulse and trigger delays.
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/model/function_slots.h"
#include "core/model/page_actions.h"
#include "gui/config/curve_controls.h"
#include "gui/config/page_builder.h"
#include "gui/config/pages.h"
#include "gui/qt_text.h"
#include "gui/widgets/tab_strip.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

namespace {

namespace pt = page_text;
// Captions from id pt::channels; piece selects one "|"-separated part, so ch(3, ...) is the fourth
// part.
Caption ch(int piece, const char* german) { return {pt::channels, piece, german}; }
Caption delay(int piece, const char* german) { return {pt::trigger_delays, piece, german}; }

// Channel 1 has no tab. Tabs and stacked panels start at Prop #2, so tab index i shows channel i +
// 2.
constexpr int first_channel = 2;
// One tab per channel from 2 to prop_channel_count.
constexpr int channel_tabs = prop_channel_count - 1;  // Prop #2 .. #10

// The twelve slots of channel n: columns "In Position", "Kurz ...", "Lang ...", rows A..D.
QWidget* channel_slots(PageBuilder& b, QWidget* parent, int channel) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("pic_prop_slots_%1").arg(channel));
    // Margin 0 because the panel already sits inside the frame's layout.
    QGridLayout* grid = page_grid(panel, 0);
    const Caption heads[] = {ch(3, "In Position"), ch(4, "Kurz in Position"), ch(5, "Lang in Position")};
    // Short and long presses share the "(Memory)" piece 7, while position holding is "(Statisch)".
    const Caption kinds[] = {ch(6, "(Statisch)"), ch(7, "(Memory)"), ch(7, "(Memory)")};
    for (int kind = 0; kind < 3; ++kind) {
        QLabel* head = b.label(panel, heads[kind]);
        auto* sub = new QLabel(panel);
        // The prefix " " separates the sub-caption from the column head on the same line.
        b.binder().text(sub, kinds[kind], QStringLiteral(" "));
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(head);
        line->addWidget(sub);
        line->addStretch(1);
        grid->addLayout(line, 0, 1 + kind);
        for (int position = 0; position < 4; ++position)
            grid->addWidget(b.slot(panel, prop_first_slot(channel) + 4 * kind + position), 1 + position, 1 + kind);
    }
    for (int position = 0; position < 4; ++position)
        grid->addWidget(new QLabel(QString(QChar('A' + position)) + QLatin1Char(':'), panel), 1 + position, 0);
    for (int column = 1; column <= 3; ++column) grid->setColumnStretch(column, 1);
    return panel;
}

QGroupBox* assignment_frame(PageBuilder& b, QWidget* parent, TabStrip* strip) {
    QGroupBox* frame = b.frame(parent, {95, -1, "Belegung Proportionalkanal #"}, QStringLiteral("fra_prop"));
    auto* layout = new QVBoxLayout(frame);
    auto* slots = new QStackedWidget(frame);
    slots->setObjectName(QStringLiteral("stk_prop_slots"));
    // Panels are added in channel order, so stack index n - first_channel holds channel n. The
    // refresh below relies on that.
    for (int n = first_channel; n <= prop_channel_count; ++n) slots->addWidget(channel_slots(b, slots, n));
    auto* note = new QLabel(frame);
    note->setObjectName(QStringLiteral("lab_prop_hinweis"));
    note->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    note->setWordWrap(true);
    auto* lower = new QHBoxLayout;
    // A single curve serves all channels; the refresh switches it with show_curve_channel.
    QWidget* curve = make_channel_curve(b.binder().document(), frame);
    QPushButton* reset = b.button(frame, {pt::reset, -1, "Zurücksetzen"}, QStringLiteral("cmd_prop_reset"));
    lower->addWidget(curve, 1);
    lower->addWidget(reset, 0, Qt::AlignBottom);
    layout->addWidget(slots);
    layout->addWidget(note);
    layout->addLayout(lower, 1);

    ConfigBinder* binder = &b.binder();
    // currentIndex is -1 when no tab is current; max clamps it to 0, so channel() never goes below
    // 2.
    auto channel = [strip] { return first_channel + std::max(0, strip->currentIndex()); };
    QObject::connect(reset, &QPushButton::clicked, frame,
                     [binder, channel] { binder->apply(reset_channel_thresholds(binder->project(), channel())); });
    // A tab switch triggers a full refresh. That refresh is where the title, stacked page, note
    // and curve follow the new channel.
    QObject::connect(strip, &QTabBar::currentChanged, frame, [binder] { binder->refresh(); });
    binder->on_refresh(frame, [=](const Project&, const DerivedState& state) {
        for (int i = 0; i < channel_tabs; ++i)
            strip->setTabVisible(i, state.channel_pages[static_cast<std::size_t>(first_channel + i)].shown);
        // If the current tab was just hidden, tab 0 is selected before channel() is read below.
        if (!strip->isTabVisible(strip->currentIndex())) strip->setCurrentIndex(0);
        const int n = channel();
        // The title is rebuilt on every refresh with the number appended. For example, tab 3 gives
        // "Belegung Proportionalkanal #5".
        frame->setTitle(binder->text_of({95, -1, "Belegung Proportionalkanal #"}) + QString::number(n));
        slots->setCurrentIndex(n - first_channel);
        const auto& page = state.channel_pages[static_cast<std::size_t>(n)];
        // The note comes from channel_note_text and is hidden when the state has none for this
        // channel.
        note->setText(page.note ? qs(channel_note_text(*page.note, n, binder->lookup())) : QString());
        note->setVisible(page.note.has_value());
        show_curve_channel(curve, n);
    });
    return frame;
}

QGroupBox* inversion_frame(PageBuilder& b, QWidget* parent) {
    QGroupBox* frame = b.frame(parent, ch(0, "Kanal-Invertierung"), QStringLiteral("fra_invertierung"));
    QGridLayout* grid = page_grid(frame, 4);
    for (int n = 1; n <= prop_channel_count; ++n) {
        // Each box is bound to the inversion flag of channel n.
        QCheckBox* box = make_flag_box(b.binder(), inverted_flag(n), frame);
        box->setText(QStringLiteral("#%1").arg(n));
        // Rows of five: channel n goes to row (n-1)/5 and column (n-1)%5, so #7 lands at row 1,
        // column 1.
        grid->addWidget(box, (n - 1) / 5, (n - 1) % 5);
    }
    return frame;
}

QGroupBox* neutral_frame(PageBuilder& b, QWidget* parent) {
    const Caption title = ch(1, "Neutralstellung Prop. #2 - Prop. #4");
    QGroupBox* frame = b.frame(parent, title, QStringLiteral("fra_neutralstellung"));
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(1);
    // Six buttons in one option group: the first is automatic detection, and the others take the
    // widths below.
    const QVector<QRadioButton*> buttons = make_option_buttons(
        b.binder(), 6, option_group_binding(OptionGroup::neutralstellung), frame, QStringLiteral("opt_neutralstellung"));
    b.caption_button(buttons[0], ch(2, "automatische Erkennung"));
    const char* widths[] = {"1,3ms", "1,4ms", "1,5ms (Telvora/Robbe/Futaba)", "1,6ms (Multiplex)", "1,7ms (Simprop)"};
    for (QRadioButton* button : buttons) layout->addWidget(button);
    // With the TWB-3 the neutral pulse reaches up to Prop #10.
    ConfigBinder* binder = &b.binder();
    binder->on_refresh(frame, [frame, binder, title, buttons, widths](const Project& project, const DerivedState&) {
        // The pulse widths are values: the language's decimal separator.
        for (int i = 1; i < 6; ++i) buttons[i]->setText(shown_number(widths[i - 1]));
        // The title starts from the fresh translated text on each refresh, so replacements never
        // pile up.
        QString caption = binder->text_of(title);
        // With the expansion enabled, "#4" becomes "#10". Otherwise a "#10" in the text becomes
        // "#4", so the title matches the flag either way.
        if (project.flag(Flag::expansion_enabled))
            caption.replace(QStringLiteral("#4"), QStringLiteral("#10"));
        else
            caption.replace(QStringLiteral("#10"), QStringLiteral("#4"));
        frame->setTitle(caption);
    });
    return frame;
}

QGroupBox* delays_frame(PageBuilder& b, QWidget* parent) {
    QGroupBox* frame = b.frame(parent, delay(0, "Auslöseverzögerung (ms)"), QStringLiteral("fra_ausloeseverzoegerung"));
    QGridLayout* grid = page_grid(frame, 4);
    grid->addWidget(b.label(frame, delay(1, "statisch")), 0, 1);
    grid->addWidget(b.label(frame, delay(2, "kurz")), 0, 2);
    grid->addWidget(b.label(frame, delay(3, "lang")), 0, 3);
    grid->addWidget(b.label(frame, delay(4, "Positionen A/D:")), 1, 0);
    grid->addWidget(b.label(frame, delay(5, "Positionen B/C:")), 2, 0);
    // Six delay fields from trigger_delay_first_cv: i / 3 picks the row (A/D, B/C) and i % 3 the
    // column (static, short, long). For example, i = 4 is B/C, short.
    for (int i = 0; i < 6; ++i) grid->addWidget(b.field(frame, trigger_delay_first_cv + i, 48), 1 + i / 3, 1 + i % 3);
    QPushButton* reset = b.button(frame, {pt::reset, -1, "Zurücksetzen"}, QStringLiteral("cmd_verzoegerung_reset"));
    ConfigBinder* binder = &b.binder();
    // The reset goes through apply like any other edit, so the fields update on the next refresh.
    QObject::connect(reset, &QPushButton::clicked, frame, [binder] { binder->apply(reset_trigger_delays(binder->project())); });
    // Row 3 spans all four columns, with the button at the right.
    grid->addWidget(reset, 3, 0, 1, 4, Qt::AlignRight);
    return frame;
}

}  // namespace

void build_channels_page(PageBuilder& b, QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* strip = new TabStrip(QStringLiteral("xts_prop"), page);
    strip->set_compact(true);
    // Tab texts are literal "Prop #n" and not translated.
    for (int n = first_channel; n <= prop_channel_count; ++n) strip->addTab(QStringLiteral("Prop #%1").arg(n));
    outer->addWidget(strip);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    // The assignment frame takes the spare width; the side column keeps its natural size.
    body->addWidget(assignment_frame(b, page, strip), 1);
    auto* side = new QVBoxLayout;
    side->addWidget(inversion_frame(b, page));
    side->addWidget(neutral_frame(b, page));
    side->addWidget(delays_frame(b, page));
    side->addStretch(1);
    body->addLayout(side);
    outer->addLayout(body, 1);
}

}  // namespace orbelle::gui
