/*
 * Shows one page of the project's sound slots as a grid of sound_rows_visible reusable rows. Each
 * row has a caption and length strip, a file-name box, open, delete and play buttons, a volume
 * box, mode options where the slot has them, sixteen output and sequence boxes and a loudness
 * label. A row owns no slot: refresh maps rows to slots from the page's slot list and the scroll
 * position into row_slot_. fill_row then copies each slot's data from the bound ProjectDocument
 * into its row, with filling_ set so that the change handlers ignore it. Edits go back per slot
 * and call document_->edited(). Typed text is committed when the box is left, against the slot
 * recorded in typing_slot_ even if the row has scrolled on. bind must come before any edit reaches
 * a project, and each services_ callback is checked before it is called.
 */
#include "gui/sound_panel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDropEvent>
#include <QMimeData>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

#include "core/model/fields.h"
#include "core/sounds/sound_parts.h"
#include "core/sounds/sound_triggers.h"
#include "core/text/paths.h"
#include "gui/error_message.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/widgets/control_strip.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

namespace {

// Grid columns of a row.
enum Column {
    // With the spans shown, col_output is 11, col_sequence 23, col_loudness 27 and col_count 28.
    col_description = 0,
    col_file,
    col_open,
    col_delete,
    col_play,
    col_length,
    col_volume,
    col_mode,                 // four columns
    col_output = col_mode + 4,  // twelve columns
    col_sequence = col_output + 12,  // four columns
    col_loudness = col_sequence + 4,
    col_count,
};
// Grid rows 0 and 1 are headings, so panel row r sits on grid line heading_rows + r.
constexpr int heading_rows = 2;
constexpr int caption_width = 206;  // the caption column (a longer caption is shortened)
constexpr int length_width = 58;

// Text ids read through text_. The hints are built by joining a lead text, the row's name and an
// end text.
constexpr int text_output = 51;
constexpr int text_trigger = 180;
constexpr int text_open_driving = 181;
constexpr int text_open_other = 182;
constexpr int text_open_end = 183;
constexpr int text_delete_lead = 184;
constexpr int text_delete_end = 185;
constexpr int text_play_lead = 186;
constexpr int text_play_end = 187;
constexpr int text_mode_lead = 188;
constexpr int text_mode_middle = 189;
constexpr int text_mode_end = 190;
constexpr int text_tick_lead = 191;
constexpr int text_tick_middle = 192;
constexpr int text_tick_end = 193;
constexpr int text_volume_hint = 342;
constexpr int text_output_sequence = 425;
constexpr int text_output_sequence_short = 432;
constexpr int text_servo_sequence_short = 465;
constexpr int text_servo_sequence = 466;
constexpr int text_mode_first = 47;  // 47..50
constexpr int text_loudness_heading = 1196;
constexpr int text_loudness_tip = 1197;

// The length text a deleted slot is given.
const char* const empty_length_text = "0:00,000";

// Sets the text with signals blocked and leaves an unchanged box alone, so its cursor stays put.
// After a change the cursor goes to the end.
void set_text_quietly(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    const QSignalBlocker block(edit);
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(text.size()));
}

// A centred heading at 85 % of the inherited point size, so 9 pt becomes 7.65 pt.
QLabel* heading(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

}  // namespace

// Builds the row grid beside a vertical scroll bar, with the hint label below, then adds the
// headings and rows and shows page 1. Moving the scroll bar commits any box being typed into
// before refresh points the rows at other slots.
SoundPanel::SoundPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pic_sounds"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);

    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    auto* rows = new QWidget(this);
    rows->setObjectName(QStringLiteral("pic_sound_rows"));
    grid_ = new QGridLayout(rows);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(2);
    grid_->setVerticalSpacing(1);
    body->addWidget(rows, 1);

    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("vsc_sounds"));
    // One page step scrolls one screen of rows.
    scroll_->setPageStep(sound_rows_visible);
    scroll_->setFocusPolicy(Qt::TabFocus);  // the keyboard's way to the rows further down
    connect(scroll_, &QScrollBar::valueChanged, this, [this] {
        commit_pending_edit();
        refresh();
    });
    body->addWidget(scroll_);
    layout->addLayout(body, 1);

    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("lab_ausgeloest"));
    info_->setWordWrap(true);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps the label three lines high even while it is empty.
    info_->setMinimumHeight(info_->fontMetrics().lineSpacing() * 3);
    info_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(info_);

    build_headings();
    build_rows();
    // Pointing at the page background empties the label.
    rows->setMouseTracking(true);
    // The rows widget maps to no row, so when it is entered, eventFilter empties the hint label.
    rows->installEventFilter(this);
    show_page(1);
}

