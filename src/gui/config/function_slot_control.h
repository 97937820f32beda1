#pragma once
// Where the pages get the function-selection control of a slot from.
#include <QWidget>

namespace orbelle::gui {

class ProjectDocument;

QWidget* make_function_slot_control(ProjectDocument& document, int slot, QWidget* parent);

}  // namespace orbelle::gui
