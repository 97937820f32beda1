#pragma once
// The page "Funktionssequenz": eight function sequences with their mode, the
// step fields and the grid of functions, switches and durations.
#include <array>

#include "gui/sequences/step_sequence_editor.h"

class QRadioButton;

namespace orbelle::gui {

class FunctionSequenceEditor : public StepSequenceEditor {
    Q_OBJECT
public:
    FunctionSequenceEditor(ProjectDocument& document, const TextTable& texts, SequenceServices services,
                           QMenu* menu = nullptr, QWidget* parent = nullptr);

    // Option button of mode 0..3 ("Einmal" .. "Schleife/Sofortstopp").
    QRadioButton* mode_button(int mode) const { return modes_.at(static_cast<std::size_t>(mode)); }

    // A click on a step's function cell: the function picker for the step
    // (which never offers starting a function sequence); the choice is stored at once.
    void choose_function_at(int grid_row);

protected:
    SequenceFields stored_fields() const override;
    bool apply_field(StepField which, int value) override;
    int step_count_field_number() const override { return 353; }
    std::unique_ptr<GridAccess> make_access() override;
    bool delete_step_at(int grid_row) override;
    bool insert_step_at(int grid_row) override;
    SequenceFileResult export_file(const std::string& path) override;
    SequenceFileResult import_file(const std::string& path) override;
    int frame_text_id() const override { return 629; }
    int filter_text_id() const override { return 628; }
    QString extension() const override;
    void refresh_side() override;
    void retranslate_side() override;
    int export_index() const override { return 3; }

private:
    QWidget* build_side();
    void mode_chosen(int mode);

    std::array<QRadioButton*, 4> modes_{};
};

}  // namespace orbelle::gui
