/*
 * Checks a project file that has been read against every section the writer always writes, and
 * names what is absent. written_sections lists each such section with its last key; a file cut
 * inside a section keeps the header but lacks that key. missing_project_parts compares the file
 * with that list, and file_ends_with_line_break checks the last byte. damaged_project_text turns
 * the result into the warning through the text ids below.
 */
#include "core/project/project_damage.h"

#include <fstream>

#include "core/ini/file_io.h"
#include "core/model/list_controls.h"
#include "core/model/project.h"
#include "core/project/project_reader.h"
#include "core/project/project_values.h"
#include "core/version.h"

namespace orbelle {
namespace {

constexpr int text_file_lead = 1031;
constexpr int text_incomplete = 1032;
constexpr int text_section = 1033;
constexpr int text_key = 1034;
constexpr int text_key_in = 1035;
constexpr int text_line_end = 1036;
constexpr int text_more = 1037;
constexpr int text_open_anyway = 1038;

// A cut file usually lacks a long run of sections; the first few say enough.
constexpr std::size_t parts_listed = 6;

constexpr int sound_slot_count = 163;
constexpr int sequence_count = 8;

// Each section the writer always writes, in file order, with the key it writes last.
std::vector<std::pair<std::string, std::string>> written_sections() {
    std::vector<std::pair<std::string, std::string>> sections;
    sections.emplace_back("SOUNDMODUL", "VERSION");
    for (int slot = 1; slot <= sound_slot_count; ++slot) sections.emplace_back(sound_section(slot), "VOLUME");
    sections.emplace_back("CV", cv_key(749 + prop_channel_count));
    for (int q = 1; q <= sequence_count; ++q) sections.emplace_back("A_SEQ " + two_digits(q), "S36_A");
    for (int q = 1; q <= sequence_count; ++q) sections.emplace_back("F_SEQ " + two_digits(q), "S36");
    for (const char* servo : {"S_SEQ_POS_1", "S_SEQ_POS_2", "S_SEQ_SPEED_1", "S_SEQ_SPEED_2"})
        sections.emplace_back(servo, "S10");
    sections.emplace_back("Projekt-Notizen", "Notiz");
    sections.emplace_back("Ausgangs-Bemerkung", "Ausgang " + two_digits(output_count - 1));
    return sections;
}

// Sections and keys are found without regard to letter case, as the reader finds them.
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool has_section(const IniFile& file, const std::string& name) {
    for (const std::string& section : file.sections())
        if (same_name(section, name)) return true;
    return false;
}

std::string part_text(const MissingPart& part, const TextLookup& text) {
    switch (part.kind) {
    case MissingPart::Kind::section: return text(text_section) + "[" + part.section + "]";
    case MissingPart::Kind::key: return text(text_key) + part.key + text(text_key_in) + "[" + part.section + "]";
    case MissingPart::Kind::line_end: return text(text_line_end);
    }
    return {};
}

}  // namespace

int current_project_version() { return parse_project_version(version_text()).version_zor; }

std::vector<MissingPart> missing_project_parts(const IniFile& file, int version_zor, bool ends_with_line_break) {
    std::vector<MissingPart> missing;
    // For other versions only a file holding nothing but the SOUNDMODUL header, or no section at
    // all, is reported. Then the 186 other sections are listed, and the line end isn't checked.
    if (version_zor != current_project_version()) {
        // Older versions wrote fewer sections, but every one of them wrote more
        // than the header: a file holding nothing else was cut.
        for (const std::string& section : file.sections())
            if (!same_name(section, "SOUNDMODUL")) return missing;
        for (const auto& [section, last_key] : written_sections())
            if (section != "SOUNDMODUL") missing.push_back({MissingPart::Kind::section, section, {}});
        return missing;
    }
    // A section that is absent gets a section entry. A section that is present but lacks its last
    // key gets a key entry.
    for (const auto& [section, last_key] : written_sections()) {
        if (!has_section(file, section))
            missing.push_back({MissingPart::Kind::section, section, {}});
        else if (!file.has(section, last_key))
            missing.push_back({MissingPart::Kind::key, section, last_key});
    }
    if (!ends_with_line_break) missing.push_back({MissingPart::Kind::line_end, {}, {}});
    return missing;
}

// A missing, unreadable or empty file counts as ending a line, so it never adds a line-end part. A
// last byte of CR or LF both count.
bool file_ends_with_line_break(const std::string& path) {
    if (!is_regular_file_at(path)) return true;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return true;
    const std::streamoff size = in.tellg();
    if (size <= 0) return true;
    in.seekg(size - 1);
    char last = 0;
    in.get(last);
    return !in || last == '\n' || last == '\r';
}

std::string damaged_project_text(const std::string& path, const std::vector<MissingPart>& missing,
                                 const TextLookup& text, bool with_question) {
    const std::string crlf = "\r\n";
    std::string message = text(text_file_lead) + "'" + path + "'" + text(text_incomplete);
    // At most six parts are listed, each on its own CRLF line. Ten missing parts give six lines,
    // then the "more" text with 4.
    for (std::size_t i = 0; i < missing.size() && i < parts_listed; ++i) message += crlf + "- " + part_text(missing[i], text);
    if (missing.size() > parts_listed) message += crlf + text(text_more) + std::to_string(missing.size() - parts_listed);
    if (with_question) message += crlf + crlf + text(text_open_anyway);
    return message;
}

}  // namespace orbelle
