/*
 * A modal dialog for picking one function code, with a radio button for each code that
 * picker_group places in a group, laid out in six framed grids. The choice lives in selected_ and
 * is kept by select(), which checks and colours the buttons itself because the button group is not
 * exclusive. choose() calls prepare() to set the texts, full names, enabled states and shortened
 * captions and to preselect the current code, then centres, focuses and runs the dialog. It
 * returns the chosen code, or nothing on cancel. An event filter adds arrow-key moves between
 * buttons by screen position, and makes Enter or a double click take the choice. shared() keeps
 * one picker per top-level window.
 */
#include "gui/widgets/function_picker_dialog.h"

#include <cstdlib>

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "core/lang/text_table.h"
#include "core/model/derived_state.h"
#include "core/model/project.h"
#include "gui/qt_text.h"
#include "gui/widgets/function_names.h"

namespace orbelle::gui {

namespace {

constexpr int text_title = 592;
constexpr int text_ok = 1270;
constexpr int text_cancel = 1904;
constexpr int button_width = 165;
// Frames fill column by column; the frames at index 2 and 3 use 12 and 9 rows instead (see build).
constexpr int rows_per_column = 15;
const QColor chosen_colour(170, 255, 170);

// Ties a picker group to its frame; a frame's index in frame_specs is its index in frames_.
struct FrameSpec {
    PickerGroup group;
    int text_id;            // 0: the fixed caption
    const char* fallback;   // caption before a language file is loaded
    int columns;
};
// In the order of frames_.
constexpr FrameSpec frame_specs[6] = {
    {PickerGroup::sounds, 20, "Zusatzsounds", 2},  {PickerGroup::outputs, 26, "Ausgänge", 4},
    {PickerGroup::other, 593, "Sonstiges", 2},     {PickerGroup::servos, 380, "Servos", 2},
    {PickerGroup::wav_player, 489, "WAV-Player", 1}, {PickerGroup::fn_op, 0, "FN-OP-48-6", 1},
};

// Falls back to the built-in caption wherever the table's entry is empty.
QString text_or(const TextTable& texts, int id, const char* fallback) {
    const std::string& t = texts[id];
    return t.empty() ? QString::fromUtf8(fallback) : qs(t);
}

}  // namespace

FunctionPickerDialog::FunctionPickerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_funktionsauswahl"));
    setWindowTitle(QStringLiteral("Funktionsauswahl"));
    setModal(true);
    build();
}

// The dialog is made a direct child of the top-level window, so a later call from any widget in
// that window finds it again. Without a window, one static dialog is made once and never deleted.
FunctionPickerDialog& FunctionPickerDialog::shared(QWidget* window) {
    QWidget* owner = window != nullptr ? window->window() : nullptr;
    if (owner != nullptr)
        if (auto* existing = owner->findChild<FunctionPickerDialog*>(QString(), Qt::FindDirectChildrenOnly))
            return *existing;
    // Without a window the picker lives as long as the program.
    static FunctionPickerDialog* orphan = nullptr;
    if (owner == nullptr) {
        if (orphan == nullptr) orphan = new FunctionPickerDialog(nullptr);
        return *orphan;
    }
    return *new FunctionPickerDialog(owner);
}

void FunctionPickerDialog::build() {
    group_ = new QButtonGroup(this);
    group_->setExclusive(false);  // selection and colours are kept by select()

    std::array<QGridLayout*, 6> grids{};
    for (std::size_t f = 0; f < frames_.size(); ++f) {
        frames_[f] = new QGroupBox(QString::fromUtf8(frame_specs[f].fallback), this);
        frames_[f]->setObjectName(QStringLiteral("fra_funktionsauswahl_%1").arg(f));
        grids[f] = new QGridLayout(frames_[f]);
        grids[f]->setHorizontalSpacing(4);
        grids[f]->setVerticalSpacing(0);
        grids[f]->setContentsMargins(6, 4, 6, 4);
    }
    std::array<int, 6> counts{};
    // Codes are visited in ascending order, so each frame lists its buttons by code. Codes without
    // a group get no button.
    for (int code = 0; code <= max_function_code; ++code) {
        const auto group = picker_group(code);
        if (!group) continue;
        std::size_t f = 0;
        while (frame_specs[f].group != *group) ++f;
        auto* button = new QRadioButton(frames_[f]);
        button->setObjectName(QStringLiteral("opt_funktion_%1").arg(code));
        button->setAutoExclusive(false);
        button->setAutoFillBackground(true);
        button->setFixedWidth(button_width);
        // Routes the button's key presses and double clicks through eventFilter.
        button->installEventFilter(this);
        group_->addButton(button, code);
        const int rows = (f == 2 ? 12 : f == 3 ? 9 : rows_per_column);
        // Fills down a column, then moves right: with 15 rows, the 16th button (count 15) lands in
        // row 0, column 1.
        grids[f]->addWidget(button, counts[f] % rows, counts[f] / rows);
        ++counts[f];
        buttons_[static_cast<std::size_t>(code)] = button;
    }
    // An empty stretching row below the last button keeps the buttons at the top of a frame that
    // is taller than its contents.
    for (auto* grid : grids) grid->setRowStretch(grid->rowCount(), 1);
    // A click only selects; focus moves to OK, so Enter or OK then confirms.
    connect(group_, &QButtonGroup::idClicked, this, [this](int code) {
        select(code);
        ok_->setFocus();
    });

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("cmd_ok"));
    ok_->setDefault(true);
    ok_->setMinimumWidth(100);
    // With nothing selected, OK closes as a cancel, so choose() returns nothing.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (selected_) accept();
        else reject();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(frames_[0]);
    top->addWidget(frames_[1]);
    top->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(frames_[4]);
    side->addWidget(frames_[5]);
    side->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(frames_[2], 0, Qt::AlignTop);
    bottom->addWidget(frames_[3], 0, Qt::AlignTop);
    bottom->addLayout(side);
    bottom->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("cmd_abbrechen"));
    cancel_->setMinimumWidth(100);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    // The dialog's size follows its contents and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Null for codes out of range and for codes that have no button.
