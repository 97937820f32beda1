#pragma once
// Conversion between the Windows-1252 ("ANSI") bytes of the module's files and
// the UTF-8 text the program works with. Convert at the file edge only.
#include <string>
#include <string_view>

namespace orbelle {

// Every byte maps to a character; the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number so
// that a round trip keeps them.
std::string cp1252_to_utf8(std::string_view bytes);

// Characters with no Windows-1252 byte become '?'. Malformed UTF-8 sequences
// are taken byte by byte as Windows-1252, so text that was never UTF-8 survives.
std::string utf8_to_cp1252(std::string_view text);

}  // namespace orbelle
