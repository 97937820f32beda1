#pragma once
// The text table orbelle-cli speaks: the language file beside the program,
// chosen from the locale (German for de_*, English otherwise) unless a
// language was chosen explicitly before the first text is used.
#include <string>

#include "core/lang/text_table.h"

namespace orbelle::cli {

// Chooses the language file (its stem, e.g. "English"); call before texts().
void choose_language(const std::string& language);

// "Deutsch" or "English" from LC_ALL, LC_MESSAGES and LANG, in that order.
std::string language_from_locale();

// The folder orbelle-cli was started from (where its language files lie).
std::string program_folder();

const TextTable& texts();

// Shorthand: text of an id.
inline const std::string& tx(int id) { return texts()[id]; }

}  // namespace orbelle::cli
