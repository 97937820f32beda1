#pragma once
// Reading and writing the small tab-separated sequence files ("a_seq", "f_seq",
// "s_seq"): Windows-1252 text, each field followed by a tab, the first line
// ended by CR LF and the others by CR alone. Readers accept any of CR LF, CR
// and LF and treat the contents as untrusted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lang/text_lookup.h"

namespace orbelle::sequence_file {

// Message texts from the text table, "%1", "%2" ... replaced by the arguments.
class Words {
public:
    explicit Words(const TextLookup& text) : text_(text) {}
    std::string operator()(int id, std::initializer_list<std::string> args = {}) const;
    const std::string& text(int id) const { return text_(id); }

private:
    const TextLookup& text_;
};

// Text ids of the messages.
namespace text {
inline constexpr int duration = 1025, level = 1026, position = 1027, time = 1028;
inline constexpr int empty = 1039, binary = 1040, cannot_read = 1041, cannot_write = 1042, line = 1043,
                     expected_numbers = 1044, no_whole_number = 1045, outside = 1046, step_lines = 1047,
                     value_for = 1048, too_large = 1049;
inline constexpr int starts_function_sequence = 1077, header_empty = 1078, header_names_no_output = 1079,
                     output_twice = 1080, expected_values = 1081, no_duration = 1082, no_level = 1083,
                     no_header = 1084, expected_texts = 1085, no_position = 1086, no_time = 1087,
                     servo_step_lines = 1088;
inline constexpr int number_of_steps = 1089, loop_start = 1090, loop_end = 1091, mode = 1092, function = 1093,
                     switch_ = 1094, duration_code = 1095, once = 1096, extended_travel = 1097,
                     sound_on_movement = 1098;
}  // namespace text

// Sequence files are a few kilobytes; anything far larger is no sequence file.
inline constexpr std::size_t max_file_size = 256 * 1024;

inline constexpr char first_line_end[] = "\r\n";
inline constexpr char line_end[] = "\r";

// Fields each followed by a tab.
std::string tabbed(const std::vector<std::string>& fields);

// Why the bytes are no text file (empty, or control characters other than tab,
// CR and LF), or nullopt.
std::optional<std::string> not_text_reason(std::string_view bytes, const Words& w);

// Lines split at CR LF, CR or LF; empty lines at the end are dropped.
std::vector<std::string> split_lines(std::string_view text);

// Fields split at tabs; the empty field after the tab that ends the last field
// is dropped, so "1\t2\t" and "1\t2" both give two fields.
std::vector<std::string> split_fields(std::string_view line);

// A whole number of at most six digits, blanks around it allowed; nullopt for
// anything else ("", "-1", "1,5", "12a").
std::optional<int> whole_number(std::string_view text);

// A decimal number ("0,5", "10.00", "36") followed, after optional blanks, by
// one of the units or by none; blanks around it allowed.
bool is_decimal_text(std::string_view text, const std::vector<std::string_view>& units);

// Reads a file with the size bound; nullopt and error set when it cannot be read.
std::optional<std::string> read(const std::string& path, std::string& error, const Words& w);

// Replaces the file atomically; the message on failure, or nullopt.
std::optional<std::string> write(const std::string& path, std::string_view bytes, const Words& w);

// A field of the file (Windows-1252) quoted for a message, shortened when long.
std::string quoted(std::string_view field);

// "Line 3: " for messages.
std::string line_prefix(std::size_t line_index, const Words& w);

// The message when the step lines of a file do not match the step count its
// first line gives; nullopt when they match.
std::optional<std::string> step_count_mismatch(std::size_t step_lines, int steps, const Words& w);

}  // namespace orbelle::sequence_file