// Fills the two heading rows. Only the labels whose texts or tips change later are kept: the
// output numbers, the sequence captions, the mode numbers and the loudness heading. The sequence
// numbers keep fixed texts.
void SoundPanel::build_headings() {
    QWidget* parent = grid_->parentWidget();
    outputs_caption_ = heading(parent, QStringLiteral("pic_label_sound"));
    grid_->addWidget(outputs_caption_, 0, col_output, 1, 12);
    for (int n = 1; n <= 12; ++n) {
        QLabel* label = heading(parent, QStringLiteral("lab_ausgang_%1").arg(n));
        label->setText(QString::number(n));
        grid_->addWidget(label, 1, col_output + n - 1);
        output_headings_ << label;
    }
    // Row 0 names the output and servo sequences, row 1 numbers them.
    for (int pair = 0; pair < 2; ++pair) {
        QLabel* label = heading(parent, QStringLiteral("lab_sequenz_%1").arg(pair + 1));
        grid_->addWidget(label, 0, col_sequence + 2 * pair, 1, 2);
        sequence_headings_ << label;
    }
    for (int k = 0; k < 4; ++k) {
        QLabel* label = heading(parent, QStringLiteral("lab_sequenz_nr_%1").arg(k + 1));
        // k % 2 + 1 numbers each pair: k = 0..3 gives 1, 2, 1, 2.
        label->setText(QString::number(k % 2 + 1));
        grid_->addWidget(label, 1, col_sequence + k);
    }
    loudness_heading_ = heading(parent, QStringLiteral("lab_loudness"));
    grid_->addWidget(loudness_heading_, 1, col_loudness);
    for (int m = 0; m < 4; ++m) {
        QLabel* label = heading(parent, QStringLiteral("lab_mode_%1").arg(m + 1));
        label->setText(QString::number(m + 1));
        grid_->addWidget(label, 1, col_mode + m);
        mode_headings_ << label;
    }
}

