/*
 * A push button shows a remote function code with its name for the current project and lets the
 * user pick another code in the shared picker dialog. Codes that remote_function_allowed rejects
 * are ignored, both when set and when chosen.
 */
#include "gui/cable/remote_function_button.h"

#include "core/cable/remote_functions.h"
#include "core/model/derived_state.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/widgets/function_names.h"
#include "gui/widgets/function_picker_dialog.h"

namespace orbelle::gui {

RemoteFunctionButton::RemoteFunctionButton(MainWindow& window, int code, QWidget* parent)
    : QPushButton(parent), window_(window) {
    setStyleSheet(QStringLiteral("text-align: left; padding: 2px 6px;"));
    set_code(code);
    connect(this, &QPushButton::clicked, this, &RemoteFunctionButton::choose);
}

void RemoteFunctionButton::set_code(int code) {
    const Project& project = window_.document().project();
    // A rejected code leaves the previous code and text unchanged.
    if (!cable::remote_function_allowed(code, derive_state(project).picker)) return;
    code_ = code;
    const FunctionNameSources names = function_name_sources(project, window_.texts());
    const QString name = qs(funktion_2_cmb(code, names));
    setText(QString::number(code) + QStringLiteral(" ") + name);
    setToolTip(name);
}

void RemoteFunctionButton::choose() {
    FunctionPickerDialog& picker = FunctionPickerDialog::shared(window());
    const std::optional<int> chosen =
        picker.choose(window_.document().project(), cable::remote_picker_slot, code_, window_.texts());
    // Checked again against the project as it is now; a cancelled or disallowed choice changes
    // nothing and emits nothing.
    if (!chosen || !cable::remote_function_allowed(*chosen, derive_state(window_.document().project()).picker)) return;
    set_code(*chosen);
    Q_EMIT code_chosen(code_);
}

}  // namespace orbelle::gui
