/*
 * Turns sound-check findings and lists of written and unwritten files into report lines, fetching
 * each fixed word through a TextLookup by numeric id. A finding is unaccepted when its kind is
 * neither ok nor empty. unaccepted_sound_lines and unaccepted_slots walk the findings in the same
 * order with that same test, so their lines and slots match one to one.
 */
#include "core/sounds/write_report.h"

namespace orbelle {
namespace {

// Ids passed to the text lookup. In left_out_line the slot number sits between text_left_out and
// text_left_out_after, and the file name follows the second directly.
enum Text {
    text_slot = 1110,
    text_finding_missing = 1114,
    text_finding_refused = 1115,
    text_finding_card_full = 1116,
    text_reason = 1129,
    text_left_out = 1130,
    text_left_out_after = 1131,
};

// Empty slots count as accepted; any kind other than ok and empty is reported.
bool unaccepted(const SlotFinding& f) { return f.kind != SlotFinding::Kind::ok && f.kind != SlotFinding::Kind::empty; }

std::string finding_word(SlotFinding::Kind kind, const TextLookup& text) {
    switch (kind) {
        case SlotFinding::Kind::missing: return text(text_finding_missing);
        case SlotFinding::Kind::refused: return text(text_finding_refused);
        case SlotFinding::Kind::card_full: return text(text_finding_card_full);
        // A kind without a word of its own gives an empty text, so its line ends in ": " or "()".
        default: return {};
    }
}

}  // namespace

std::string joined_names(const std::vector<std::string>& names) {
    std::string out;
    // Puts ", " before every name added to a non-empty result: {"a", "b", "c"} gives "a, b, c",
    // and an empty list gives "".
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::vector<std::string> unaccepted_sound_lines(const SoundCheckResult& check, const TextLookup& text) {
    std::vector<std::string> lines;
    for (const SlotFinding& f : check.findings)
        if (unaccepted(f))
            lines.push_back(text(text_slot) + " " + std::to_string(f.slot) + " '" + f.file + "': " +
                            finding_word(f.kind, text));
    return lines;
}

std::vector<int> unaccepted_slots(const SoundCheckResult& check) {
    std::vector<int> slots;
    for (const SlotFinding& f : check.findings)
        if (unaccepted(f)) slots.push_back(f.slot);
    return slots;
}

std::string left_out_line(const SlotFinding& f, const TextLookup& text) {
    return text(text_left_out) + std::to_string(f.slot) + text(text_left_out_after) + f.file + "' (" +
           finding_word(f.kind, text) + ")";
}

std::string stop_report(const std::vector<std::string>& done, const std::vector<std::string>& not_done,
                        const std::string& reason, const StopReportTexts& ids, const TextLookup& text) {
    // When nothing was done, only the nothing_done text is used and not_done is ignored. Otherwise
    // done {a, b} and not_done {c} give stopped_done + "a, b" + not_done + "c.".
    std::string report = done.empty() ? text(ids.nothing_done)
                                      : text(ids.stopped_done) + joined_names(done) + text(ids.not_done) +
                                            joined_names(not_done) + ".";
    // The reason, led by a space and the reason text, is added only when it is not empty.
    if (!reason.empty()) report += " " + text(text_reason) + reason;
    return report;
}

}  // namespace orbelle
