/*
 * Edits the function sequence current on its page. The step editor base supplies the step fields,
 * grid view, file import/export and refresh cycle; this editor adds the mode radio buttons and a
 * FunctionGridAccess that puts the core's FunctionSequenceGrid behind the table model. Most
 * columns pass straight to the core grid. The function column instead offers the codes the picker
 * allows for a sequence step plus the step's own code, so the list, its selection and the stored
 * choice index the same list. Each change goes through the core block, then user_edited() and
 * refresh().
 */
#include "gui/sequences/function_sequence_editor.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/lang/text_lookup.h"
#include "core/model/derived_state.h"
#include "core/model/function_codes.h"
#include "core/sequences/function_sequence.h"
#include "core/sequences/function_sequence_grid.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/sequences/grid_access.h"
#include "gui/sequences/sequence_grid_view.h"
#include "gui/widgets/function_picker_dialog.h"

namespace orbelle::gui {

namespace {

// Built-in captions; the language file replaces those of modes 0 and 2.
const char* const mode_captions[function_sequence_mode_count] = {"Einmal", "Einmal/Sofortstopp", "Schleife",
                                                                 "Schleife/Sofortstopp"};
// Zero means no language text, so modes 1 and 3 keep their built-in captions in retranslate_side.
constexpr int mode_text_ids[function_sequence_mode_count] = {463, 0, 464, 0};

// The lambdas hold a reference to project and read it at each call, so sound file and output names
// are current; slots and outputs outside their ranges give an empty string.
FunctionNameSources name_sources(const Project& project, const TextTable& texts) {
    return {text_lookup(texts),
            [&project](int slot) { return slot >= 1 && slot <= sound_slot_count ? project.sound(slot).file : std::string(); },
            [&project](int output) {
                return output >= 1 && output <= output_count ? project.output(output).name : std::string();
            }};
}

class FunctionGridAccess : public GridAccess {
public:
    // The grid labels each function code through funktion_2_cmb using name sources built once
    // here; they stay valid only while project lives.
    FunctionGridAccess(Project& project, int q, const SequenceCaptions& captions, const TextTable& texts)
        : project_(project),
          texts_(texts),
          grid_(function_sequence(project, q), captions,
                [sources = name_sources(project, texts)](int code) { return funktion_2_cmb(code, sources); }) {}

    int rows() const override { return grid_.row_count(); }
    int columns() const override { return grid_.column_count(); }
    std::string text(int row, int column) const override { return grid_.cell_text(row, column); }
    CellShade shade(int row, int column) const override { return grid_.cell_shade(row, column); }
    CellEditor editor(int row, int column) const override { return grid_.cell_editor(row, column); }
    int width_twips(int column) const override { return grid_.column_width(column); }
    Qt::Alignment alignment(int row, int column) const override {
        return grid_.left_aligned(row, column) ? Qt::AlignLeft : Qt::AlignCenter;
    }

    std::vector<std::string> entries(int row, int column) const override {
        // Other columns use the core grid's own lists; the function column lists picker captions
        // of offered_codes in the order position() and choose() index.
        if (column != FunctionSequenceGrid::function_column) return grid_.list_entries(column);
        const FunctionNameSources sources = name_sources(project_, texts_);
        std::vector<std::string> names;
        for (int code : offered_codes(row)) names.push_back(picker_caption(code, sources));
        return names;
    }
    std::optional<int> position(int row, int column) const override {
        if (column != FunctionSequenceGrid::function_column) return grid_.list_position(row, column);
        // A row without a function, or whose code is not offered, selects no entry.
        const auto code = grid_.function_of_row(row);
        if (!code) return std::nullopt;
        const std::vector<int> codes = offered_codes(row);
        const auto it = std::find(codes.begin(), codes.end(), *code);
        return it == codes.end() ? std::nullopt : std::optional<int>(static_cast<int>(it - codes.begin()));
    }
    bool choose(int row, int column, int position) override {
        if (column != FunctionSequenceGrid::function_column) return grid_.choose_list_entry(row, column, position);
        const std::vector<int> codes = offered_codes(row);
        // The position indexes offered_codes computed now; e.g. with codes {0, 5, 9}, position 2
        // stores function 9, and position 3 stores nothing.
        if (position < 0 || position >= static_cast<int>(codes.size())) return false;
        return grid_.choose_function(row, codes[static_cast<std::size_t>(position)]);
    }
    bool toggle(int row, int column) override {
        // Only the switch column toggles; any other column reports nothing changed.
        return column == FunctionSequenceGrid::switch_column && grid_.toggle_switch_at(row);
    }

    FunctionSequenceGrid& grid() { return grid_; }

private:
    // The functions the picker of a sequence step offers (never 130..137), and
    // the step's own code so that the list can show it even when it is no longer offered.
    std::vector<int> offered_codes(int row) const {
        // Picker options are derived from the whole project on each call, so the list follows the
        // project's current state.
        const PickerOptions options = derive_state(project_).picker;
        const auto own = grid_.function_of_row(row);
        std::vector<int> codes;
        // A code is listed when sequences allow it and its picker button is enabled for the
        // sequence slot, or when it is the step's own code; an own code above max_function_code is
        // appended last so position() still finds it.
        for (int code = 0; code <= max_function_code; ++code)
            if ((allowed_in_function_sequence(code) &&
                 picker_button_enabled(code, FunctionSequenceGrid::function_picker_slot, options)) ||
                (own && *own == code))
                codes.push_back(code);
        if (own && *own > max_function_code) codes.push_back(*own);
        return codes;
    }

