#pragma once
// A read-only view of the text table for code that only needs to look texts up,
// so it can be fed the real table or a handful of texts in a test.
#include <functional>
#include <string>

#include "core/lang/text_table.h"

namespace orbelle {

// Text of an id; must return an empty text for ids it does not know.
using TextLookup = std::function<const std::string&(int)>;

// The lookup of a text table; the table must outlive the lookup.
inline TextLookup text_lookup(const TextTable& table) {
    return [&table](int id) -> const std::string& { return table[id]; };
}

}  // namespace orbelle