// Creates every visible row once; refresh later only points the rows at other slots. Each lambda
// captures the row index r, never a slot, and reads row_slot_ when it fires.
void SoundPanel::build_rows() {
    QWidget* parent = grid_->parentWidget();
    const int row_height = 19;
    const QSize button_size(22, row_height);
    // Room for the widest pair ("-88,8 / -88,8"), so the column is never squeezed into the figures.
    const int loudness_width = parent->fontMetrics().horizontalAdvance(QStringLiteral("-88,8 / -88,8")) + 2;
    // Each standard icon is read from its image files when asked for: once, shared by the rows.
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon delete_icon = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    const QIcon play_icon = style()->standardIcon(QStyle::SP_MediaPlay);
    for (int r = 0; r < sound_rows_visible; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        const int line = heading_rows + r;
        const QString index = QString::number(r);

        // The caption and the length: one control under the row's fields and buttons, drawn as labels.
        row.texts = new ControlStrip({{col_description, Qt::AlignLeft | Qt::AlignVCenter, caption_width},
                                      {col_length, Qt::AlignRight | Qt::AlignVCenter, length_width}},
                                     grid_, line, parent);
        row.texts->setObjectName(QStringLiteral("lab_beschreibung_laenge_") + index);
        grid_->addWidget(row.texts, line, col_description, 1, col_length - col_description + 1);
        connect(row.texts, &ControlStrip::hovered, this, [this, r](int cell) {
            // Pointing at the caption tells what starts the sound.
            info_->setText(cell == row_caption ? caption_hint(r) : QString());
        });

        row.file = new QLineEdit(parent);
        row.file->setObjectName(QStringLiteral("txt_filename_") + index);
        row.file->setFixedHeight(row_height);
        row.file->setMinimumWidth(120);
        grid_->addWidget(row.file, line, col_file);
        // The first keystroke records which slot the row was showing, so file_typed commits to
        // that slot even if scrolling has moved the row on. file_typed clears the record.
        connect(row.file, &QLineEdit::textEdited, this, [this, r] {
            sounds_changed_ = true;
            if (typing_slot_[static_cast<std::size_t>(r)] == 0)
                typing_slot_[static_cast<std::size_t>(r)] = row_slot_[static_cast<std::size_t>(r)];
        });
        connect(row.file, &QLineEdit::editingFinished, this, [this, r] { file_typed(r); });

        // Open, delete and play: one control. Reached by Tab, a click leaves the focus where it is.
        row.buttons = new ControlStrip({open_icon, delete_icon, play_icon}, button_size, grid_, line, col_open, parent);
        row.buttons->setObjectName(QStringLiteral("cmd_open_delete_play_") + index);
        row.buttons->set_describer([this, r](int button) { return button_hint(r, button); });
        grid_->addWidget(row.buttons, line, col_open, 1, 3);
        // Any index other than row_open and row_delete plays.
        connect(row.buttons, &ControlStrip::clicked, this, [this, r](int button) {
            if (button == row_open) open_row(r);
            else if (button == row_delete) delete_row(r);
            else play_row(r);
        });
        connect(row.buttons, &ControlStrip::hovered, this, [this, r](int button) {
            info_->setText(button >= 0 ? button_hint(r, button) : QString());
        });

        row.volume = new QLineEdit(parent);
        row.volume->setObjectName(QStringLiteral("txt_volume_") + index);
        row.volume->setFixedSize(36, row_height);
        row.volume->setMaxLength(3);
        row.volume->setAlignment(Qt::AlignRight);
        grid_->addWidget(row.volume, line, col_volume);
        // Ignored while fill_row runs and before bind. Otherwise each keystroke marks the project
        // edited, although the value is stored only in volume_left.
        connect(row.volume, &QLineEdit::textEdited, this, [this, r] {
            if (document_ == nullptr || filling_) return;
            if (typing_slot_[static_cast<std::size_t>(r)] == 0)
                typing_slot_[static_cast<std::size_t>(r)] = row_slot_[static_cast<std::size_t>(r)];
            sounds_changed_ = true;
            document_->edited();
        });
        connect(row.volume, &QLineEdit::editingFinished, this, [this, r] { volume_left(r); });

        // The mode options are made when the row first shows a slot that has them.

        // The twelve output boxes and the four sequence boxes: one control.
        row.boxes = new ControlStrip(16, grid_, line, col_output, parent);
        row.boxes->setObjectName(QStringLiteral("chk_ausgang_") + index);
        row.boxes->set_describer([this, r](int box) { return box_hint(r, box); });
        grid_->addWidget(row.boxes, line, col_output, 1, 16);
        connect(row.boxes, &ControlStrip::toggled, this, [this, r](int box, bool on) { output_toggled(r, box, on); });
        connect(row.boxes, &ControlStrip::hovered, this, [this, r](int box) {
            info_->setText(box >= 0 ? box_hint(r, box) : QString());
        });
        row.loudness = new QLabel(parent);
        row.loudness->setObjectName(QStringLiteral("lab_loudness_") + index);
        row.loudness->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.loudness->setMinimumWidth(loudness_width);
        grid_->addWidget(row.loudness, line, col_loudness);

        // These controls report hover, press and focus to eventFilter along with their row. The
        // mode options are added when they are made.
        for (QWidget* widget : std::initializer_list<QWidget*>{row.texts, row.file, row.buttons, row.volume, row.boxes})
            watch_row_control(widget, r);
        // A click into the file-name box chooses a file, as the open button does;
        // a file dropped on it goes into the slot.
        row.file->installEventFilter(this);
        row.file->setAcceptDrops(true);
    }
    // The text, button, output and sequence columns as wide as labels, buttons and check boxes make them.
    const int reserve_row = heading_rows + sound_rows_visible;
    ControlStrip::reserve_column(grid_, reserve_row, col_description, caption_width, true);
    ControlStrip::reserve_column(grid_, reserve_row, col_length, length_width, true);
    ControlStrip::reserve_columns(grid_, reserve_row, col_open, 3, button_size);
    ControlStrip::reserve_columns(grid_, reserve_row, col_output, 16);
    // The file column takes the spare width.
    grid_->setColumnStretch(col_file, 1);
    grid_->setRowStretch(heading_rows + sound_rows_visible, 1);
}

// WA_Hover makes HoverEnter reach the filter, and row_of_ lets row_of_control find r from the
// control.
void SoundPanel::watch_row_control(QWidget* control, int r) {
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(this);
    row_of_.insert(control, r);
}

