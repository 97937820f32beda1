/*
 * Reads and checks the numbers of a sequence file's first line and words the messages for bad
 * ones. read_numbers turns a tab-separated line into whole numbers. check_fields then checks
 * steps, loop start and loop end against each other. outside gives the range wording both use.
 */
#include "core/sequences/sequence_file_fields.h"

#include "core/sequences/sequence_file_text.h"

namespace orbelle::sequence_file {

std::optional<std::string> read_numbers(const std::string& line, std::size_t line_index, const std::vector<int>& names,
                                        std::vector<int>& numbers, const Words& w) {
    const std::vector<std::string> fields = split_fields(line);
    // A wrong field count is reported before any field is parsed. The message gives the expected
    // count, the names joined by ", ", and the count found. For example, three names and the line
    // "10\t1" give 3, the three names and 2.
    if (fields.size() != names.size()) {
        std::string list;
        for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : ", ") + w(names[i]);
        return line_prefix(line_index, w) + w(text::expected_numbers, {std::to_string(names.size()), list,
                                                                       std::to_string(fields.size())});
    }
    // numbers is cleared only once the count is right. If a later field is no whole number,
    // numbers keeps the values read before it.
    numbers.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = whole_number(fields[i]);
        if (!value) return line_prefix(line_index, w) + w(text::no_whole_number, {w(names[i]), quoted(fields[i])});
        numbers.push_back(*value);
    }
    return std::nullopt;
}

std::string outside(const std::string& what, const std::string& value, const std::string& low,
                    const std::string& high, const Words& w) {
    return w(text::outside, {what, value, low, high});
}

std::string outside(const std::string& what, int value, int low, int high, const Words& w) {
    return outside(what, std::to_string(value), std::to_string(low), std::to_string(high), w);
}

std::optional<std::string> check_fields(const SequenceFields& f, const Words& w) {
    // The prefix is always that of the first line (index 0), since these fields only come from
    // there.
    const std::string prefix = line_prefix(0, w);
    // The steps check comes first because the two loop checks use f.steps as their upper bound.
    if (f.steps < 1 || f.steps > max_sequence_steps)
        return prefix + outside(w(text::number_of_steps), f.steps, 1, max_sequence_steps, w);
    if (f.loop_start < 1 || f.loop_start > f.steps)
        return prefix + outside(w(text::loop_start), f.loop_start, 1, f.steps, w);
    // The loop start is already known to be valid here. For example, steps 10, start 4 and end 3
    // report end 3 outside 4..10.
    if (f.loop_end < f.loop_start || f.loop_end > f.steps)
        return prefix + outside(w(text::loop_end), f.loop_end, f.loop_start, f.steps, w);
    return std::nullopt;
}

}  // namespace orbelle::sequence_file
