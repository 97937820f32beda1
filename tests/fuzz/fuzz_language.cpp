// A language file of any content: applied on top of the table, as a further
// language beside the program is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/lang/text_table.h"
#include "core/text/cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbelle;
    TextTable table;
    table.apply(cp1252_to_utf8(std::string_view(reinterpret_cast<const char*>(data), size)));
    std::size_t total = 0;
    for (int id = -1; id <= TextTable::size; ++id) total += table[id].size();
    return total == static_cast<std::size_t>(-1);
}
