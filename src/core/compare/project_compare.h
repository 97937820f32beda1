#pragma once
// Every value of a project named as the user sees it: the page it sits on, its
// caption, its text. Comparing two projects walks this one catalog, so the
// command line, the compare window, the undo step names and the changed-from-
// default marks all name a value the same way.
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/model/project.h"

namespace orbelle {

// Where a value is shown. Main tabs: 0 driving sound .. 5 configuration, 6 notes;
// `config_page` is the configuration page (0 general .. 11 TWB-3) or -1.
struct ValuePlace {
    int main_tab = 5;
    int config_page = -1;
    // Object name of the control that shows the value (e.g. "txt_cv047",
    // "chk_cv001_3", "cmb_ausgang_2"); empty where no single control shows it.
    std::string control;
};

struct ValueDifference {
    std::string key;      // stable name of the value, e.g. "field 47", "output 3 function"
    std::string page;     // page caption, e.g. "Ausgänge"
    std::string caption;  // caption of the value, e.g. "Ausgang 3 Funktion"
    std::string left;     // value in the first project as shown
    std::string right;    // value in the second project
    ValuePlace place;
    bool decimal = false;  // a number, duration or length: shown with the language's separator
};

// Every value that differs between `a` and `b`, in page order. Empty when the
// projects are equal. Texts come from `text` (German captions where it has none).
std::vector<ValueDifference> compare_projects(const Project& a, const Project& b, const TextLookup& text);

// The decimal values among `differences` with `separator` (shown_decimal_text):
// files keep their own separator, what the user reads follows the language.
void show_decimals(std::vector<ValueDifference>& differences, char separator);

// A short name for the change from `before` to `after`: the caption of the
// first changed value, with "and n more" when several changed; empty when equal.
std::string change_name(const std::vector<ValueDifference>& differences, const TextLookup& text);

// Replaces %1, %2, ... in `pattern` with `args`.
std::string fill_text(std::string pattern, const std::vector<std::string>& args);

}  // namespace orbelle
