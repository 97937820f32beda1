#include "core/sequences/sequence_file_fields.h"

#include "core/sequences/sequence_file_text.h"

namespace orbelle::sequence_file {

std::optional<std::string> read_numbers(const std::string& line, std::size_t line_index,
                                        const std::vector<const char*>& names, std::vector<int>& numbers) {
    const std::vector<std::string> fields = split_fields(line);
    if (fields.size() != names.size()) {
        std::string list;
        for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : ", ") + std::string(names[i]);
        return line_prefix(line_index) + "expected " + std::to_string(names.size()) +
               " numbers separated by tabs (" + list + "), found " + std::to_string(fields.size()) + " fields.";
    }
    numbers.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto value = whole_number(fields[i]);
        if (!value) return line_prefix(line_index) + "the " + names[i] + " " + quoted(fields[i]) + " is no whole number.";
        numbers.push_back(*value);
    }
    return std::nullopt;
}

std::string outside(const std::string& what, int value, int low, int high) {
    return what + " " + std::to_string(value) + " lies outside " + std::to_string(low) + " - " +
           std::to_string(high) + ".";
}

std::optional<std::string> check_fields(const SequenceFields& f) {
    const std::string prefix = line_prefix(0);
    if (f.steps < 1 || f.steps > max_sequence_steps)
        return prefix + outside("the number of steps", f.steps, 1, max_sequence_steps);
    if (f.loop_start < 1 || f.loop_start > f.steps) return prefix + outside("the loop start", f.loop_start, 1, f.steps);
    if (f.loop_end < f.loop_start || f.loop_end > f.steps)
        return prefix + outside("the loop end", f.loop_end, f.loop_start, f.steps);
    return std::nullopt;
}

}  // namespace orbelle::sequence_file