// Makes the four radio options of row r the first time they are needed; later calls return at
// once. The group ids 0..3 are the slot's mode values.
void SoundPanel::make_mode_options(int r) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    if (row.mode_group != nullptr) return;
    QWidget* parent = grid_->parentWidget();
    const int line = heading_rows + r;
    row.mode_group = new QButtonGroup(this);
    QWidget* before = row.volume;
    for (int m = 0; m < 4; ++m) {
        auto* option = new QRadioButton(parent);
        option->setObjectName(QStringLiteral("opt_mode%1_%2").arg(m + 1).arg(r));
        option->setFocusPolicy(Qt::TabFocus);
        option->hide();  // until fill_row shows it
        row.mode_group->addButton(option, m);
        grid_->addWidget(option, line, col_mode + m, Qt::AlignCenter);
        row.modes[static_cast<std::size_t>(m)] = option;
        watch_row_control(option, r);
        // Tab goes from the volume through the options to the boxes, as if made in between.
        QWidget::setTabOrder(before, option);
        before = option;
    }
    // Only the option that turns on reports. fill_row sets the options with the group's signals
    // blocked, so only the user's choices arrive here.
    connect(row.mode_group, &QButtonGroup::idToggled, this, [this, r](int m, bool on) {
        if (on) mode_chosen(r, m);
    });
}

// On each project replacement the changed flag is reset, the sounds are checked, the rows are
// refilled and the memory use is shown, each callback only where services_ holds one.
void SoundPanel::bind(ProjectDocument& document, TextLookup text) {
    document_ = &document;
    text_ = std::move(text);
    connect(&document, &ProjectDocument::replaced, this, [this] {
        // A loaded project starts with nothing changed; its files are measured anew.
        sounds_changed_ = false;
        if (services_.check_sounds) services_.check_sounds();
        refresh();
        if (services_.show_memory_use) services_.show_memory_use();
    });
    retranslate();  // refreshes the rows too
}

// Empty before bind, so headings built earlier stay blank until retranslate.
QString SoundPanel::text(int id) const {
    if (!text_) return {};
    return qs(text_(id));
}

// Sets every heading and tool tip in the current language, then refreshes the rows, whose captions
// and hints are texts too.
void SoundPanel::retranslate() {
    outputs_caption_->setText(text(text_output));
    scroll_->setAccessibleName(text(1614));  // the rows' scroll bar, for a screen reader
    const int sequence_ids[2] = {text_output_sequence_short, text_servo_sequence_short};
    for (int pair = 0; pair < 2; ++pair) {
        const QString caption = text(sequence_ids[pair]);
        sequence_headings_[pair]->setText(caption);
        // The tip names the pair, for example the caption followed by " 1 / 2".
        sequence_headings_[pair]->setToolTip(caption + QStringLiteral(" 1 / 2"));
    }
    for (int m = 0; m < 4; ++m) mode_headings_[m]->setToolTip(text(text_mode_first + m));
    loudness_heading_->setText(text(text_loudness_heading));
    loudness_heading_->setToolTip(text(text_loudness_tip));
    refresh();
}

void SoundPanel::commit_pending_edit() {
    // Leaving the box finishes the typing while its row still shows the slot typed for.
    QWidget* focused = QApplication::focusWidget();
    // Clearing the focus fires the box's editingFinished now, so file_typed or volume_left runs
    // before the row's slot changes. Focus outside the rows is left where it is.
    if (focused != nullptr && row_of_control(focused) >= 0) focused->clearFocus();
}

void SoundPanel::show_page(int page) {
    // Pages outside 1..sound_page_count are ignored.
    if (page < 1 || page > sound_page_count) return;
    commit_pending_edit();
    // On the same page the scroll position is kept, clamped by setRange to the new maximum; a
    // different page starts at the top.
    const bool same = page == page_;
    page_ = page;
    const int maximum = sound_page_scroll_maximum(page);
    {
        // Blocked so the range and value changes do not run the scroll handler; refresh runs once
        // below instead.
        const QSignalBlocker block(scroll_);
        scroll_->setRange(0, maximum);
        if (!same) scroll_->setValue(0);
    }
    // A maximum of 0 means the page fits, and the scroll bar is hidden.
    scroll_->setVisible(maximum > 0);
    // The mode columns are headed only where rows offer the modes.
    for (QLabel* label : mode_headings_) label->setVisible(page == 3);
    info_->clear();
    refresh();
}

void SoundPanel::set_scroll_position(int position) { scroll_->setValue(position); }

