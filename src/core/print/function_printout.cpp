/*
 * Builds a printable listing of a project's function assignments and lays it out on pages.
 * PrintoutBuilder derives the project's state once, then build() appends lines section by section:
 * header, proportional channels, multiswitches, DRQTS, switch inputs, multi-functions, outputs and
 * notes. Each line is a list of pieces with a horizontal position in mm, text and style; labels
 * come from src_.text by numeric id. place_lines then assigns each line a page and vertical
 * position, page_count reads the last page, and printout_text flattens the lines into
 * tab-separated text.
 */
#include "core/print/function_printout.h"

#include "core/model/derived_state.h"
#include "core/model/function_codes.h"
#include "core/model/function_codes_outputs.h"
#include "core/model/multiswitch_types.h"

namespace orbelle {
namespace {

using F = Flag;

class PrintoutBuilder {
public:
    // The name lambdas capture project by reference, so the builder must not outlive it; a sound
    // slot or output outside its range gives an empty name.
    PrintoutBuilder(const Project& project, const PrintSources& sources)
        : p_(project),
          src_(sources),
          state_(derive_state(project)),
          names_{sources.text,
                 [&project](int slot) {
                     return slot >= 1 && slot <= sound_slot_count ? project.sound(slot).file : std::string();
                 },
                 [&project](int output) {
                     return output >= 1 && output <= output_count ? project.output(output).name : std::string();
                 }} {}

    // Sections appear in the printout in this call order; out_ is moved out at the end.
    Printout build() {
        header();
        channels();
        multiswitches();
        drqts();
        switch_inputs();
        multi_functions();
        outputs();
        notes();
        return std::move(out_);
    }

private:
    const std::string& t(int id) const { return src_.text(id); }

    PrintLine& line() { return out_.lines.emplace_back(); }
    void blank() { line(); }
    void text_line(double x, std::string text, bool bold = false, bool underline = false) {
        line().pieces.push_back({x, std::move(text), bold, underline});
    }
    void heading(std::string text) {
        text_line(print_left_mm, std::move(text), true, true);
    }
    // The label goes at the left margin, the function name into the function column of the same
    // line.
    void assignment(std::string label, int slot) {
        PrintLine& l = line();
        l.pieces.push_back({print_left_mm, std::move(label)});
        l.pieces.push_back({print_function_mm, function_name(slot)});
    }
    std::string function_name(int slot) const {
        // slot indexes p_.functions directly; callers pass slots from the project's slot tables.
        return funktion_2_cmb(p_.functions[static_cast<std::size_t>(slot)].code, names_);
    }

    void header() {
        PrintLine& title = line();
        title.pieces.push_back({print_left_mm, src_.title, true});
        title.pieces.push_back({print_date_mm, src_.date, true});
        blank();
        text_line(print_left_mm, t(444) + " " + src_.project_path, true);
        blank();
        heading(t(446));
        const ModeFlags m = p_.mode();
        // Mix wins over digital: mix picks text 71, digital alone 69, neither 70.
        text_line(print_left_mm, t(m.mix ? 71 : m.digital ? 69 : 70));
        text_line(print_left_mm, t(p_.two_drive_motors() ? 156 : 155));
    }

    // A channel position: group, letter, then "(Statisch):" or "(Memory):".
    std::string position_text(int e) const {
        static constexpr const char* letters[] = {" A ", " B ", " C ", " D "};
        // Positions 0..3 use group text 343 and 4..7 use 344; e % 4 picks the letter; e.g. e = 5
        // gives t(344) + " B " + t(346) + ":".
        std::string text = t(343 + e / 4);
        text += letters[e % 4];
        text += e < 4 ? t(352) : t(346);
        text += ':';
        return text;
    }

    void channel(int c) {
        blank();
        heading(t(95) + std::to_string(c));
        for (int e = 0; e < prop_slots_per_channel; ++e) assignment(position_text(e), prop_first_slot(c) + e);
    }

    void channels() {
        const ModeFlags m = p_.mode();
        // Channel 2 is listed in digital mode with one drive motor or in mix mode; channels 3 and
        // 4 only in digital mode when neither a multiswitch decoder nor DRQTS takes them; channels
        // 5 and up only with the expansion enabled.
        if ((m.digital && !p_.two_drive_motors()) || m.mix) channel(2);
        if (m.digital && !p_.flag(F::varnik1_on) && !p_.flag(F::drqts_on_prop3)) channel(3);
        if (m.digital && !p_.flag(F::varnik2_on)) channel(4);
        if (p_.flag(F::expansion_enabled))
            for (int c = 5; c <= prop_channel_count; ++c) channel(c);
    }

    void multiswitches() {
        for (int d = 0; d < 2; ++d) {
            const VarnikDecoder& decoder = varnik_decoders[static_cast<std::size_t>(d)];
            // A decoder whose flag is clear gets no section at all.
            if (!p_.flag(decoder.on)) continue;
            blank();
            heading(t(225) + " " + t(38) + (d == 0 ? " 1 " : " 2 ") + "(" + t(214) + (d == 0 ? "#3)" : "#4)"));
            for (int row = 0; row < varnik_slot_count; ++row) {
                const int slot = decoder.first_slot + row;
                // Rows the derived state disables are left out.
                if (!state_.slots[static_cast<std::size_t>(slot)].enabled) continue;
                PrintLine& l = line();
                l.pieces.push_back({print_left_mm, switch_label(row)});
                // The memory marker has its own column and appears only for slots with memory set.
                if (p_.functions[static_cast<std::size_t>(slot)].memory) l.pieces.push_back({print_memory_mm, t(346)});
                l.pieces.push_back({print_function_mm, function_name(slot)});
            }
        }
    }