    Project& project_;
    const TextTable& texts_;
    FunctionSequenceGrid grid_;
};

}  // namespace

FunctionSequenceEditor::FunctionSequenceEditor(ProjectDocument& document, const TextTable& texts,
                                               SequenceServices services, QMenu* menu, QWidget* parent)
    : StepSequenceEditor(document, texts, std::move(services), menu, QStringLiteral("page_f_seq"), parent) {
    build(build_side(), QStringLiteral("xts_f_seq"), QStringLiteral("tab_f_seq"));
    frame_->setObjectName(QStringLiteral("fra_funktionssequenz"));
    // The grid view calls this for a function cell; its column argument is unused.
    grid_->choose_function = [this](int grid_row, int) { choose_function_at(grid_row); };
    show_sequence(1);
}

void FunctionSequenceEditor::choose_function_at(int grid_row) {
    auto& access = static_cast<FunctionGridAccess&>(grid_->grid_model()->access());
    const std::optional<int> code = access.grid().function_of_row(grid_row);
    // Rows with no function code open no picker.
    if (!code) return;
    FunctionPickerDialog& picker = FunctionPickerDialog::shared(window());
    const std::optional<int> chosen =
        picker.choose(std::as_const(document_).project(), FunctionSequenceGrid::function_picker_slot, *code, texts_);
    // Cancelling, or picking the function already stored, changes nothing and marks no edit.
    if (!chosen || *chosen == *code) return;
    if (!access.grid().choose_function(grid_row, *chosen)) return;
    user_edited();
    refresh();
}

QWidget* FunctionSequenceEditor::build_side() {
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* group = new QButtonGroup(side);
    for (int m = 0; m < function_sequence_mode_count; ++m) {
        auto* button = new QRadioButton(QString::fromUtf8(mode_captions[m]), side);
        button->setObjectName(QStringLiteral("opt_f_sequenz_%1").arg(m));
        // Button id equals the mode number, so idClicked passes the mode straight to mode_chosen.
        group->addButton(button, m);
        layout->addWidget(button);
        modes_[static_cast<std::size_t>(m)] = button;
    }
    connect(group, &QButtonGroup::idClicked, this, &FunctionSequenceEditor::mode_chosen);
    layout->addSpacing(6);
    return side;
}

void FunctionSequenceEditor::mode_chosen(int mode) {
    const FunctionSequenceBlock block = function_sequence(document_.project(), current_);
    // Clicking the mode already set, or a refusal by set_mode, leaves the project unmarked.
    if (block.mode_byte() == mode) return;
    if (!set_mode(block, mode)) return;
    user_edited();
    refresh();
}

QString FunctionSequenceEditor::extension() const { return QString::fromLatin1(function_sequence_extension); }

SequenceFields FunctionSequenceEditor::stored_fields() const {
    return function_sequence(std::as_const(document_).project(), current_).fields();
}

bool FunctionSequenceEditor::apply_field(StepField which, int value) {
    const FunctionSequenceBlock block = function_sequence(document_.project(), current_);
    switch (which) {
        case StepField::steps: return set_step_count(block, value);
        // Only the step count can be refused; loop start and end always report success.
        case StepField::loop_start: set_loop_start(block, value); return true;
        case StepField::loop_end: set_loop_end(block, value); return true;
    }
    return false;
}

std::unique_ptr<GridAccess> FunctionSequenceEditor::make_access() {
    return std::make_unique<FunctionGridAccess>(document_.project(), current_, captions_, texts_);
}

bool FunctionSequenceEditor::delete_step_at(int grid_row) {
    return static_cast<FunctionGridAccess&>(grid_->grid_model()->access()).grid().delete_step_at(grid_row);
}

bool FunctionSequenceEditor::insert_step_at(int grid_row) {
    return static_cast<FunctionGridAccess&>(grid_->grid_model()->access()).grid().insert_step_at(grid_row);
}

SequenceFileResult FunctionSequenceEditor::export_file(const std::string& path) {
    return export_function_sequence(path, function_sequence(std::as_const(document_).project(), current_));
}

SequenceFileResult FunctionSequenceEditor::import_file(const std::string& path) {
    return import_function_sequence(path, function_sequence(document_.project(), current_));
}

void FunctionSequenceEditor::refresh_side() {
    const FunctionSequenceView block = function_sequence(std::as_const(document_).project(), current_);
    const int mode = static_cast<int>(block.mode());
    for (int m = 0; m < function_sequence_mode_count; ++m) {
        const QSignalBlocker block_signals(modes_[static_cast<std::size_t>(m)]);
        // Exactly the button whose index equals the stored mode is checked, with its signals
        // blocked; a mode outside 0..3 leaves none checked.
        modes_[static_cast<std::size_t>(m)]->setChecked(m == mode);
    }
    // The step fields are enabled only when plays_loop is true for the stored mode.
    set_fields_enabled(plays_loop(block.mode()));
}

void FunctionSequenceEditor::retranslate_side() {
    for (int m = 0; m < function_sequence_mode_count; ++m) {
        const int id = mode_text_ids[m];
        // An empty language text keeps the caption already shown.
        if (id != 0 && !texts_[id].empty()) modes_[static_cast<std::size_t>(m)]->setText(qs(texts_[id]));
    }
}

}  // namespace orbelle::gui