QRadioButton* FunctionPickerDialog::button(int code) const {
    if (code < 0 || code > max_function_code) return nullptr;
    return buttons_[static_cast<std::size_t>(code)];
}

std::optional<int> FunctionPickerDialog::selected_code() const { return selected_; }

void FunctionPickerDialog::select(int code) {
    // A code without a button, such as -1, clears the choice.
    selected_ = button(code) != nullptr ? std::optional<int>(code) : std::nullopt;
    paint_selection();
}

void FunctionPickerDialog::paint_selection() {
    for (int code = 0; code <= max_function_code; ++code) {
        QRadioButton* b = buttons_[static_cast<std::size_t>(code)];
        if (b == nullptr) continue;
        const bool on = selected_ && *selected_ == code;
        // Keeps setChecked from emitting toggled while the buttons are repainted.
        const QSignalBlocker block(b);
        b->setChecked(on);
        // Both Window and Button are set, because autoFillBackground paints the Window role.
        // Unchosen buttons go back to the dialog's button colour.
        const QColor face = on ? chosen_colour : this->palette().color(QPalette::Button);
        QPalette palette = b->palette();
        palette.setColor(QPalette::Window, face);
        palette.setColor(QPalette::Button, face);
        b->setPalette(palette);
    }
}

void FunctionPickerDialog::retranslate(const TextTable& texts) {
    setWindowTitle(text_or(texts, text_title, "Funktionsauswahl"));
    for (std::size_t f = 0; f < frames_.size(); ++f)
        frames_[f]->setTitle(frame_specs[f].text_id == 0 ? QString::fromUtf8(frame_specs[f].fallback)
                                                          : text_or(texts, frame_specs[f].text_id, frame_specs[f].fallback));
    ok_->setText(text_or(texts, text_ok, "OK"));
    cancel_->setText(text_or(texts, text_cancel, "Abbrechen"));
}

void FunctionPickerDialog::shorten_captions() {
    // The caption must leave room for the option circle beside it.
    QStyleOptionButton option;
    option.initFrom(this);
    // The extra 4 pixels leave a small margin after the caption.
    const int room = button_width - style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option) -
                     style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option) - 4;
    // Shortened with "…" in the middle, which keeps the beginning and the end
    // ("Ausgang 1 (Sch…werfer)"); where two different names would then read the
    // same, from the left, keeping the end that tells them apart. The tooltip
    // holds the whole name.
    const auto shortened = [&](int code, Qt::TextElideMode mode) {
        const QRadioButton* b = buttons_[static_cast<std::size_t>(code)];
        return QFontMetrics(b->font()).elidedText(full_names_[static_cast<std::size_t>(code)], mode, room);
    };
    // First pass: for each middle-shortened caption, records the first full name that gives it. If
    // a different full name later yields the same caption, that caption is marked ambiguous. Two
    // buttons with the same full name do not make it ambiguous.
    QHash<QString, QString> first_name_of;
    QSet<QString> ambiguous;
    for (int code = 0; code <= max_function_code; ++code) {
        if (buttons_[static_cast<std::size_t>(code)] == nullptr) continue;
        const QString caption = shortened(code, Qt::ElideMiddle);
        const QString& full = full_names_[static_cast<std::size_t>(code)];
        if (first_name_of.contains(caption) && first_name_of.value(caption) != full) ambiguous.insert(caption);
        else first_name_of.insert(caption, full);
    }
    for (int code = 0; code <= max_function_code; ++code) {
        QRadioButton* b = buttons_[static_cast<std::size_t>(code)];
        if (b == nullptr) continue;
        const QString caption = shortened(code, Qt::ElideMiddle);
        // Buttons whose middle-shortened caption is ambiguous are shortened from the left instead.
        b->setText(ambiguous.contains(caption) ? shortened(code, Qt::ElideLeft) : caption);
        b->setToolTip(full_names_[static_cast<std::size_t>(code)]);
    }
}