int SoundPanel::row_of_slot(int slot) const {
    for (int r = 0; r < sound_rows_visible; ++r)
        if (row_slot_[static_cast<std::size_t>(r)] == slot) return r;
    return -1;
}

// Row r shows slots[scroll + r], or 0 (an empty row) past the end of the list. Example: with 12
// slots and scroll 5, row 6 shows slots[11] and row 7 shows 0.
void SoundPanel::refresh() {
    // The output headings name the outputs the user has named.
    for (int n = 1; n <= 12; ++n) {
        QString tip = text(text_output) + QStringLiteral(" %1").arg(n);
        const QString own = services_.output_name ? services_.output_name(n) : QString();
        if (!own.isEmpty()) tip += QStringLiteral(" (") + own + QStringLiteral(")");
        output_headings_[n - 1]->setToolTip(tip);
    }
    const std::vector<int>& slots = sound_page_slots(page_);
    const int first = scroll_->value();
    for (int r = 0; r < sound_rows_visible; ++r) {
        const std::size_t at = static_cast<std::size_t>(first + r);
        row_slot_[static_cast<std::size_t>(r)] = at < slots.size() ? slots[at] : 0;
    }
    // Before the window is first shown the rows are filled once, when it is
    // about to be (start-up sets texts, project and page one after another).
    rows_stale_ = !window()->isVisible();
    if (!rows_stale_)
        for (int r = 0; r < sound_rows_visible; ++r) fill_row(r);
}

// Fills the rows once if refresh skipped them while the window was hidden.
void SoundPanel::fill_stale_rows() {
    if (!rows_stale_) return;
    rows_stale_ = false;
    for (int r = 0; r < sound_rows_visible; ++r) fill_row(r);
}

void SoundPanel::showEvent(QShowEvent* event) {
    fill_stale_rows();  // a window shown without being told first
    QWidget::showEvent(event);
}

// A file in the project folder is shown by its bare name, and any other with its full path. Both
// folders are compared after native_path, and an empty path shows nothing.
QString SoundPanel::shown_file_name(const std::string& path) const {
    if (path.empty()) return {};
    const QString folder = services_.project_folder ? services_.project_folder() : QString();
    const std::string own = folder_part(path);
    if (!folder.isEmpty() && qs(native_path(own)) == qs(native_path(ss(folder)))) return qs(file_part(path));
    return qs(path);
}

// Shows or hides the row's controls depending on whether the row has a slot, and makes the mode
// options when the slot needs them. With filling_ set, it then copies the caption, file, length,
// volume, mode and outputs from the project. The loudness is filled after filling_ is cleared.
void SoundPanel::fill_row(int r) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    const bool used = slot != 0;
    QList<QWidget*> all{row.texts, row.file, row.buttons, row.volume};
    for (QWidget* widget : all) widget->setVisible(used);
    row.boxes->setVisible(used);
    row.loudness->setVisible(used);
    const bool modes = used && shows_mode_options(slot);
    if (modes) make_mode_options(r);
    for (QRadioButton* option : row.modes)
        if (option != nullptr) option->setVisible(modes);
    // Empty rows, and all rows before bind, stop once their controls are shown or hidden.
    if (!used || document_ == nullptr) return;

    filling_ = true;
    // A row that now shows another slot shows it whole, focus or not.
    const bool same_slot = filled_slot_[static_cast<std::size_t>(r)] == slot;
    filled_slot_[static_cast<std::size_t>(r)] = slot;
    const SoundSlot& sound = document_->project().sound(slot);
    const QString label = text_ ? qs(sound_row_label(slot, text_)) : QString();
    // A caption longer than its column is shortened in the middle ("Gear change Stage 4 <-- ...
    // reverse:" keeps both ends); the hover hint holds it whole.
    row.texts->set_text(row_caption, row.texts->fontMetrics().elidedText(label, Qt::ElideMiddle, caption_width - 2));
    row.texts->set_tool_tip(row_caption, label);
    // A box with the focus keeps the user's text while the row still shows the same slot.
    if (!same_slot || !row.file->hasFocus()) set_text_quietly(row.file, shown_file_name(sound.file));
    row.file->setToolTip(qs(sound.file));
    row.texts->set_text(row_length, shown_number(sound.length_text));
    if (!same_slot || !row.volume->hasFocus()) set_text_quietly(row.volume, QString::number(sound.volume));
    if (row.mode_group != nullptr) {
        const QSignalBlocker block(row.mode_group);
        // The mode, clamped to 0..3, picks the option. It is set with signals blocked, so
        // mode_chosen does not write it back.
        if (QAbstractButton* option = row.mode_group->button(std::clamp(sound.mode, 0, 3))) option->setChecked(true);
    }
    row.boxes->set_bits(sound.outputs);
    // A screen reader says the hover hint: its first line as the name, all of it as the description.
    QList<QWidget*> named{row.file, row.volume};
    for (QRadioButton* option : row.modes)
        if (option != nullptr) named << option;
    for (QWidget* control : named) {
        const QString hint = hint_for(r, control);
        control->setAccessibleName(hint.section(QLatin1Char('\n'), 0, 0).trimmed());
        control->setAccessibleDescription(hint);
    }
    filling_ = false;
    fill_loudness(r);
}

