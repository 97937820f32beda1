#pragma once
// The delivered language files as text tables, each read once per test program.
#include <string>

#include "core/lang/text_table.h"

// A namespace of its own: the core and window tests name different `test` namespaces.
namespace orbelle::delivered {

inline TextTable read_texts(const char* file) {
    TextTable table;
    table.apply_file(std::string(ORBELLE_LANG_DIR "/") + file);
    return table;
}

inline const TextTable& german() {
    static const TextTable table = read_texts("Deutsch.lang");
    return table;
}

inline const TextTable& english() {
    static const TextTable table = read_texts("English.lang");
    return table;
}

}  // namespace orbelle::delivered
