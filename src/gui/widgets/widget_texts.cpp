#include "gui/widgets/widget_texts.h"

#include <QCoreApplication>

#include "core/text/numbers.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

WidgetTexts& WidgetTexts::instance() {
    static WidgetTexts texts;
    return texts;
}

const TextTable& WidgetTexts::table() const {
    if (table_ != nullptr) return *table_;
    // Until the window registers its table, the program's default language file
    // beside the program gives the names (none at all would show bare numbers).
    static const TextTable fallback = [] {
        TextTable t;
        if (QCoreApplication::instance() != nullptr)
            t.apply_file(ss(QCoreApplication::applicationDirPath() + QStringLiteral("/Deutsch.lang")));
        return t;
    }();
    return fallback;
}

void WidgetTexts::set_table(const TextTable* table) {
    table_ = table;
    Q_EMIT changed();
}

const TextTable& widget_texts() { return WidgetTexts::instance().table(); }

QString shown_number(std::string_view text) {
    return qs(shown_decimal_text(text, WidgetTexts::instance().decimal_separator()));
}

}  // namespace orbelle::gui
