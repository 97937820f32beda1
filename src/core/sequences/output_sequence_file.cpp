// Export and import of one output sequence (".a_seq").
#include <algorithm>

#include "core/sequences/duration_codes.h"
#include "core/sequences/sequence_file_fields.h"
#include "core/sequences/sequence_file_text.h"
#include "core/sequences/sequence_files.h"
#include "core/text/cp1252.h"

namespace orbelle {
namespace {

using namespace sequence_file;

// Durations use the output-sequence scale both when parsed and when written.
constexpr auto scale = DurationScale::output_sequence;
constexpr std::size_t header_line = 1;
constexpr std::size_t first_step_line = 2;

// The whole file is parsed into this before anything is stored, so a file rejected partway leaves
// the block untouched.
struct OutputSequenceFile {
    SequenceFields fields;
    std::vector<int> outputs;  // in the file's column order
    std::vector<int> durations;
    std::vector<std::vector<int>> levels;  // [step][column]
};

// The output a header names by its last two characters ("Ausgang 12" -> 12).
std::optional<int> output_of_header(const std::string& header) {
    // Only the last two characters are read ("Ausgang 12" gives 12). A header shorter than two
    // characters is read whole, and numbers outside 1..22 give no output.
    const auto number = whole_number(header.size() < 2 ? header : header.substr(header.size() - 2));
    if (!number || *number < 1 || *number > output_count) return std::nullopt;
    return number;
}

std::optional<std::string> read_header(const std::string& line, OutputSequenceFile& file, const Words& w) {
    const std::vector<std::string> headers = split_fields(line);
    if (headers.empty()) return line_prefix(header_line, w) + w(text::header_empty);
    // Index 0 is the duration column and is not checked. Each other header must name a distinct
    // output, and a repeated one is refused with its number.
    for (std::size_t i = 1; i < headers.size(); ++i) {
        const auto output = output_of_header(headers[i]);
        if (!output) return line_prefix(header_line, w) + w(text::header_names_no_output, {quoted(headers[i])});
        if (std::find(file.outputs.begin(), file.outputs.end(), *output) != file.outputs.end())
            return line_prefix(header_line, w) + w(text::output_twice, {std::to_string(*output)});
        file.outputs.push_back(*output);
    }
    return std::nullopt;
}

std::optional<std::string> read_step(const std::string& line, std::size_t line_index, OutputSequenceFile& file,
                                     const Words& w) {
    const std::vector<std::string> fields = split_fields(line);
    const std::size_t expected = 1 + file.outputs.size();
    const std::string prefix = line_prefix(line_index, w);
    // With outputs 3 and 7 in the header, each step line needs 3 fields: a duration and two
    // levels.
    if (fields.size() != expected)
        return prefix + w(text::expected_values, {std::to_string(expected), std::to_string(fields.size())});
    // The duration must read as a decimal number with s or ms allowed as its unit. A readable
    // duration with no code is reported with the shortest and longest allowed durations.
    if (!is_decimal_text(fields[0], {"s", "ms"})) return prefix + w(text::no_duration, {quoted(fields[0])});
    const auto duration = duration_code_of_text(scale, fields[0]);
    if (!duration)
        return prefix + outside(w(text::duration), quoted(fields[0]), duration_text(scale, min_duration_code),
                                duration_text(scale, max_duration_code), w);
    file.durations.push_back(*duration);
    std::vector<int> levels;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (!is_decimal_text(fields[i], {"%"})) return prefix + w(text::no_level, {quoted(fields[i])});
        const auto level = level_code_of_text(fields[i]);
        // A level with no code is reported with the bounds 0% and 100%.
        if (!level) return prefix + outside(w(text::level), quoted(fields[i]), "0%", "100%", w);
        levels.push_back(*level);
    }
    file.levels.push_back(std::move(levels));
    return std::nullopt;
}

std::optional<std::string> read_file(std::string_view bytes, OutputSequenceFile& file, const Words& w) {
    if (auto why = not_text_reason(bytes, w)) return why;
    const std::vector<std::string> lines = split_lines(bytes);
    if (lines.empty()) return w(text::empty);
    std::vector<int> numbers;
    if (auto why = read_numbers(lines[0], 0, {text::number_of_steps, text::loop_start, text::loop_end}, numbers, w))
        return why;
    file.fields = {numbers[0], numbers[1], numbers[2]};
    if (auto why = check_fields(file.fields, w)) return why;
    if (lines.size() <= header_line) return w(text::no_header);
    if (auto why = read_header(lines[header_line], file, w)) return why;
    // The count of step lines is compared with the stored step count before any step is read.
    // store relies on this when it indexes durations and levels by step.
    if (auto why = step_count_mismatch(lines.size() - first_step_line, file.fields.steps, w)) return why;
    for (std::size_t i = first_step_line; i < lines.size(); ++i)
        if (auto why = read_step(lines[i], i, file, w)) return why;
    return std::nullopt;
}

void store(const OutputSequenceFile& file, OutputSequenceBlock block) {
    // The fields are stored as read, after check_fields accepted them, without normalising.
    block.set_fields(file.fields);
    // Every output is unticked first so that only the file's columns take part. Levels and
    // durations beyond the file's steps, and those of unlisted outputs, keep their bytes.
    for (int o = 1; o <= output_count; ++o) block.set_takes_part(o, false);
    for (const int o : file.outputs) block.set_takes_part(o, true);
    for (int s = 1; s <= file.fields.steps; ++s) {
        const auto step = static_cast<std::size_t>(s - 1);
        block.set_duration_code(s, file.durations[step]);
        for (std::size_t column = 0; column < file.outputs.size(); ++column)
            block.set_level(file.outputs[column], s, file.levels[step][column]);
    }
}

}  // namespace

