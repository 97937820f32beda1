/*
 * Edits one output sequence of the project, chosen by current_: a side panel of check boxes for
 * the outputs that take part and for immediate stop, and the step grid. OutputGridAccess wraps an
 * OutputSequenceGrid so the shared grid view can read and edit it. The step insert, step delete
 * and copy commands reach that same grid through the view's model. Each user change is written to
 * the project at once and then passed to user_edited.
 */
#include "gui/sequences/output_sequence_editor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/model/derived_state.h"
#include "core/sequences/output_sequence.h"
#include "core/sequences/output_sequence_grid.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/sequences/grid_access.h"
#include "gui/sequences/sequence_grid_view.h"

namespace orbelle::gui {

namespace {

// The output boxes are laid out six to a row: output o goes to row (o-1)/6, column (o-1)%6, so
// output 13 lands at row 2, column 0.
constexpr int boxes_per_row = 6;
// Text of the prompt that asks which output to copy to.
constexpr int copy_prompt_text_id = 436;

// Adapts the OutputSequenceGrid of sequence q to GridAccess. The grid is built once from the
// project's block, so a new access is needed when the sequence changes.
class OutputGridAccess : public GridAccess {
public:
    OutputGridAccess(Project& project, int q, const SequenceCaptions& captions)
        : project_(project), grid_(output_sequence(project, q), captions) {}

    int rows() const override { return grid_.row_count(); }
    int columns() const override { return grid_.column_count(); }
    std::string text(int row, int column) const override { return grid_.cell_text(row, column); }
    CellShade shade(int row, int column) const override { return grid_.cell_shade(row, column); }
    CellEditor editor(int row, int column) const override { return grid_.cell_editor(row, column); }
    int width_twips(int column) const override { return grid_.column_width(column); }
    QString header_tooltip(int column) const override {
        // output_of_column gives 0 for the duration column, which then gets an empty tooltip; the
        // model shows no tooltip for an empty one.
        const int output = grid_.output_of_column(column);
        return output > 0 ? qs(project_.output(output).name) : QString();
    }
    // The entries depend only on the column; the row is ignored.
    std::vector<std::string> entries(int, int column) const override { return grid_.list_entries(column); }
    std::optional<int> position(int row, int column) const override { return grid_.list_position(row, column); }
    bool choose(int row, int column, int position) override { return grid_.choose_list_entry(row, column, position); }

