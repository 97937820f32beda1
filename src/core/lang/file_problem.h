#pragma once
// Why a file cannot be read or written, in the user's words from the text
// table (not found, no permission, is a folder, disk full ...), so that a
// message names the real cause and not only an error number.
#include <cstdint>
#include <string>

#include "core/lang/text_lookup.h"

namespace orbelle {

// Text id of the cause for a system error value (errno).
int file_problem_text_id(int system_error);

// Why the file at `path` cannot be read, judged from the file system without
// opening anything but a regular file: not found, is a folder, not a regular
// file (a pipe, a device), larger than `size_limit` (when not 0), no
// permission; "read error" when none of these holds.
std::string read_problem(const std::string& path, const TextLookup& text, std::uintmax_t size_limit = 0);

// Text id of "no space left on the card", for a card file that could not be written.
int card_full_text_id();

// The system error (errno) whose text a file helper's message names; 0 for none.
int system_error_in(const std::string& description);

// Why a file cannot be written to `path`: folder not found, is a folder, no
// permission, read-only; `system_error` (errno) decides when it is known.
std::string write_problem(const std::string& path, int system_error, const TextLookup& text);

}  // namespace orbelle
