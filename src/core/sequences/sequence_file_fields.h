#pragma once
// The first line that output and function sequence files share: number of
// steps, loop start and loop end (and, for function sequences, more numbers).
#include <optional>
#include <string>
#include <vector>

#include "core/sequences/sequence_file_text.h"
#include "core/sequences/sequence_layout.h"

namespace orbelle::sequence_file {

// The whole numbers of a line that must hold exactly `names.size()` of them;
// the message when it does not. `names` (text ids) say what each number is, for messages.
std::optional<std::string> read_numbers(const std::string& line, std::size_t line_index, const std::vector<int>& names,
                                        std::vector<int>& numbers, const Words& w);

// Checks N (1..36), loop start (1..N) and loop end (start..N) read from line 1.
std::optional<std::string> check_fields(const SequenceFields& fields, const Words& w);

// "the loop end 3 lies outside 1 - 2", the way messages give a range.
std::string outside(const std::string& what, const std::string& value, const std::string& low,
                    const std::string& high, const Words& w);
std::string outside(const std::string& what, int value, int low, int high, const Words& w);

}  // namespace orbelle::sequence_file
