#pragma once
// The text table the function selectors, the picker and the curves caption
// themselves from. The main window registers its table once and announces
// every language load, so these widgets need no table passed through each page.
#include <QObject>
#include <QString>

#include <string_view>

#include "core/lang/text_table.h"

namespace orbelle::gui {

class WidgetTexts : public QObject {
    Q_OBJECT
public:
    static WidgetTexts& instance();

    // The registered table; until one is registered, the German language file
    // beside the program (or nothing, when there is none).
    const TextTable& table() const;
    // Registers the program's table (it must outlive the widgets); nullptr forgets it.
    void set_table(const TextTable* table);
    // Tells every widget to caption itself anew (after a language load).
    void announce_change() { Q_EMIT changed(); }
    // The decimal separator of the language shown (set before a language load is announced).
    char decimal_separator() const { return decimal_separator_; }
    void set_decimal_separator(char separator) { decimal_separator_ = separator; }

Q_SIGNALS:
    void changed();

private:
    WidgetTexts() = default;
    const TextTable* table_ = nullptr;
    char decimal_separator_ = ',';
};

// Shorthand for WidgetTexts::instance().table().
const TextTable& widget_texts();

// A value text with the shown language's decimal separator (shown_decimal_text).
QString shown_number(std::string_view text);

}  // namespace orbelle::gui
