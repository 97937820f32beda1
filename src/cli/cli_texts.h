#pragma once
// The text table orbelle-cli speaks: the language file beside the program,
// chosen from the locale (German for de_*, English otherwise) unless a
// language was chosen explicitly before the first text is used.
#include <string>
#include <string_view>
#include <vector>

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

// Takes the global option "--language NAME" (or "--language=NAME") out of
// args, wherever it stands, and chooses that language. Returns an error text
// for a missing name or a language without a file; empty when all is well.
std::string take_language_option(std::vector<std::string>& args);

// The translated help line of a verb; `fallback` (the verb table's plain
// text) for verbs that have no text id.
std::string verb_help(std::string_view verb, const char* fallback);

// The decimal separator of the language spoken (a comma in German, else a point)
// and a value text shown with it (shown_decimal_text).
char shown_separator();
std::string shown(std::string_view value);

// "orbelle-cli: " + message, on stderr.
void print_error(const std::string& message);

// "unknown option 'OPT'" and "OPT needs a value" in the language spoken.
std::string unknown_option(const std::string& option);
std::string needs_value(const std::string& option);

// A usage error: the message (when given), then "usage: orbelle-cli " + synopsis; returns 2.
int usage_error(const std::string& synopsis, const std::string& message = {});

}  // namespace orbelle::cli
