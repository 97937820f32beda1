/*
 * Builds and runs the servo sequence sub-page: one frame per servo sequence, each with its switch,
 * step count, once or loop choice, extended travel, sound option and step grid. Each control
 * writes straight into the document's project through the core setters. It then calls user_edited,
 * which announces the change while own_edit_ keeps this editor's own changed handler quiet. Where
 * an edit can affect other values, refresh then rereads the controls and rebuilds each grid's
 * access from the project. The context menu acts on current_grid_, which pressing, editing or
 * right-clicking a grid sets.
 */
#include "gui/sequences/servo_sequence_editor.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/lang/text_lookup.h"
#include "core/model/derived_state.h"
#include "core/model/fields.h"
#include "core/model/rules.h"
#include "core/model/servos.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/widgets/widget_texts.h"
#include "gui/sequences/grid_access.h"
#include "gui/sequences/sequence_grid_view.h"
#include "gui/sequences/step_sequence_editor.h"

namespace orbelle::gui {

namespace {

// Caption texts of the frames, indexed by sequence number minus one.
constexpr int frame_text_ids[servo_sequence_count] = {459, 460};
constexpr int steps_text_id = 426;
constexpr int once_text_id = 463;
constexpr int loop_text_id = 464;
constexpr int filter_text_id = 467;
// make_sequence_menu without the copy entry numbers its items 0 delete, 1 insert, 2 separator, 3
// export, 4 import.
constexpr int export_index = 3;

// Turns a 1-based sequence number into an array index: k = 2 gives 1.
std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// Adapts a ServoSequenceGrid for sequence k to the GridAccess interface of SequenceGridModel. The
// grid is built from the project when the access is made, and refresh replaces the whole access
// instead of updating it.
class ServoGridAccess : public GridAccess {
public:
    ServoGridAccess(Project& project, int k, const SequenceCaptions& captions) : grid_(project, k, captions) {}

    int rows() const override { return grid_.row_count(); }
    int columns() const override { return grid_.column_count(); }
    std::string text(int row, int column) const override { return grid_.cell_text(row, column); }
    CellEditor editor(int row, int column) const override { return grid_.cell_editor(row, column); }
    int width_twips(int column) const override { return grid_.column_width(column); }
    // The row is unused: a column offers the same list in every row.
    std::vector<std::string> entries(int, int column) const override { return grid_.list_entries(column); }
    std::optional<int> position(int row, int column) const override { return grid_.list_position(row, column); }
    bool choose(int row, int column, int position) override { return grid_.choose_list_entry(row, column, position); }

