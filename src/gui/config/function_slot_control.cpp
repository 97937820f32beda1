/*
 * Wraps the FunctionSelector of one document slot, at least 150 pixels wide, behind a plain
 * QWidget pointer.
 */
#include "gui/config/function_slot_control.h"

#include "gui/widgets/function_selector.h"

namespace orbelle::gui {

QWidget* make_function_slot_control(ProjectDocument& document, int slot, QWidget* parent) {
    auto* selector = new FunctionSelector(document, slot, parent);
    selector->setMinimumWidth(150);
    return selector;
}

}  // namespace orbelle::gui