    // Gives the editor the grid operations that GridAccess does not offer (step insert, step
    // delete, copy output).
    OutputSequenceGrid& grid() { return grid_; }

private:
    Project& project_;
    OutputSequenceGrid grid_;
};

}  // namespace

OutputSequenceEditor::OutputSequenceEditor(ProjectDocument& document, const TextTable& texts,
                                           SequenceServices services, QMenu* menu, QWidget* parent)
    : StepSequenceEditor(document, texts, std::move(services), menu, QStringLiteral("page_a_seq"), parent) {
    build(build_side(), QStringLiteral("xts_a_seq"), QStringLiteral("tab_seq"));
    frame_->setObjectName(QStringLiteral("fra_ausgangssequenz"));
    // The page opens on sequence 1.
    show_sequence(1);
}

QWidget* OutputSequenceEditor::build_side() {
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    outputs_label_ = new QLabel(side);
    layout->addWidget(outputs_label_);
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(6);
    boxes->setVerticalSpacing(2);
    // Outputs are numbered from 1, but the array slots and the object-name suffixes count from 0.
    for (int o = 1; o <= output_count; ++o) {
        auto* box = new QCheckBox(QString::number(o), side);
        box->setObjectName(QStringLiteral("chk_aseq_ausgang_%1").arg(o - 1));
        boxes->addWidget(box, (o - 1) / boxes_per_row, (o - 1) % boxes_per_row);
        outputs_[static_cast<std::size_t>(o - 1)] = box;
        // The lambda captures o, so each box writes its own output into whichever sequence is
        // current when it is clicked, then re-reads the page.
        connect(box, &QCheckBox::clicked, this, [this, o](bool on) {
            output_sequence(document_.project(), current_).set_takes_part(o, on);
            user_edited();
            refresh();
        });
    }
    layout->addLayout(boxes);
    layout->addSpacing(6);
    immediate_stop_ = new QCheckBox(side);
    immediate_stop_->setObjectName(QStringLiteral("chk_a_seq_sofortstopp"));
    // Unlike the output boxes, this does not refresh, since only this box shows the flag.
    connect(immediate_stop_, &QCheckBox::clicked, this, [this](bool on) {
        output_sequence(document_.project(), current_).set_immediate_stop(on);
        user_edited();
    });
    layout->addWidget(immediate_stop_);
    return side;
}

QString OutputSequenceEditor::extension() const { return QString::fromLatin1(output_sequence_extension); }

SequenceFields OutputSequenceEditor::stored_fields() const {
    return output_sequence(std::as_const(document_).project(), current_).fields();
}

// A step-count change can be refused and passes its result on. Loop start and loop end always
// report success. Any other field returns false.
bool OutputSequenceEditor::apply_field(StepField which, int value) {
    const OutputSequenceBlock block = output_sequence(document_.project(), current_);
    switch (which) {
        case StepField::steps: return set_step_count(block, value);
        case StepField::loop_start: set_loop_start(block, value); return true;
        case StepField::loop_end: set_loop_end(block, value); return true;
    }
    return false;
}

std::unique_ptr<GridAccess> OutputSequenceEditor::make_access() {
    return std::make_unique<OutputGridAccess>(document_.project(), current_, captions_);
}

bool OutputSequenceEditor::delete_step_at(int grid_row) {
    // The cast relies on the model's access being the OutputGridAccess that make_access built.
    return static_cast<OutputGridAccess&>(grid_->grid_model()->access()).grid().delete_step_at(grid_row);
}

bool OutputSequenceEditor::insert_step_at(int grid_row) {
    return static_cast<OutputGridAccess&>(grid_->grid_model()->access()).grid().insert_step_at(grid_row);
}

bool OutputSequenceEditor::copy_output() {
    auto& grid = static_cast<OutputGridAccess&>(grid_->grid_model()->access()).grid();
    const int column = grid_->current_grid_column();
    if (grid.output_of_column(column) == 0) return false;  // not from the duration column
    // The answer is trimmed before parsing, so " 5 " counts as output 5. Text that is not a
    // number, 0, or any value above output_count gives up with nothing changed.
    const QString answer = services_.ask_text(this, qs(texts_[copy_prompt_text_id])).trimmed();
    bool ok = false;
    const int target = answer.toInt(&ok);
    if (!ok || target < 1 || target > output_count) return false;
    if (!grid.copy_output_of_column(column, target)) return false;
    user_edited();
    refresh();
    return true;
}

void OutputSequenceEditor::menu_command(int index) {
    // Only menu entry 3 is handled here; other indices do nothing.
    if (index == 3) copy_output();
}

SequenceFileResult OutputSequenceEditor::export_file(const std::string& path) {
    return export_output_sequence(path, output_sequence(std::as_const(document_).project(), current_), captions_,
                                  text_lookup(texts_));
}

SequenceFileResult OutputSequenceEditor::import_file(const std::string& path) {
    return import_output_sequence(path, output_sequence(document_.project(), current_), text_lookup(texts_));
}

void OutputSequenceEditor::refresh_side() {
    const Project& project = document_.project();
    const OutputSequenceView block = output_sequence(project, current_);
    const bool twb3 = derive_state(project).twb3_controls_enabled;
    for (int o = 1; o <= output_count; ++o) {
        QCheckBox* box = output_box(o);
        // Signals stay blocked while a box takes the stored state, so loading is not handled as a
        // user's change.
        const QSignalBlocker block_signals(box);
        box->setChecked(block.takes_part(o));
        // Outputs 13..22 live on the TWB-3.
        box->setEnabled(o <= 12 || twb3);
        box->setToolTip(qs(project.output(o).name));
    }
    const QSignalBlocker block_signals(immediate_stop_);
    immediate_stop_->setChecked(block.immediate_stop());
}

void OutputSequenceEditor::retranslate_side() {
    // The label reads text 196 followed by the sequence number, for example "… 3:" for sequence 3.
    outputs_label_->setText(qs(texts_[196]) + QLatin1Char(' ') + QString::number(current_) + QLatin1Char(':'));
    immediate_stop_->setText(qs(texts_[434]));
}

}  // namespace orbelle::gui
