/*
 * Shared base of the tabbed step sequence editors: a tab strip with sequence_count tabs, and a
 * frame holding optional side controls, the steps and loop fields, and a step grid. Derived
 * editors supply make_access, stored_fields, apply_field, the step and file operations and the
 * captions and indexes. build creates the widgets, and refresh does nothing before it. Tabs choose
 * current_. Edits go through user_edited, which keeps the editor's own changed handler quiet, and
 * are followed by refresh, which rebuilds the grid access from the project.
 */
#include "gui/sequences/step_sequence_editor.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/lang/text_lookup.h"
#include "core/model/fields.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/widgets/widget_texts.h"
#include "gui/sequences/grid_access.h"
#include "gui/sequences/sequence_grid_view.h"
#include "gui/widgets/tab_strip.h"

namespace orbelle::gui {

namespace {

// Caption texts of the three fields, in the order of field_names and of StepField.
constexpr int field_text_ids[3] = {426, 427, 428};
const char* const field_names[3] = {"txt_steps", "txt_loop_start", "txt_loop_end"};
constexpr int field_message_title = field_message_title_id;

// build casts 0..2 to StepField, so StepField i and fields_[i] name the same field.
int index_of(StepField which) { return static_cast<int>(which); }

}  // namespace

// Every item, separators too, is named prefix plus a running index: with copy_output, 0 delete, 1
// insert, 2 separator, 3 copy, 4 separator, 5 export, 6 import; without it export is 3 and import
// 4.
QMenu* make_sequence_menu(QWidget* parent, const QString& prefix, bool copy_output) {
    auto* menu = new QMenu(parent);
    int index = 0;
    auto add = [&](const char* caption) {
        menu->addAction(QString::fromUtf8(caption))->setObjectName(prefix + QString::number(index++));
    };
    auto separator = [&] { menu->addSeparator()->setObjectName(prefix + QString::number(index++)); };
    add("Schritt löschen");
    add("Schritt einfügen");
    separator();
    if (copy_output) {
        add("Diesen Ausgang zu einem anderen Ausgang kopieren");
        separator();
    }
    add("Sequenz exportieren");
    add("Sequenz importieren");
    return menu;
}

StepSequenceEditor::StepSequenceEditor(ProjectDocument& document, const TextTable& texts, SequenceServices services,
                                       QMenu* menu, const QString& object_name, QWidget* parent)
    : QWidget(parent), document_(document), texts_(texts), services_(std::move(services)), menu_(menu) {
    setObjectName(object_name);
    captions_ = sequence_captions(texts_);
    // Changes made elsewhere (output names, the TWB-3 unticking outputs) show at once;
    // the page's own edits are shown already.
    connect(&document_, &ProjectDocument::changed, this, [this] {
        if (!own_edit_) refresh();
    });
    connect(&document_, &ProjectDocument::replaced, this, &StepSequenceEditor::refresh);
}

StepSequenceEditor::~StepSequenceEditor() = default;

void StepSequenceEditor::build(QWidget* side_controls, const QString& tab_strip_name, const QString& grid_name) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabs_ = new TabStrip(tab_strip_name, this);
    tabs_->set_compact(true);
    // Tab captions are set in retranslate.
    tabs_->add_empty_tabs(sequence_count);
    layout->addWidget(tabs_);

    frame_ = new QGroupBox(this);
    auto* frame_layout = new QHBoxLayout(frame_);
    frame_layout->setContentsMargins(8, 6, 8, 8);
    frame_layout->setSpacing(12);

