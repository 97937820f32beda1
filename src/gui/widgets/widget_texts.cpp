#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

WidgetTexts& WidgetTexts::instance() {
    static WidgetTexts texts;
    return texts;
}

const TextTable& WidgetTexts::table() const {
    static const TextTable empty;
    return table_ != nullptr ? *table_ : empty;
}

void WidgetTexts::set_table(const TextTable* table) {
    table_ = table;
    Q_EMIT changed();
}

const TextTable& widget_texts() { return WidgetTexts::instance().table(); }

}  // namespace orbelle::gui