// The order matters. Texts come first so the names use the current language. Full names must be
// set before shorten_captions() reads them. Enabled states depend on the slot and on the picker
// options derived from the project. Finally, current_code is mapped through picker_button; a code
// with no button leaves nothing selected.
void FunctionPickerDialog::prepare(const Project& project, int slot, int current_code, const TextTable& texts) {
    retranslate(texts);
    const FunctionNameSources sources = function_name_sources(project, texts);
    const PickerOptions options = derive_state(project).picker;
    for (int code = 0; code <= max_function_code; ++code) {
        QRadioButton* b = buttons_[static_cast<std::size_t>(code)];
        if (b == nullptr) continue;
        full_names_[static_cast<std::size_t>(code)] = qs(picker_caption(code, sources));
        b->setEnabled(picker_button_enabled(code, slot, options));
    }
    shorten_captions();
    const auto selected = picker_button(current_code);
    select(selected ? *selected : -1);
}

std::optional<int> FunctionPickerDialog::choose(const Project& project, int slot, int current_code,
                                                const TextTable& texts) {
    prepare(project, slot, current_code, texts);
    // Sizes the dialog first so that rect() is current when it is centred on the owner window.
    adjustSize();
    if (QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr)
        move(owner->geometry().center() - rect().center());
    // Focuses the preselected button if it can be chosen; otherwise the first enabled button in
    // code order, or OK if none is enabled.
    if (selected_ && button(*selected_)->isEnabled()) {
        button(*selected_)->setFocus();
    } else {
        // Arrows start from the first button that can be chosen.
        QWidget* first = ok_;
        for (QRadioButton* b : buttons_)
            if (b != nullptr && b->isEnabled()) {
                first = b;
                break;
            }
        first->setFocus();
    }
    // Cancel, Esc or closing the window give nothing. Acceptance comes from OK with a choice or
    // from pick(), so selected_ is set then.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return selected_;
}

void FunctionPickerDialog::pick(int code) {
    QRadioButton* b = button(code);
    if (b == nullptr || !b->isEnabled()) return;
    select(code);
    accept();
}

// Finds the nearest enabled button in the arrow's direction, comparing the centres of the buttons.
// For Down, a candidate 30 pixels straight below costs 30, while one 20 below and 10 aside costs
// 20 + 4·10 = 60, so the straight one wins. Candidates level with or behind the start are skipped.
// On equal cost the lower code is kept.
std::optional<int> FunctionPickerDialog::neighbour(int code, int key) const {
    const QRadioButton* from = button(code);
    if (from == nullptr) return std::nullopt;
    const QPoint start = from->mapTo(this, from->rect().center());
    std::optional<int> best;
    int best_cost = 0;
    for (int other = 0; other <= max_function_code; ++other) {
        const QRadioButton* b = buttons_[static_cast<std::size_t>(other)];
        if (b == nullptr || other == code || !b->isEnabled()) continue;
        const QPoint d = b->mapTo(this, b->rect().center()) - start;
        // Along the key's direction, nearest first; a step aside costs more than a step ahead.
        int ahead = 0, aside = 0;
        switch (key) {
            case Qt::Key_Up: ahead = -d.y(); aside = d.x(); break;
            case Qt::Key_Down: ahead = d.y(); aside = d.x(); break;
            case Qt::Key_Left: ahead = -d.x(); aside = d.y(); break;
            // Covers Right, the only other key eventFilter passes in.
            default: ahead = d.x(); aside = d.y(); break;
        }
        if (ahead <= 0) continue;
        const int cost = ahead + 4 * std::abs(aside);
        if (!best || cost < best_cost) {
            best = other;
            best_cost = cost;
        }
    }
    return best;
}

bool FunctionPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Arrows move the choice from button to button; Enter takes it, Esc leaves it.
        auto* b = qobject_cast<QRadioButton*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (b != nullptr && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
            // group_->id gives the code, because each button was added under its code.
            if (const auto next = neighbour(group_->id(b), key)) {
                select(*next);
                button(*next)->setFocus();
            }
            // Arrow keys are consumed even at an edge with no neighbour, so Qt's own arrow
            // handling never moves the focus out of the grid.
            return true;
        }
        if (b != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Enter on a disabled button is swallowed without closing the dialog.
            if (b->isEnabled()) pick(group_->id(b));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* b = qobject_cast<QRadioButton*>(watched);
        if (b != nullptr && b->isEnabled()) {
            // A double click selects and accepts in one step.
            pick(group_->id(b));
            return true;
        }
    }
    // Everything else, including Esc, goes to the dialog's normal handling.
    return QDialog::eventFilter(watched, event);
}

void FunctionPickerDialog::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

}  // namespace orbelle::gui