    ServoSequenceGrid& grid() { return grid_; }

private:
    ServoSequenceGrid grid_;
};

// The cast holds because build_frame and refresh put only ServoGridAccess objects into these
// models.
ServoSequenceGrid& grid_of(const ServoSequenceEditor::Controls& c) {
    return static_cast<ServoGridAccess&>(c.grid->grid_model()->access()).grid();
}

}  // namespace

ServoSequenceEditor::ServoSequenceEditor(ProjectDocument& document, const TextTable& texts, SequenceServices services,
                                         QMenu* menu, QWidget* parent)
    : QWidget(parent), document_(document), texts_(texts), services_(std::move(services)), menu_(menu) {
    setObjectName(QStringLiteral("page_s_seq"));
    // Captions are made before the frames, so the grids built in build_frame start with them.
    captions_ = sequence_captions(texts_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    // Equal stretch gives the frames equal widths.
    for (int k = 1; k <= servo_sequence_count; ++k) layout->addWidget(build_frame(k), 1);

    // An own menu has this editor as parent, which retranslate checks to decide whether to caption
    // it.
    if (menu_ == nullptr) menu_ = make_sequence_menu(this, QStringLiteral("mnu_s_sequenz_"), false);
    connect_menu();
    // Changes from elsewhere are shown; this editor's own edits are skipped, as their callers
    // refresh when needed.
    connect(&document_, &ProjectDocument::changed, this, [this] {
        if (!own_edit_) refresh();
    });
    // A replaced project is always reread, whatever own_edit_ says.
    connect(&document_, &ProjectDocument::replaced, this, &ServoSequenceEditor::refresh);
    // retranslate ends with refresh, which fills every control from the project.
    retranslate();
}

QGroupBox* ServoSequenceEditor::build_frame(int k) {
    Controls& c = controls_[at(k)];
    c.frame = new QGroupBox(this);
    c.frame->setObjectName(QStringLiteral("fra_servo%1_seq").arg(k));
    auto* layout = new QHBoxLayout(c.frame);
    layout->setContentsMargins(4, 6, 4, 4);
    layout->setSpacing(6);

    auto* side = new QWidget(c.frame);
    auto* side_layout = new QVBoxLayout(side);
    side_layout->setContentsMargins(0, 0, 0, 0);
    side_layout->setSpacing(4);

    c.on = new QCheckBox(side);
    c.on->setObjectName(QStringLiteral("chk_servo%1_seq").arg(k));
    side_layout->addWidget(c.on);

    auto* steps_row = new QHBoxLayout;
    c.steps_label = new QLabel(side);
    c.steps = new QLineEdit(side);
    // The field is named after the CV that holds the step count.
    c.steps->setObjectName(QStringLiteral("txt_cv%1").arg(servo_sequences[at(k)].steps_cv));
    // Up to two digits, or nothing; steps_left resets an empty field to the stored count.
    c.steps->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), c.steps));
    c.steps->setFixedWidth(40);
    c.steps->setAlignment(Qt::AlignRight);
    steps_row->addWidget(c.steps_label);
    steps_row->addWidget(c.steps);
    steps_row->addStretch(1);
    side_layout->addLayout(steps_row);

    auto* loop_group = new QButtonGroup(side);
    // These captions stay when the language has no text for them.
    c.once = new QRadioButton(QStringLiteral("Einmal"), side);
    c.loop = new QRadioButton(QStringLiteral("Schleife"), side);
    c.once->setObjectName(QStringLiteral("opt_servo%1_seq_0").arg(k));
    c.loop->setObjectName(QStringLiteral("opt_servo%1_seq_1").arg(k));
    loop_group->addButton(c.once, 0);
    loop_group->addButton(c.loop, 1);
    auto* loop_row = new QHBoxLayout;
    loop_row->addWidget(c.once);
    loop_row->addWidget(c.loop);
    loop_row->addStretch(1);
    side_layout->addLayout(loop_row);

    c.extended_travel = new QCheckBox(QStringLiteral("Erweiterter Servoweg (0,700 - 2,300ms)"), side);
    c.extended_travel->setObjectName(QStringLiteral("chk_servoweg_%1").arg(k - 1));
    side_layout->addWidget(c.extended_travel);

    auto* sound_group = new QButtonGroup(side);
    c.sound_on_movement = new QRadioButton(QStringLiteral("Sound bei Servobewegung"), side);
    c.sound_not_at_rest = new QRadioButton(QStringLiteral("Sound wenn nicht in Grundstellung"), side);
    c.sound_on_movement->setObjectName(QStringLiteral("opt_servo%1_s_0").arg(k));
    c.sound_not_at_rest->setObjectName(QStringLiteral("opt_servo%1_s_1").arg(k));
    sound_group->addButton(c.sound_on_movement, 0);
    sound_group->addButton(c.sound_not_at_rest, 1);
    side_layout->addWidget(c.sound_on_movement);
    side_layout->addWidget(c.sound_not_at_rest);
    side_layout->addStretch(1);
    layout->addWidget(side, 1);

    // The model takes ownership of the access.
    c.grid = new SequenceGridView(
        new SequenceGridModel(std::make_unique<ServoGridAccess>(document_.project(), k, captions_)), c.frame);
    c.grid->setObjectName(QStringLiteral("tab_servo_seq_%1").arg(k - 1));
    // Ten steps always fit the page's height: no scroll bars beside the three columns.
    c.grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    c.grid->setFixedWidth(c.grid->wanted_width());
    // The height is the header plus the frame on both sides plus servo_sequence_steps rows, so
    // every step is visible without scrolling.
    c.grid->setFixedHeight(c.grid->horizontalHeader()->sizeHint().height() + 2 * c.grid->frameWidth() +
                             servo_sequence_steps * c.grid->verticalHeader()->defaultSectionSize());
    layout->addWidget(c.grid, 0, Qt::AlignTop);

    // clicked fires only for the user, not for setChecked in refresh. The rules may change other
    // flags, so everything is reread.
    connect(c.on, &QCheckBox::clicked, this, [this, k](bool on) {
        set_flag_with_rules(document_.project(), servo_sequences[at(k)].on, on);
        user_edited();
        refresh();
    });
    connect(c.steps, &QLineEdit::editingFinished, this, [this, k] { steps_left(k); });
    // Id 0 is "once". Clicking the already stored choice returns early, so nothing is marked
    // edited.
    connect(loop_group, &QButtonGroup::idClicked, this, [this, k](int id) {
        if (servo_sequence_plays_once(document_.project(), k) == (id == 0)) return;
        set_servo_sequence_plays_once(document_.project(), k, id == 0);
        user_edited();
    });
    connect(c.extended_travel, &QCheckBox::clicked, this, [this, k](bool on) {
        set_flag_with_rules(document_.project(), servos[at(k)].extended_travel, on);
        user_edited();
        refresh();  // the position list follows the travel
    });
    connect(sound_group, &QButtonGroup::idClicked, this, [this, k](int id) {
        if (servo_sequence_sound_on_movement(document_.project(), k) == (id == 0)) return;
        set_servo_sequence_sound_on_movement(document_.project(), k, id == 0);
        user_edited();
    });
    // Editing a cell also makes its grid the one the menu acts on.
    connect(c.grid->grid_model(), &SequenceGridModel::edited, this, [this, k] {
        set_current_servo_grid(k);
        user_edited();
    });
    connect(c.grid, &QAbstractItemView::pressed, this, [this, k] { set_current_servo_grid(k); });
    connect(c.grid, &SequenceGridView::context_menu_requested, this, [this, k](const QPoint& where) {
        set_current_servo_grid(k);
        menu_->popup(where);
    });
    return c.frame;
}

