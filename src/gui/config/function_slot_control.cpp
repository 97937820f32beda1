#include "gui/config/function_slot_control.h"

#include <QPushButton>

#include "core/model/function_codes.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

QWidget* make_function_slot_control(ProjectDocument& document, int slot, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("uctr_funktion_%1").arg(slot));
    button->setMinimumWidth(150);
    auto show = [button, &document, slot] {
        const int code = document.project().functions[static_cast<std::size_t>(slot)].code;
        button->setText(code == 0 ? QStringLiteral("-") : QString::number(code));
    };
    QObject::connect(&document, &ProjectDocument::changed, button, show);
    QObject::connect(&document, &ProjectDocument::replaced, button, show);
    show();
    return button;
}

}  // namespace orbelle::gui