    auto* side = new QWidget(frame_);
    auto* side_layout = new QVBoxLayout(side);
    side_layout->setContentsMargins(0, 0, 0, 0);
    side_layout->setSpacing(8);
    if (side_controls != nullptr) side_layout->addWidget(side_controls);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
    // One validator, owned by the editor, serves all three fields: up to three digits or nothing.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    for (int i = 0; i < 3; ++i) {
        field_labels_[i] = new QLabel(side);
        fields_[i] = new QLineEdit(side);
        fields_[i]->setObjectName(QString::fromLatin1(field_names[i]));
        fields_[i]->setValidator(digits);
        fields_[i]->setFixedWidth(48);
        fields_[i]->setAlignment(Qt::AlignRight);
        fields->addWidget(field_labels_[i], i, 0);
        fields->addWidget(fields_[i], i, 1);
        const auto which = static_cast<StepField>(i);
        connect(fields_[i], &QLineEdit::editingFinished, this, [this, which] { field_left(which); });
    }
    fields->setColumnStretch(2, 1);
    side_layout->addLayout(fields);
    side_layout->addStretch(1);
    frame_layout->addWidget(side, 0);

    grid_ = new SequenceGridView(new SequenceGridModel(make_access()), frame_);
    grid_->setObjectName(grid_name);
    frame_layout->addWidget(grid_, 1);
    frame_layout->addStretch(0);  // takes what a narrow grid leaves
    layout->addWidget(frame_, 1);

    connect(grid_->grid_model(), &SequenceGridModel::edited, this, &StepSequenceEditor::user_edited);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // Index -1 means no tab and is ignored.
        if (index >= 0) show_sequence(index + 1);
    });
    if (menu_ == nullptr)
        menu_ = make_sequence_menu(this, objectName() + QStringLiteral("_menu_"), export_index() == 5);
    connect(grid_, &SequenceGridView::context_menu_requested, this, [this](const QPoint& at) { menu_->popup(at); });
    connect_menu();
}

void StepSequenceEditor::connect_menu() {
    for (QAction* action : menu_->actions()) {
        if (action->isSeparator()) continue;
        const QString name = action->objectName();
        bool ok = false;
        const int index = name.mid(name.lastIndexOf(QLatin1Char('_')) + 1).toInt(&ok);
        if (!ok) continue;
        // Indexes that are none of the shared commands go to the derived editor, such as 3 for
        // copying an output.
        connect(action, &QAction::triggered, this, [this, index] {
            if (index == 0)
                delete_step();
            else if (index == 1)
                insert_step();
            else if (index == export_index())
                export_with_dialog();
            else if (index == export_index() + 1)
                import_with_dialog();
            else
                menu_command(index);
        });
    }
}

QAction* StepSequenceEditor::menu_action(int index) const {
    const QString suffix = QLatin1Char('_') + QString::number(index);
    for (QAction* action : menu_->actions())
        if (action->objectName().endsWith(suffix)) return action;
    return nullptr;
}

QLineEdit* StepSequenceEditor::field(StepField which) const { return fields_[index_of(which)]; }

void StepSequenceEditor::show_sequence(int q) {
    // Out-of-range numbers are ignored. The tab strip is blocked while it is set, so the change
    // does not call show_sequence again.
    if (q < 1 || q > sequence_count) return;
    current_ = q;
    if (tabs_->currentIndex() != q - 1) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(q - 1);
    }
    // retranslate also sets the frame title with the new number and rereads the project.
    retranslate();
}

void StepSequenceEditor::retranslate() {
    captions_ = sequence_captions(texts_);
    for (int k = 0; k < sequence_count; ++k)
        tabs_->setTabText(k, qs(texts_[354]) + QLatin1Char(' ') + QString::number(k + 1));
    for (int i = 0; i < 3; ++i) field_labels_[i]->setText(qs(texts_[field_text_ids[i]]));
    QString caption = qs(texts_[frame_text_id()]);
    // A space is added if missing, so a caption "Sequenz" gives "Sequenz 3".
    if (!caption.endsWith(QLatin1Char(' '))) caption += QLatin1Char(' ');
    frame_->setTitle(caption + QString::number(current_));
    // Menu captions of an editor's own menu; the window's menus are captioned by the window.
    if (menu_->parent() == this) {
        const int ids[] = {430, 431, 435, 437, 438};
        int k = 0;
        for (QAction* action : menu_->actions()) {
            if (action->isSeparator()) continue;
            // Without the copy entry, text 435 is skipped, so the third and fourth actions get
            // texts 437 and 438.
            if (export_index() != 5 && k == 2) k = 3;
            if (!texts_[ids[k]].empty()) action->setText(qs(texts_[ids[k]]));
            ++k;
        }
    }
    retranslate_side();
    refresh();
}