void ServoSequenceEditor::set_current_servo_grid(int k) {
    // Out-of-range numbers and the grid already current are ignored, so an open list in the
    // current grid stays open.
    if (k < 1 || k > servo_sequence_count || k == current_grid_) return;
    // Only one in-cell list is shown at a time.
    controls_[at(current_grid_)].grid->list_delegate()->close_list();
    current_grid_ = k;
}

void ServoSequenceEditor::connect_menu() {
    for (QAction* action : menu_->actions()) {
        if (action->isSeparator()) continue;
        const QString name = action->objectName();
        bool ok = false;
        // The index comes from the digits after the last underscore of the action's name:
        // "mnu_s_sequenz_3" gives 3, which exports. Names without a number there are left
        // unconnected.
        const int index = name.mid(name.lastIndexOf(QLatin1Char('_')) + 1).toInt(&ok);
        if (!ok) continue;
        connect(action, &QAction::triggered, this, [this, index] {
            switch (index) {
                case 0: delete_step(); break;
                case 1: insert_step(); break;
                case export_index: export_with_dialog(); break;
                case export_index + 1: import_with_dialog(); break;
                default: break;
            }
        });
    }
}

// Returns the first action whose name ends in "_index", separators included, or null when none
// does.
QAction* ServoSequenceEditor::menu_action(int index) const {
    const QString suffix = QLatin1Char('_') + QString::number(index);
    for (QAction* action : menu_->actions())
        if (action->objectName().endsWith(suffix)) return action;
    return nullptr;
}

// Called when the field loses focus or Return is pressed. An unchanged number returns at once. A
// non-number, such as an empty field, or a count set_servo_step_count refuses puts the stored
// count back and shows the range message of the step count CV.
void ServoSequenceEditor::steps_left(int k) {
    Controls& c = controls_[at(k)];
    const int stored = servo_step_count(document_.project(), k);
    bool ok = false;
    const int value = c.steps->text().trimmed().toInt(&ok);
    if (ok && value == stored) return;
    if (!ok || !set_servo_step_count(document_.project(), k, value)) {
        c.steps->setText(QString::number(stored));
        const auto info = field_info(servo_sequences[at(k)].steps_cv);
        // Without range information for that field, the message stays empty.
        const QString message =
            info && info->range ? shown_number(field_range_message(*info->range, text_lookup(texts_))) : QString();
        services_.show_message(this, qs(texts_[field_message_title_id]), message);
        c.steps->selectAll();
        return;
    }
    user_edited();
    refresh();
}

// own_edit_ is set only while edited runs, so the changed handler skips just this editor's own
// announcement.
void ServoSequenceEditor::user_edited() {
    own_edit_ = true;
    document_.edited();
    own_edit_ = false;
}

