#pragma once
// The function picker ("Funktionsauswahl"): one option button per function code
// 0..138 in six frames, "OK" and "Cancel". Opened for one function slot, it
// enables only the codes that slot may hold in the current configuration; OK,
// Enter or a double-click on a button closes it with the chosen code, the
// arrow keys move the choice, Esc and Cancel close it without a change.
#include <QDialog>
#include <array>
#include <optional>

#include "core/model/function_codes.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace orbelle {
struct Project;
class TextTable;
}  // namespace orbelle

namespace orbelle::gui {

class FunctionPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit FunctionPickerDialog(QWidget* parent = nullptr);

    // The one picker of a window: created on first use, hidden when closed and
    // kept with its state, as a dialog that stays loaded.
    static FunctionPickerDialog& shared(QWidget* window);

    // Captions every button from the text table and the project's names, enables
    // the buttons for `slot` and selects the button of `current_code` (none for a
    // code without button).
    void prepare(const Project& project, int slot, int current_code, const TextTable& texts);

    // Opens modally, centred over the window; the chosen code, or nullopt when the
    // picker was closed without OK or a double-click.
    std::optional<int> choose(const Project& project, int slot, int current_code, const TextTable& texts);

    // The selected button's code; nullopt while none is selected.
    std::optional<int> selected_code() const;

    QRadioButton* button(int code) const;
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }

    // Accepts with this code as if its button had been double-clicked.
    void pick(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void select(int code);
    void paint_selection();
    void shorten_captions();
    void retranslate(const TextTable& texts);
    // The enabled button nearest to `code`'s in the direction of an arrow key.
    std::optional<int> neighbour(int code, int key) const;

    std::array<QRadioButton*, max_function_code + 1> buttons_{};
    std::array<QString, max_function_code + 1> full_names_{};
    std::array<QGroupBox*, 6> frames_{};
    QButtonGroup* group_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::optional<int> selected_;
};

}  // namespace orbelle::gui

namespace orbelle {
using gui::FunctionPickerDialog;
}