// Asks services_ for a loudness text only for a row whose slot has a file set; any other row's
// label is emptied.
void SoundPanel::fill_loudness(int r) {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    QLabel* label = rows_[static_cast<std::size_t>(r)].loudness;
    const bool known = slot != 0 && document_ != nullptr && !document_->project().sound(slot).file.empty() &&
                       services_.loudness_text;
    label->setText(known ? services_.loudness_text(slot) : QString());
    label->setToolTip(text(text_loudness_tip));
}

void SoundPanel::refresh_loudness() {
    for (int r = 0; r < sound_rows_visible; ++r) fill_loudness(r);
}

// Sets a slot's volume from outside the rows. Slots outside 1..sound_slot_count and unchanged
// values are ignored, so edited() fires only on a real change.
void SoundPanel::set_slot_volume(int slot, int volume) {
    if (document_ == nullptr || slot < 1 || slot > sound_slot_count) return;
    SoundSlot& sound = document_->project().sound(slot);
    if (sound.volume == volume) return;
    sound.volume = volume;
    sounds_changed_ = true;
    refresh();
    document_->edited();
}

QString SoundPanel::row_name(int r) const {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    return slot != 0 && text_ ? qs(sound_row_name(slot, text_)) : QString();
}

// ---------------------------------------------------------------- commands ----

void SoundPanel::open_row(int r) {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    // An empty answer from choose_file changes nothing.
    if (slot == 0 || !services_.choose_file) return;
    const QString path = services_.choose_file(slot);
    if (path.isEmpty()) return;
    set_slot_file(slot, path);
}

void SoundPanel::drop_file(int r, const QString& path) {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    if (slot == 0) return;
    // take_file may change or refuse the dropped path; without it the path is taken as it is. An
    // empty result changes nothing.
    const QString taken = services_.take_file ? services_.take_file(path) : path;
    if (!taken.isEmpty()) set_slot_file(slot, taken);
}

// Stores the file and also fills any companion slots that companion_sound_files finds for it.
// Whether a file exists is tested through services_, or else through the file system.
void SoundPanel::set_slot_file(int slot, const QString& path) {
    if (document_ == nullptr) return;
    Project& project = document_->project();
    project.sound(slot).file = ss(path);
    const auto exists = [this](const std::string& candidate) {
        return services_.file_exists ? services_.file_exists(qs(candidate)) : QFileInfo(qs(candidate)).isFile();
    };
    for (const auto& [other, file] : companion_sound_files(slot, ss(path), exists)) project.sound(other).file = file;
    files_changed();
}

// Puts the slot back to its defaults: no file, the empty length text, volume 100, no samples or
// rate, and no stamp.
void SoundPanel::delete_row(int r) {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    if (slot == 0 || document_ == nullptr) return;
    SoundSlot& sound = document_->project().sound(slot);
    sound.file.clear();
    sound.length_text = empty_length_text;
    sound.volume = 100;
    sound.samples = 0;
    sound.rate = 0;
    sound.stamp.clear();
    files_changed();
}

void SoundPanel::play_row(int r) {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    if (slot == 0 || document_ == nullptr) return;
    const std::string& file = document_->project().sound(slot).file;
    if (!file.empty() && services_.play) services_.play(qs(native_path(file)));
}

// Checks the sounds, refills the rows, shows the memory use and then marks the document edited.
// Every caller has checked document_ first.
void SoundPanel::files_changed() {
    if (services_.check_sounds) services_.check_sounds();
    refresh();
    if (services_.show_memory_use) services_.show_memory_use();
    sounds_changed_ = true;
    document_->edited();
}