void StepSequenceEditor::refresh() {
    // Before build there is nothing to fill.
    if (grid_ == nullptr) return;
    refresh_fields();
    refresh_side();
    const int row = grid_->current_grid_row();
    const int column = grid_->current_grid_column();
    grid_->list_delegate()->close_list();
    grid_->grid_model()->set_access(make_access());
    // Row 0 is not restored; a row past the end is clamped to the last row.
    if (row > 0) grid_->set_current_cell(std::min(row, grid_->grid_model()->access().rows() - 1), column);
    // A maximum rather than fixed width, so the stretch after the grid takes the rest.
    grid_->setMaximumWidth(grid_->wanted_width());
}

void StepSequenceEditor::refresh_fields() {
    const SequenceFields f = stored_fields();
    const int values[3] = {f.steps, f.loop_start, f.loop_end};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(fields_[i]);
        fields_[i]->setText(QString::number(values[i]));
    }
}

void StepSequenceEditor::set_fields_enabled(bool loop_fields) {
    // Only loop start and loop end; the steps field stays enabled.
    for (int i = 1; i < 3; ++i) {
        fields_[i]->setEnabled(loop_fields);
        field_labels_[i]->setEnabled(loop_fields);
    }
}

void StepSequenceEditor::field_left(StepField which) {
    QLineEdit* edit = field(which);
    const SequenceFields before = stored_fields();
    const int stored = which == StepField::steps ? before.steps
                       : which == StepField::loop_start ? before.loop_start
                                                        : before.loop_end;
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (ok && value == stored) return;
    // An empty loop field reads as 0 and is raised to 1, as a value below 1 is.
    const int typed = ok ? value : 0;
    // On refusal all three fields go back to the stored values, and the message shows the range of
    // the step count field, whichever field was left.
    if (!apply_field(which, typed)) {
        refresh_fields();
        const auto info = field_info(step_count_field_number());
        const QString message =
            info && info->range ? shown_number(field_range_message(*info->range, text_lookup(texts_))) : QString();
        services_.show_message(this, qs(texts_[field_message_title]), message);
        edit->selectAll();
        return;
    }
    // apply_field may adjust what was typed, so the stored values are shown again.
    refresh_fields();
    // If adjustment left everything as it was, such as 0 raised to a stored 1, no edit is
    // announced.
    if (stored_fields() == before) return;
    user_edited();
    refresh();
}

void StepSequenceEditor::user_edited() {
    own_edit_ = true;
    document_.edited();
    own_edit_ = false;
    // Loop colours and step counts may follow from the edit.
    grid_->viewport()->update();
}

bool StepSequenceEditor::delete_step() {
    // The derived editor decides from the current grid row whether a step can be deleted.
    if (!delete_step_at(grid_->current_grid_row())) return false;
    user_edited();
    refresh();
    return true;
}

bool StepSequenceEditor::insert_step() {
    if (!insert_step_at(grid_->current_grid_row())) return false;
    user_edited();
    refresh();
    return true;
}

bool StepSequenceEditor::export_to(const QString& path) {
    return run_sequence_export(this, services_, texts_, path,
                               [this](const std::string& file) { return export_file(file); });
}

bool StepSequenceEditor::import_from(const QString& path) {
    if (!run_sequence_import(this, services_, texts_, path,
                             [this](const std::string& file) { return import_file(file); }))
        return false;
    // The import filled the project directly, so it is announced and reread only when it
    // succeeded.
    user_edited();
    refresh();
    return true;
}

void StepSequenceEditor::export_with_dialog() {
    const QString path =
        choose_sequence_file(this, services_, texts_, FileDialogMode::save, filter_text_id(), extension());
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) export_to(path);
}

void StepSequenceEditor::import_with_dialog() {
    const QString path =
        choose_sequence_file(this, services_, texts_, FileDialogMode::open, filter_text_id(), extension());
    if (!path.isEmpty()) import_from(path);
}

}  // namespace orbelle::gui
