/*
 * Reads a text script of timed simulation events: each line gives a time in seconds, a command and
 * its arguments, and '#' starts a comment. parse_drive_script walks the lines, requires times that
 * never go back and stay within drive_script_max_seconds, turns each time into a simulation tick,
 * and stops taking events at "end", which also fixes the script's end as a 44 100 Hz sample count.
 * The first bad line gives a ScriptError with file, line and cause, which script_error_message
 * turns into text. read_drive_script reads a size-limited file and then parses it.
 */
#include "core/simulation/drive_script.h"

#include <cctype>
#include <sstream>

#include "core/ini/file_io.h"

namespace orbelle {

namespace {

// Files above 4 MiB are refused, not cut, and show as unreadable with the reader's message as
// detail.
constexpr std::size_t script_size_limit = 4 * 1024 * 1024;

// Splits on space, tab and CR, so CRLF line ends leave no stray CR and runs of separators give no
// empty words.
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::string current;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!current.empty()) words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Seconds with up to six decimals, as microseconds; -1 when malformed.
std::int64_t microseconds_of(const std::string& text) {
    std::int64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        whole = whole * 10 + (text[i] - '0');
        // Stops before whole × 1 000 000 could overflow; the real limit is checked later against
        // drive_script_max_seconds.
        if (whole > 1'000'000) return -1;
    }
    // A time needs a leading digit: ".5" is refused.
    if (i == 0) return -1;
    std::int64_t fraction = 0;
    int digits = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {  // written in either language
        ++i;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
            if (digits >= 6) return -1;
            fraction = fraction * 10 + (text[i] - '0');
        }
        // A separator with no digit after it, as in "5.", is refused.
        if (digits == 0) return -1;
    }
    // Anything trailing, as in "5s", is refused.
    if (i != text.size()) return -1;
    // Pads to six decimals: "2,5" gives whole 2 and fraction 5, padded to 500000, so 2 500 000 µs.
    for (; digits < 6; ++digits) fraction *= 10;
    return whole * 1'000'000 + fraction;
}

// A whole number within lo..hi, else -1.
int number_in(const std::string& text, int lo, int hi) {
    // At most four digits keeps value small; signs and other characters give -1.
    if (text.empty() || text.size() > 4) return -1;
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        value = value * 10 + (c - '0');
    }
    return value >= lo && value <= hi ? value : -1;
}

bool key_of(const std::string& word, SimulationKey& key) {
    const std::string w = lower(word);
    // A single digit maps by offset from d0: "7" gives d0 + 7.
    if (w.size() == 1 && std::isdigit(static_cast<unsigned char>(w[0]))) {
        key = static_cast<SimulationKey>(static_cast<int>(SimulationKey::d0) + (w[0] - '0'));
        return true;
    }
    // "f1".."f10" give f1 + n − 1; "f0", "f11" or "fx" give false.
    if (w.size() >= 2 && w[0] == 'f') {
        const int n = number_in(w.substr(1), 1, 10);
        if (n < 0) return false;
        key = static_cast<SimulationKey>(static_cast<int>(SimulationKey::f1) + n - 1);
        return true;
    }
    return false;
}

}  // namespace

// Each cause maps to text numbers 1502..1513; any other value falls back to 1502.
int script_error_text(ScriptErrorCause cause) {
    switch (cause) {
        case ScriptErrorCause::unreadable: return 1502;
        case ScriptErrorCause::bad_time: return 1503;
        case ScriptErrorCause::time_backwards: return 1504;
        case ScriptErrorCause::time_too_late: return 1505;
        case ScriptErrorCause::unknown_command: return 1506;
        case ScriptErrorCause::wrong_arguments: return 1507;
        case ScriptErrorCause::bad_drive: return 1508;
        case ScriptErrorCause::bad_slider_value: return 1509;
        case ScriptErrorCause::bad_button: return 1510;
        case ScriptErrorCause::bad_key: return 1511;
        case ScriptErrorCause::after_end: return 1512;
        case ScriptErrorCause::no_end: return 1513;
    }
    return 1502;
}

// Joins the file name, text 1500 with the line number (left out when line is 0, the whole-file
// errors), text 1501 with the cause's text, and the detail in parentheses when there is one.
std::string script_error_message(const ScriptError& error, const TextLookup& text) {
    std::string message = error.file;
    if (error.line > 0) message += text(1500) + std::to_string(error.line);
    message += text(1501) + text(script_error_text(error.cause));
    if (!error.detail.empty()) message += " (" + error.detail + ")";
    return message;
}