void SoundPanel::file_typed(int r) {
    // exchange reads and clears the recorded slot in one step, so a second editingFinished for the
    // same typing finds 0 and returns.
    const int slot = std::exchange(typing_slot_[static_cast<std::size_t>(r)], 0);
    if (slot == 0 || document_ == nullptr || filling_) return;
    const QString typed = rows_[static_cast<std::size_t>(r)].file->text();
    const std::string& old = document_->project().sound(slot).file;
    // The typed text is compared with the shown form, so a bare name left as it was counts as no
    // change.
    if (typed == shown_file_name(old)) return;  // left without a change
    // A full path stays as typed; a bare name lies in the project's folder.
    const bool full = typed.isEmpty() || typed.contains(QStringLiteral(":\\")) ||
                      typed.contains(QStringLiteral("\\\\")) || typed.startsWith(QLatin1Char('/'));
    // The project folder is put in front of a bare name as it is, with no separator added. An
    // empty typed text clears the slot's file.
    const QString folder = services_.project_folder ? services_.project_folder() : QString();
    document_->project().sound(slot).file = ss(full ? typed : folder + typed);
    files_changed();
}

// Commits the volume typed for the slot in typing_slot_; with no keystroke recorded, nothing
// happens. A valid value clears the record and is stored if it differs. An invalid value while the
// row still shows that slot keeps the text, shows a message and pulls the focus back. If the row
// has scrolled to another slot by then, the typing is dropped.
void SoundPanel::volume_left(int r) {
    const int slot = typing_slot_[static_cast<std::size_t>(r)];
    if (slot == 0 || document_ == nullptr || filling_) return;
    QLineEdit* box = rows_[static_cast<std::size_t>(r)].volume;
    const std::optional<int> volume = check_sound_volume(ss(box->text()));
    if (!volume && row_slot_[static_cast<std::size_t>(r)] != slot) {
        // The row shows another slot by now; the wrong text went with it.
        typing_slot_[static_cast<std::size_t>(r)] = 0;
        return;
    }
    if (volume) typing_slot_[static_cast<std::size_t>(r)] = 0;
    if (!volume) {
        // The wrong text stays and the box keeps the focus until it is mended.
        if (services_.show_message)
            services_.show_message(text(field_message_title_id), qs(sound_volume_message(text_)));
        box->setFocus();
        box->selectAll();
        return;
    }
    SoundSlot& sound = document_->project().sound(slot);
    if (sound.volume == *volume) return;
    sound.volume = *volume;
    sounds_changed_ = true;
    document_->edited();
}

void SoundPanel::mode_chosen(int r, int mode) {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    if (slot == 0 || document_ == nullptr || filling_) return;
    document_->project().sound(slot).mode = mode;
    document_->edited();
}

// bit is 0..15 of the outputs word. For example, box 3 turned on sets the mask 0x0008, and turned
// off clears it.
void SoundPanel::output_toggled(int r, int bit, bool on) {
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    if (slot == 0 || document_ == nullptr || filling_) return;
    std::uint16_t& outputs = document_->project().sound(slot).outputs;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    outputs = on ? static_cast<std::uint16_t>(outputs | mask) : static_cast<std::uint16_t>(outputs & ~mask);
    document_->edited();
}

// ------------------------------------------------------------------- hints ----

QString SoundPanel::caption_hint(int r) const {
    // Rows out of range, empty rows and calls before bind give no hint.
    const int slot = r >= 0 && r < sound_rows_visible ? row_slot_[static_cast<std::size_t>(r)] : 0;
    if (slot == 0 || document_ == nullptr) return {};
    const QString trigger = qs(sound_trigger_text(document_->project(), slot, text_));
    return display_line_breaks(row_name(r) + text(text_trigger) + QStringLiteral("\n\n") + trigger);
}

QString SoundPanel::button_hint(int r, int button) const {
    if (r < 0 || document_ == nullptr || row_slot_[static_cast<std::size_t>(r)] == 0) return {};
    const QString name = row_name(r);
    // The open hint reads differently on page 1 than on the other pages.
    if (button == row_open) return text(page_ == 1 ? text_open_driving : text_open_other) + name + text(text_open_end);
    if (button == row_delete) return text(text_delete_lead) + name + text(text_delete_end);
    if (button == row_play) return text(text_play_lead) + name + text(text_play_end);
    return {};
}

