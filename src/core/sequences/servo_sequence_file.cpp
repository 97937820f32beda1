// Export and import of one servo sequence (".s_seq").
#include "core/sequences/sequence_file_text.h"
#include "core/sequences/sequence_file_fields.h"
#include "core/sequences/sequence_files.h"
#include "core/sequences/servo_sequence.h"
#include "core/text/cp1252.h"
#include "core/text/numbers.h"

namespace orbelle {
namespace {

using namespace sequence_file;

constexpr std::size_t first_step_line = 1;
// Positions the travel can reach at all, in microseconds (extended travel).
constexpr std::int64_t shortest_pulse = 700;
constexpr std::int64_t longest_pulse = 2300;

// Holds a whole parsed file so that the project is touched only after every line has passed; store
// copies it in afterwards.
struct ServoSequenceFile {
    int steps = 0;
    bool once = false;
    bool extended = false;
    bool sound_on_movement = false;
    ServoSequence texts;
};

std::optional<std::string> read_flags(const std::string& line, ServoSequenceFile& file, const Words& w) {
    std::vector<int> n;
    const std::vector<int> names = {text::number_of_steps, text::once, text::extended_travel, text::sound_on_movement};
    if (auto why = read_numbers(line, 0, names, n, w)) return why;
    if (n[0] < 1 || n[0] > servo_sequence_steps)
        return line_prefix(0, w) + outside(w(text::number_of_steps), n[0], 1, 10, w);
    for (std::size_t i = 1; i < n.size(); ++i)
        if (n[i] > 1) return line_prefix(0, w) + outside(w(text::value_for, {w(names[i])}), n[i], 0, 1, w);
    file.steps = n[0];
    file.once = n[1] == 1;
    file.extended = n[2] == 1;
    file.sound_on_movement = n[3] == 1;
    return std::nullopt;
}

// A step line needs exactly two fields: a decimal position that may end in "ms" and a decimal time
// that may end in "s". The texts are stored as written, only converted from CP1252 to UTF-8, not
// rewritten into a standard form.
std::optional<std::string> read_step(const std::string& line, std::size_t line_index, ServoSequenceFile& file,
                                     const Words& w) {
    const std::vector<std::string> fields = split_fields(line);
    const std::string prefix = line_prefix(line_index, w);
    if (fields.size() != 2) return prefix + w(text::expected_texts, {std::to_string(fields.size())});
    if (!is_decimal_text(fields[0], {"ms"})) return prefix + w(text::no_position, {quoted(fields[0])});
    // Milliseconds to microseconds: "1,500 ms" gives 1500. The 700..2300 range applies whatever
    // the file's extended flag says, so a file without extended travel may still carry "0,700 ms".
    const std::int64_t pulse = round_half_even(decimal_value(fields[0]) * 1000);
    if (pulse < shortest_pulse || pulse > longest_pulse)
        return prefix + outside(w(text::position), quoted(fields[0]), "0,700 ms", "2,300 ms", w);
    if (!is_decimal_text(fields[1], {"s"})) return prefix + w(text::no_time, {quoted(fields[1])});
    // Same code the image build uses: "25,5 s" gives 255 and passes, "25,6 s" gives 256 and is
    // refused, "0,04 s" rounds to 0 and is refused.
    const std::int64_t time = servo_time_code(fields[1]);
    if (time < 1 || time > max_servo_time_code)
        return prefix + outside(w(text::time), quoted(fields[1]), "0,1 s", "25,5 s", w);
    // read_file passes indexes 1..servo_sequence_steps only, so step stays 0..9.
    const auto step = static_cast<std::size_t>(line_index - first_step_line);
    file.texts.positions[step] = cp1252_to_utf8(fields[0]);
    file.texts.times[step] = cp1252_to_utf8(fields[1]);
    return std::nullopt;
}

// Checks run in order (text bytes, not empty, flags line, line count, each step line) and the
// first failure's message is returned. The line count is fixed whatever the step count says, so
// steps beyond the count must still hold valid texts.
std::optional<std::string> read_file(std::string_view bytes, ServoSequenceFile& file, const Words& w) {
    if (auto why = not_text_reason(bytes, w)) return why;
    const std::vector<std::string> lines = split_lines(bytes);
    if (lines.empty()) return w(text::empty);
    if (auto why = read_flags(lines[0], file, w)) return why;
    const std::size_t steps = lines.size() - first_step_line;
    if (steps != static_cast<std::size_t>(servo_sequence_steps))
        return w(text::servo_step_lines, {std::to_string(steps)});
    for (std::size_t i = first_step_line; i < lines.size(); ++i)
        if (auto why = read_step(lines[i], i, file, w)) return why;
    return std::nullopt;
}

// The count is already 1..10 from read_flags, so set_servo_step_count cannot refuse it here; all
// ten step texts are replaced.
void store(const ServoSequenceFile& file, Project& project, int k) {
    set_servo_step_count(project, k, file.steps);
    set_servo_sequence_plays_once(project, k, file.once);
    set_servo_sequence_extended_travel(project, k, file.extended);
    set_servo_sequence_sound_on_movement(project, k, file.sound_on_movement);
    servo_sequence(project, k) = file.texts;
}

// Writes the 0 / 1 that read_flags takes back as off / on.
std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Writes all ten steps, not only the first N, so the file always has the line count read_file
// demands; the texts go out as the project holds them, converted to CP1252.
std::string servo_sequence_file_bytes(const Project& project, int k) {
    std::string text = tabbed({std::to_string(servo_step_count(project, k)), flag(servo_sequence_plays_once(project, k)),
                               flag(servo_sequence_extended_travel(project, k)),
                               flag(servo_sequence_sound_on_movement(project, k))}) +
                       first_line_end;
    const ServoSequence& sequence = servo_sequence(project, k);
    for (std::size_t s = 0; s < servo_sequence_steps; ++s)
        text += tabbed({sequence.positions[s], sequence.times[s]}) + line_end;
    return utf8_to_cp1252(text);
}

// The file is parsed into a local ServoSequenceFile first; on any failure the project stays as it
// was.
SequenceFileResult apply_servo_sequence_file(std::string_view bytes, Project& project, int k, const TextLookup& text) {
    servo_sequence(project, k);  // an unknown k throws before anything is read
    ServoSequenceFile file;
    if (auto why = read_file(bytes, file, Words(text))) return SequenceFileResult::failure(*why);
    store(file, project, k);
    return SequenceFileResult::success();
}

SequenceFileResult export_servo_sequence(const std::string& path, const Project& project, int k,
                                         const TextLookup& text) {
    if (auto why = write(path, servo_sequence_file_bytes(project, k), Words(text)))
        return SequenceFileResult::failure(*why);
    return SequenceFileResult::success();
}

// Calling servo_sequence first makes an unknown k throw before the file is opened; a read failure
// returns the message read left in error.
SequenceFileResult import_servo_sequence(const std::string& path, Project& project, int k, const TextLookup& text) {
    servo_sequence(project, k);
    std::string error;
    const auto bytes = read(path, error, Words(text));
    if (!bytes) return SequenceFileResult::failure(error);
    return apply_servo_sequence_file(*bytes, project, k, text);
}

}  // namespace orbelle