void ServoSequenceEditor::refresh() {
    const Project& project = document_.project();
    // Derived once for both frames; it tells which check boxes may be used.
    const DerivedState state = derive_state(project);
    for (int k = 1; k <= servo_sequence_count; ++k) {
        Controls& c = controls_[at(k)];
        // The controls' signals are blocked while they are set from the project.
        const QSignalBlocker b1(c.on), b2(c.steps), b3(c.once), b4(c.loop), b5(c.extended_travel),
            b6(c.sound_on_movement), b7(c.sound_not_at_rest);
        const Flag on_flag = servo_sequences[at(k)].on;
        const Flag travel_flag = servos[at(k)].extended_travel;
        c.on->setChecked(project.flag(on_flag));
        c.on->setEnabled(state.boxes[static_cast<std::size_t>(on_flag)].enabled);
        c.steps->setText(QString::number(servo_step_count(project, k)));
        (servo_sequence_plays_once(project, k) ? c.once : c.loop)->setChecked(true);
        c.extended_travel->setChecked(servo_sequence_extended_travel(project, k));
        c.extended_travel->setEnabled(state.boxes[static_cast<std::size_t>(travel_flag)].enabled);
        (servo_sequence_sound_on_movement(project, k) ? c.sound_on_movement : c.sound_not_at_rest)->setChecked(true);

        // Cell position is kept across the swap of the access, which resets the model.
        const int row = c.grid->current_grid_row();
        const int column = c.grid->current_grid_column();
        c.grid->list_delegate()->close_list();
        c.grid->grid_model()->set_access(std::make_unique<ServoGridAccess>(document_.project(), k, captions_));
        // Row 0 is not restored. A row beyond the new grid is clamped: row 9 with 6 rows goes to
        // row 5.
        if (row > 0) c.grid->set_current_cell(std::min(row, c.grid->grid_model()->access().rows() - 1), column);
        // Column widths can change with the project, such as with the travel setting.
        c.grid->setFixedWidth(c.grid->wanted_width());
    }
}

void ServoSequenceEditor::retranslate() {
    captions_ = sequence_captions(texts_);
    for (int k = 1; k <= servo_sequence_count; ++k) {
        Controls& c = controls_[at(k)];
        // An empty language text falls back to a numbered default name.
        const QString name = texts_[frame_text_ids[k - 1]].empty() ? QStringLiteral("Servo %1 Sequenz").arg(k)
                                                                   : qs(texts_[frame_text_ids[k - 1]]);
        c.frame->setTitle(name);
        c.on->setText(name + QStringLiteral(" ein"));
        c.steps_label->setText(qs(texts_[steps_text_id]));
        if (!texts_[once_text_id].empty()) c.once->setText(qs(texts_[once_text_id]));
        if (!texts_[loop_text_id].empty()) c.loop->setText(qs(texts_[loop_text_id]));
    }
    // The window's menu is left to the window.
    if (menu_->parent() == this) {
        // Texts for the four actions in order: delete, insert, export, import.
        const int ids[] = {430, 431, 437, 438};
        int n = 0;
        for (QAction* action : menu_->actions())
            if (!action->isSeparator() && n < 4) {
                if (!texts_[ids[n]].empty()) action->setText(qs(texts_[ids[n]]));
                ++n;
            }
    }
    // The grids read captions_, so they are rebuilt with the new captions.
    refresh();
}

bool ServoSequenceEditor::delete_step() {
    const Controls& c = controls_[at(current_grid_)];
    // A refused delete returns false without marking an edit.
    if (!grid_of(c).delete_step_at(c.grid->current_grid_row())) return false;
    user_edited();
    refresh();
    return true;
}

bool ServoSequenceEditor::insert_step() {
    const Controls& c = controls_[at(current_grid_)];
    if (!grid_of(c).insert_step_at(c.grid->current_grid_row())) return false;
    user_edited();
    refresh();
    return true;
}

bool ServoSequenceEditor::export_to(const QString& path) {
    const int k = current_grid_;
    // The sequence number is taken when the export starts.
    return run_sequence_export(this, services_, texts_, path, [this, k](const std::string& file) {
        // The const project is passed, so the export reads the project and does not write to it.
        return export_servo_sequence(file, std::as_const(document_).project(), k, text_lookup(texts_));
    });
}

bool ServoSequenceEditor::import_from(const QString& path) {
    const int k = current_grid_;
    // The core fills the project directly; user_edited and refresh run only on success.
    if (!run_sequence_import(this, services_, texts_, path, [this, k](const std::string& file) {
            return import_servo_sequence(file, document_.project(), k, text_lookup(texts_));
        }))
        return false;
    user_edited();
    refresh();
    return true;
}

void ServoSequenceEditor::export_with_dialog() {
    const QString path = choose_sequence_file(this, services_, texts_, FileDialogMode::save, filter_text_id,
                                              QString::fromLatin1(servo_sequence_extension));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) export_to(path);
}

void ServoSequenceEditor::import_with_dialog() {
    const QString path = choose_sequence_file(this, services_, texts_, FileDialogMode::open, filter_text_id,
                                              QString::fromLatin1(servo_sequence_extension));
    if (!path.isEmpty()) import_from(path);
}

}  // namespace orbelle::gui