// Boxes 0..11 name output box + 1, with the user's own name for it where there is one. Boxes
// 12..15 name output sequences 1 and 2, then servo sequences 1 and 2, so box 14 gives servo
// sequence 1.
QString SoundPanel::box_hint(int r, int box) const {
    if (r < 0 || box < 0 || box >= 16 || document_ == nullptr || row_slot_[static_cast<std::size_t>(r)] == 0) return {};
    QString what;
    if (box < 12) {
        what = text(text_output) + QStringLiteral(" %1").arg(box + 1);
        const QString own = services_.output_name ? services_.output_name(box + 1) : QString();
        if (!own.isEmpty()) what += QStringLiteral(" (") + own + QStringLiteral(")");
    } else {
        const int k = box - 12;
        what = text(k < 2 ? text_output_sequence : text_servo_sequence) + QString::number(k % 2 + 1);
    }
    return text(text_tick_lead) + what + text(text_tick_middle) + row_name(r) + text(text_tick_end);
}

int SoundPanel::row_of_control(QObject* control) const { return row_of_.value(control, -1); }

QString SoundPanel::hint_for(QWidget* control) const { return hint_for(row_of_control(control), control); }

// Picks the hint by which control of the row is asked about. The strips give the hint of the cell
// under the pointer, and the length cell gives none.
QString SoundPanel::hint_for(int r, QWidget* control) const {
    if (r < 0 || document_ == nullptr) return {};
    const int slot = row_slot_[static_cast<std::size_t>(r)];
    if (slot == 0) return {};
    const Row& row = rows_[static_cast<std::size_t>(r)];
    const QString name = row_name(r);
    if (control == row.file) return caption_hint(r);
    if (control == row.texts) return row.texts->hovered_box() == row_caption ? caption_hint(r) : QString();
    if (control == row.buttons) return button_hint(r, row.buttons->hovered_box());
    if (control == row.volume) return text(text_volume_hint) + name + QStringLiteral("'");
    for (int m = 0; m < 4; ++m)
        if (control == row.modes[static_cast<std::size_t>(m)])
            return text(text_mode_lead) + name + text(text_mode_middle) + text(text_mode_first + m) +
                   text(text_mode_end);
    if (control == row.boxes) return box_hint(r, row.boxes->hovered_box());
    return {};  // the length label empties the label
}

// Records in last_slot_ the slot of the row last pressed or focused. Enter and hover set the hint
// label, except on the caption strip, which reports per cell itself. Drags onto a file box are
// accepted only when the first URL is a local file. A press into an empty file box opens the file
// choice and is consumed.
bool SoundPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const int r = row_of_control(watched);
    if ((type == QEvent::MouseButtonPress || type == QEvent::FocusIn) && r >= 0)
        last_slot_ = row_slot_[static_cast<std::size_t>(r)];
    const Row* row = r >= 0 ? &rows_[static_cast<std::size_t>(r)] : nullptr;
    if (type == QEvent::Enter || type == QEvent::HoverEnter) {
        // The row's texts say for themselves, cell by cell (their hovered()).
        auto* widget = qobject_cast<QWidget*>(watched);
        if (row == nullptr || watched != row->texts)
            info_->setText(widget != nullptr && widget != grid_->parentWidget() ? hint_for(widget) : QString());
    } else if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) && row != nullptr &&
               watched == row->file) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData() != nullptr ? drop->mimeData()->urls() : QList<QUrl>();
        // Drags without a local file go on to the default handling.
        if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return QWidget::eventFilter(watched, event);
        drop->acceptProposedAction();
        if (type == QEvent::Drop) drop_file(r, urls.constFirst().toLocalFile());
        return true;
    } else if (type == QEvent::MouseButtonPress && row != nullptr && watched == row->file && row->file->text().isEmpty()) {
        // A click into an empty file-name box opens the file choice.
        open_row(r);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Each 40 units of vertical wheel angle scroll one row, so a standard notch of 120 moves three
// rows; smaller deltas move nothing. Turning the wheel up scrolls towards the top. Without a
// visible scroll bar the wheel goes to the base class.
void SoundPanel::wheelEvent(QWheelEvent* event) {
    if (!scroll_->isVisible()) return QWidget::wheelEvent(event);
    const int steps = event->angleDelta().y() / 40;
    scroll_->setValue(scroll_->value() - steps);
    event->accept();
}

}  // namespace orbelle::gui