std::variant<DriveScript, ScriptError> parse_drive_script(std::string_view text, const std::string& file_name) {
    DriveScript script;
    std::int64_t previous = 0;
    bool ended = false;
    int line_number = 0;
    std::size_t start = 0;
    // Captures line_number by reference, so an error names the line being read.
    const auto fail = [&](ScriptErrorCause cause) { return ScriptError{file_name, line_number, cause, {}}; };
    // The <= lets a last line without '\n' be read; the breaks at stop == text.size() end the loop
    // there. Empty text reads as one blank line and ends in no_end.
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        ++line_number;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> words = words_of(line);
        // Blank and comment-only lines are skipped even after "end".
        if (words.empty()) {
            if (stop == text.size()) break;
            continue;
        }
        // Any line with words after "end" fails, whatever its command.
        if (ended) return fail(ScriptErrorCause::after_end);
        const std::int64_t us = microseconds_of(words[0]);
        if (us < 0) return fail(ScriptErrorCause::bad_time);
        if (us > static_cast<std::int64_t>(drive_script_max_seconds) * 1'000'000)
            return fail(ScriptErrorCause::time_too_late);
        // Equal times pass, so several events may share one time.
        if (us < previous) return fail(ScriptErrorCause::time_backwards);
        previous = us;
        if (words.size() < 2) return fail(ScriptErrorCause::unknown_command);
        const std::string command = lower(words[1]);
        const std::size_t arguments = words.size() - 2;
        ScriptEvent event;
        event.line = line_number;
        // Rounds up to whole ticks: 0 µs is tick 0, 1 µs already tick 1.
        event.tick = (us + simulation_tick_ms * 1000 - 1) / (simulation_tick_ms * 1000);
        if (command == "end") {
            if (arguments != 0) return fail(ScriptErrorCause::wrong_arguments);
            // 44100 samples a second: 441 per 10 000 microseconds, halves to even.
            const std::int64_t scaled = us * 441;
            std::int64_t samples = scaled / 10000;
            const std::int64_t rest = scaled % 10000;
            // "30.0 end": 30 000 000 × 441 = 13 230 000 000, / 10000 gives 1 323 000 with rest 0,
            // so no rounding.
            if (rest > 5000 || (rest == 5000 && samples % 2 == 1)) ++samples;
            script.end_sample = samples;
            ended = true;
        } else if (command == "on" || command == "off") {
            if (arguments != 1) return fail(ScriptErrorCause::wrong_arguments);
            // Only drives 1 and 2 exist; anything else is bad_drive.
            event.target = number_in(words[2], 1, 2);
            if (event.target < 0) return fail(ScriptErrorCause::bad_drive);
            event.action = command == "on" ? ScriptAction::drive_on : ScriptAction::drive_off;
            script.events.push_back(event);
        } else if (command == "slider") {
            if (arguments != 2) return fail(ScriptErrorCause::wrong_arguments);
            event.target = number_in(words[2], 1, 2);
            if (event.target < 0) return fail(ScriptErrorCause::bad_drive);
            // "neutral" in any case gives -1, otherwise 0..255; the next line keeps that -1 from
            // counting as a bad value.
            event.value = lower(words[3]) == "neutral" ? -1 : number_in(words[3], 0, 255);
            if (event.value < 0 && lower(words[3]) != "neutral") return fail(ScriptErrorCause::bad_slider_value);
            event.action = ScriptAction::slider;
            script.events.push_back(event);
        } else if (command == "press" || command == "release") {
            if (arguments != 1) return fail(ScriptErrorCause::wrong_arguments);
            // Buttons count from 1 to simulation_button_count.
            event.target = number_in(words[2], 1, simulation_button_count);
            if (event.target < 0) return fail(ScriptErrorCause::bad_button);
            event.action = command == "press" ? ScriptAction::press : ScriptAction::release;
            script.events.push_back(event);
        } else if (command == "keydown" || command == "keyup") {
            if (arguments != 1) return fail(ScriptErrorCause::wrong_arguments);
            if (!key_of(words[2], event.key)) return fail(ScriptErrorCause::bad_key);
            event.action = command == "keydown" ? ScriptAction::key_down : ScriptAction::key_up;
            script.events.push_back(event);
        } else {
            return fail(ScriptErrorCause::unknown_command);
        }
        if (stop == text.size()) break;
    }
    if (!ended) return ScriptError{file_name, 0, ScriptErrorCause::no_end, {}};
    return script;
}

std::variant<DriveScript, ScriptError> read_drive_script(const std::string& path) {
    std::string error;
    const std::optional<std::string> text = read_file_bounded(path, script_size_limit, OverLimit::refuse, &error);
    if (!text) return ScriptError{path, 0, ScriptErrorCause::unreadable, error};
    return parse_drive_script(*text, path);
}

// The built-in script drives only drive 1 and ends at 30 s.
std::string_view standard_drive_script() {
    return "# engine start, up through the stages, back, reverse, standstill, shut-down\n"
           "0.0 on 1\n"
           "5.0 slider 1 255\n"
           "12.0 slider 1 neutral\n"
           "17.0 slider 1 40\n"
           "21.0 slider 1 neutral\n"
           "25.0 off 1\n"
           "30.0 end\n";
}

}  // namespace orbelle
