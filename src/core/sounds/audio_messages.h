#pragma once
// The texts the window and orbelle-cli show about imports and loudness.
#include <string>

#include "core/lang/text_lookup.h"
#include "core/sounds/audio_import.h"

namespace orbelle {

// Why an import or a measurement failed, with the library's own words in
// brackets when it gave any.
std::string audio_error_text(AudioImportError error, const std::string& detail, const TextLookup& text);

// "Level lowered by 3,2 dB: the mix-down would clip otherwise."
std::string level_lowered_text(double lowered_db, char decimal_separator, const TextLookup& text);

}  // namespace orbelle