    // "Schalter 3 oben:": two rows per switch, the upper one first.
    std::string switch_label(int row) const {
        // Two rows per switch: row 4 gives switch 3 with text 123, row 5 switch 3 with text 124.
        return t(122) + " " + std::to_string(row / 2 + 1) + " " + t(row % 2 == 0 ? 123 : 124) + ":";
    }

    void drqts() {
        if (!p_.flag(F::drqts_on_prop3)) return;
        blank();
        heading(t(359) + " (" + t(214) + "#3)");
        // The first drqts_count positions use the a suffix, the rest the d suffix, with a blank
        // line between and the count restarting at 1; with drqts_count 4, position 5 prints "2"
        // plus the d suffix for slot drqts_a_first_slot + 5.
        for (int position = 0; position < 2 * drqts_count; ++position) {
            if (position == drqts_count) blank();
            const bool a = position < drqts_count;
            const int count = a ? position + 1 : position - drqts_count + 1;
            assignment(std::to_string(count) + (a ? src_.drqts_a_suffix : src_.drqts_d_suffix),
                       drqts_a_first_slot + position);
        }
    }

    void switch_inputs() {
        blank();
        heading(t(222));
        for (int row = 0; row < switch_input_count; ++row) {
            const SwitchInputRow& input = state_.switch_inputs[static_cast<std::size_t>(row)];
            // Only inputs the derived state marks visible are printed.
            if (!input.visible) continue;
            assignment(switch_input_label(input, src_.text), switch_input_first_slot + row);
        }
    }

    void multi_functions() {
        for (int k = 1; k <= 4; ++k) {
            bool used = false;
            // A multi-function block is printed only when one of its three slots has a nonzero
            // code, and then with all three rows.
            for (int f = 1; f <= 3; ++f) used = used || p_.functions[static_cast<std::size_t>(multi_function_slot(k, f))].code != 0;
            if (!used) continue;
            blank();
            heading(t(606) + " " + std::to_string(k));
            for (int f = 1; f <= 3; ++f) assignment(t(607) + " " + std::to_string(f) + ":", multi_function_slot(k, f));
        }
    }

    void outputs() {
        blank();
        heading(t(223));
        // Without the expansion only outputs 1 to 12 are listed.
        const int last = p_.flag(F::expansion_enabled) ? output_count : 12;
        for (int n = 1; n <= last; ++n) {
            PrintLine& l = line();
            l.pieces.push_back({print_left_mm, t(51) + " " + std::to_string(n) + ":"});
            l.pieces.push_back({print_function_mm, output_function_name(p_.output(n).function, src_.text, state_.output_list)});
        }
    }

    void notes() {
        if (p_.notes.empty()) return;
        blank();
        heading(t(21));
        std::size_t start = 0;
        while (true) {
            // Notes are split at CRLF; an empty part, as from two CRLFs in a row or a trailing
            // CRLF, prints as a blank line.
            const std::size_t end = p_.notes.find("\r\n", start);
            std::string part = p_.notes.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (part.empty()) blank();
            else text_line(print_left_mm, std::move(part));
            if (end == std::string::npos) break;
            // Skips the two-character separator.
            start = end + 2;
        }
    }

    const Project& p_;
    const PrintSources& src_;
    DerivedState state_;
    FunctionNameSources names_;
    Printout out_;
};

}  // namespace

Printout function_assignment_printout(const Project& project, const PrintSources& sources) {
    return PrintoutBuilder(project, sources).build();
}

std::vector<PlacedLine> place_lines(const Printout& printout, const PageGeometry& geometry) {
    std::vector<PlacedLine> placed;
    placed.reserve(printout.lines.size());
    int page = 0;
    double y = geometry.top_mm;
    const double limit = geometry.height_mm - geometry.bottom_mm;
    for (const PrintLine& line : printout.lines) {
        // A page holds at least one line, however small the paper.
        if (y + geometry.line_mm > limit && y > geometry.top_mm) {
            ++page;
            y = geometry.top_mm;
        }
        // The placed line points into printout.lines, so the printout must stay alive and
        // unchanged while the placement is used.
        placed.push_back({page, y, &line});
        y += geometry.line_mm;
    }
    return placed;
}

// An empty printout still counts as one page.
int page_count(const std::vector<PlacedLine>& placed) { return placed.empty() ? 1 : placed.back().page + 1; }

std::string printout_text(const Printout& printout) {
    std::string text;
    for (const PrintLine& line : printout.lines) {
        for (std::size_t i = 0; i < line.pieces.size(); ++i) {
            // Pieces are joined with tabs; their positions and styles are dropped.
            if (i) text += '\t';
            text += line.pieces[i].text;
        }
        text += '\n';
    }
    return text;
}

}  // namespace orbelle
