#pragma once
// The page "Ausgangs-Sequenz": eight output sequences, the outputs that take
// part, immediate stop, the step fields and the grid of durations and levels.
#include <array>

#include "gui/sequences/step_sequence_editor.h"

class QCheckBox;
class QLabel;

namespace orbelle::gui {

class OutputSequenceEditor : public StepSequenceEditor {
    Q_OBJECT
public:
    // `menu`: the window's "Ausgangs-Sequenz" menu, or null for a menu of its own.
    OutputSequenceEditor(ProjectDocument& document, const TextTable& texts, SequenceServices services,
                         QMenu* menu = nullptr, QWidget* parent = nullptr);

    QCheckBox* output_box(int output) const { return outputs_.at(static_cast<std::size_t>(output - 1)); }
    QCheckBox* immediate_stop_box() const { return immediate_stop_; }

    // "Diesen Ausgang zu einem anderen Ausgang kopieren" on the current column:
    // asks for the target output (text 436).
    bool copy_output();

protected:
    SequenceFields stored_fields() const override;
    bool apply_field(StepField which, int value) override;
    int step_count_field_number() const override { return 350; }
    std::unique_ptr<GridAccess> make_access() override;
    bool delete_step_at(int grid_row) override;
    bool insert_step_at(int grid_row) override;
    SequenceFileResult export_file(const std::string& path) override;
    SequenceFileResult import_file(const std::string& path) override;
    int frame_text_id() const override { return 425; }
    int filter_text_id() const override { return 280; }
    QString extension() const override;
    void refresh_side() override;
    void retranslate_side() override;
    void menu_command(int index) override;
    int export_index() const override { return 5; }

private:
    QWidget* build_side();

    QLabel* outputs_label_ = nullptr;
    std::array<QCheckBox*, 22> outputs_{};
    QCheckBox* immediate_stop_ = nullptr;
};

}  // namespace orbelle::gui
