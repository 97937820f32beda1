#pragma once
// The first line that output and function sequence files share: number of
// steps, loop start and loop end (and, for function sequences, more numbers).
#include <optional>
#include <string>
#include <vector>

#include "core/sequences/sequence_layout.h"

namespace orbelle::sequence_file {

// The whole numbers of a line that must hold exactly `names.size()` of them;
// the message when it does not. `names` say what each number is, for messages.
std::optional<std::string> read_numbers(const std::string& line, std::size_t line_index,
                                        const std::vector<const char*>& names, std::vector<int>& numbers);

// Checks N (1..36), loop start (1..N) and loop end (start..N) read from line 1.
std::optional<std::string> check_fields(const SequenceFields& fields);

// "must lie within 1 - 36", the way messages give a range.
std::string outside(const std::string& what, int value, int low, int high);

}  // namespace orbelle::sequence_file
