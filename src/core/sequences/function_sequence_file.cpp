// Export and import of one function sequence (".f_seq").
#include "core/sequences/sequence_file_fields.h"
#include "core/sequences/sequence_file_text.h"
#include "core/sequences/sequence_files.h"
#include "core/sequences/duration_codes.h"

namespace orbelle {
namespace {

using namespace sequence_file;

constexpr std::size_t first_step_line = 1;

struct FunctionStep {
    int function;
    int switch_byte;
    int duration;
};

struct FunctionSequenceFile {
    SequenceFields fields;
    int mode = 0;
    std::vector<FunctionStep> steps;
};

std::optional<std::string> read_step(const std::string& line, std::size_t line_index, FunctionSequenceFile& file,
                                     const Words& w) {
    std::vector<int> n;
    // read_numbers fills n or returns this line's message. The checks below run in this order, so
    // a code above 255 is reported as out of range rather than as starting a function sequence.
    if (auto why = read_numbers(line, line_index, {text::function, text::switch_, text::duration_code}, n, w)) return why;
    const std::string prefix = line_prefix(line_index, w);
    if (n[0] > 255) return prefix + outside(w(text::function), n[0], 0, 255, w);
    if (!allowed_in_function_sequence(n[0])) return prefix + w(text::starts_function_sequence, {std::to_string(n[0])});
    if (n[1] > 1) return prefix + outside(w(text::switch_), n[1], 0, 1, w);
    if (n[2] < min_duration_code || n[2] > max_duration_code)
        return prefix + outside(w(text::duration_code), n[2], min_duration_code, max_duration_code, w);
    file.steps.push_back({n[0], n[1], n[2]});
    return std::nullopt;
}

// The whole text is checked before anything is stored: the header line, its fields and mode, that
// the number of step lines equals N, and then each step line. The first failing check returns its
// message.
std::optional<std::string> read_file(std::string_view bytes, FunctionSequenceFile& file, const Words& w) {
    if (auto why = not_text_reason(bytes, w)) return why;
    const std::vector<std::string> lines = split_lines(bytes);
    if (lines.empty()) return w(text::empty);
    std::vector<int> n;
    if (auto why = read_numbers(lines[0], 0, {text::number_of_steps, text::loop_start, text::loop_end, text::mode}, n, w))
        return why;
    file.fields = {n[0], n[1], n[2]};
    file.mode = n[3];
    if (auto why = check_fields(file.fields, w)) return why;
    if (file.mode >= function_sequence_mode_count)
        return line_prefix(0, w) + outside(w(text::mode), file.mode, 0, function_sequence_mode_count - 1, w);
    // lines.size() − 1 is the number of step lines, because the header takes the first line.
    if (auto why = step_count_mismatch(lines.size() - first_step_line, file.fields.steps, w)) return why;
    for (std::size_t i = first_step_line; i < lines.size(); ++i)
        if (auto why = read_step(lines[i], i, file, w)) return why;
    return std::nullopt;
}

void store(const FunctionSequenceFile& file, FunctionSequenceBlock block) {
    // The mode byte goes in first because block.mode() below reads it to decide whether loop end
    // is forced to N.
    block.set_mode_byte(file.mode);
    SequenceFields fields = file.fields;
    if (!plays_loop(block.mode())) fields.loop_end = fields.steps;
    block.set_fields(fields);
    // Only steps 1..N are written; steps of the block beyond N keep their bytes.
    for (int s = 1; s <= fields.steps; ++s) {
        const FunctionStep& step = file.steps[static_cast<std::size_t>(s - 1)];
        block.set_function_code(s, step.function);
        block.set_switched_on(s, step.switch_byte != 0);
        block.set_duration_code(s, step.duration);
    }
}

}  // namespace

std::string function_sequence_file_bytes(FunctionSequenceView block) {
    // Fields are normalised, and loop end is N in the once modes, as store_fields would hold them.
    // The mode comes from mode(), so a damaged mode byte is written as 0.
    SequenceFields f = normalised(block.fields());
    if (!plays_loop(block.mode())) f.loop_end = f.steps;
    std::string text = tabbed({std::to_string(f.steps), std::to_string(f.loop_start), std::to_string(f.loop_end),
                               std::to_string(static_cast<int>(block.mode()))}) +
                       first_line_end;
    // One line is written per step 1..N, so the file passes the step-count check in read_file.
    for (int s = 1; s <= f.steps; ++s)
        text += tabbed({std::to_string(block.function_code(s)), std::to_string(block.switch_byte(s)),
                        std::to_string(block.duration_code(s))}) +
                line_end;
    return text;
}

SequenceFileResult apply_function_sequence_file(std::string_view bytes, FunctionSequenceBlock block,
                                                const TextLookup& text) {
    FunctionSequenceFile file;
    // read_file fills a local FunctionSequenceFile first, so a text it rejects leaves the block
    // unchanged.
    if (auto why = read_file(bytes, file, Words(text))) return SequenceFileResult::failure(*why);
    store(file, block);
    return SequenceFileResult::success();
}

SequenceFileResult export_function_sequence(const std::string& path, FunctionSequenceView block,
                                            const TextLookup& text) {
    if (auto why = write(path, function_sequence_file_bytes(block), Words(text))) return SequenceFileResult::failure(*why);
    return SequenceFileResult::success();
}

SequenceFileResult import_function_sequence(const std::string& path, FunctionSequenceBlock block,
                                            const TextLookup& text) {
    std::string error;
    // read fills error when it cannot give the bytes. Otherwise the text is parsed and stored
    // exactly as apply_function_sequence_file does.
    const auto bytes = read(path, error, Words(text));
    if (!bytes) return SequenceFileResult::failure(error);
    return apply_function_sequence_file(*bytes, block, text);
}

}  // namespace orbelle