std::string output_sequence_file_bytes(OutputSequenceView block, const SequenceCaptions& captions) {
    const SequenceFields f = normalised(block.fields());
    const std::vector<int> outputs = block.taking_part_outputs();
    std::string text = tabbed({std::to_string(f.steps), std::to_string(f.loop_start), std::to_string(f.loop_end)}) +
                       first_line_end;
    std::vector<std::string> header{captions.duration};
    // Each header is the output caption, a space and the number, which output_of_header reads back
    // from its last two characters.
    for (const int o : outputs) header.push_back(captions.output + " " + std::to_string(o));
    text += tabbed(header) + line_end;
    for (int s = 1; s <= f.steps; ++s) {
        std::vector<std::string> row{duration_text(scale, block.duration_code(s))};
        for (const int o : outputs) row.push_back(level_text(block.level(o, s)));
        text += tabbed(row) + line_end;
    }
    // The text is built as UTF-8 and converted to code page 1252 as the last step.
    return utf8_to_cp1252(text);
}

SequenceFileResult apply_output_sequence_file(std::string_view bytes, OutputSequenceBlock block, const TextLookup& text) {
    OutputSequenceFile file;
    // A parse failure returns its message before store runs, so the block keeps its bytes.
    if (auto why = read_file(bytes, file, Words(text))) return SequenceFileResult::failure(*why);
    store(file, block);
    return SequenceFileResult::success();
}

SequenceFileResult export_output_sequence(const std::string& path, OutputSequenceView block,
                                          const SequenceCaptions& captions, const TextLookup& text) {
    if (auto why = write(path, output_sequence_file_bytes(block, captions), Words(text)))
        return SequenceFileResult::failure(*why);
    return SequenceFileResult::success();
}

SequenceFileResult import_output_sequence(const std::string& path, OutputSequenceBlock block, const TextLookup& text) {
    std::string error;
    const auto bytes = read(path, error, Words(text));
    // read reports its failure through error, which becomes the result's message.
    if (!bytes) return SequenceFileResult::failure(error);
    return apply_output_sequence_file(*bytes, block, text);
}

}  // namespace orbelle
