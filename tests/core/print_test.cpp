// The function-assignment printout: which sections appear for which project,
// their order, the pages and the PDF written from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "cli_run.h"
#include "core/lang/text_table.h"
#include "core/model/derived_state.h"
#include "core/model/function_codes.h"
#include "core/model/function_codes_outputs.h"
#include "core/print/function_printout.h"
#include "core/print/pdf_writer.h"
#include "core/project/startup_project.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

// Loaded once and kept for all tests; every expected string below is German.
const TextTable& german() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(std::string(ORBELLE_LANG_DIR) + "/Deutsch.lang");
        return t;
    }();
    return table;
}

Printout print(const Project& p) {
    // The title, project path and date are fixed, so the header lines can be compared literally.
    return function_assignment_printout(p, {text_lookup(german()), "ZOR-TK-4 Orbelle V1.60b", "C:\\m\\lkw.zor", "13.12.2026"});
}

// The underlined headings, in print order.
std::vector<std::string> headings(const Printout& out) {
    std::vector<std::string> list;
    // A heading is a line whose first piece is underlined (fourth field). The bold title and
    // project lines have underline false and do not count.
    for (const PrintLine& l : out.lines)
        if (!l.pieces.empty() && l.pieces[0].underline) list.push_back(l.pieces[0].text);
    return list;
}

// The lines that follow a heading up to the next blank line.
std::vector<PrintLine> section(const Printout& out, const std::string& heading) {
    std::vector<PrintLine> lines;
    bool inside = false;
    // The break check comes before the push, so the blank line ends the section and is not
    // included. The heading itself is skipped because inside is set after the push. An unknown
    // heading gives an empty list, and the last section runs to the end of the printout.
    for (const PrintLine& l : out.lines) {
        if (inside && l.pieces.empty()) break;
        if (inside) lines.push_back(l);
        if (!l.pieces.empty() && l.pieces[0].underline && l.pieces[0].text == heading) inside = true;
    }
    return lines;
}

Project analog() {
    Project p = startup_new_project();
    p.operating_mode = OperatingMode::analog;
    return p;
}

Project digital() {
    Project p = startup_new_project();
    p.operating_mode = OperatingMode::digital;
    return p;
}

TEST(Printout, HeaderTitleDateProjectAndMode) {
    const Printout out = print(analog());
    ASSERT_GE(out.lines.size(), 8u);
    // Pieces are {x in mm, text, bold, underline}: title at 15 mm and date at 155 mm, both bold
    // and not underlined.
    EXPECT_EQ(out.lines[0], (PrintLine{{{15, "ZOR-TK-4 Orbelle V1.60b", true, false}, {155, "13.12.2026", true, false}}}));
    EXPECT_TRUE(out.lines[1].pieces.empty());
    EXPECT_EQ(out.lines[2], (PrintLine{{{15, "Projekt: C:\\m\\lkw.zor", true, false}}}));
    EXPECT_EQ(out.lines[4], (PrintLine{{{15, "Betriebsart", true, true}}}));
    EXPECT_EQ(out.lines[5].pieces.at(0).text, "Analogbetrieb");
    EXPECT_FALSE(out.lines[5].pieces.at(0).bold);
    EXPECT_EQ(out.lines[6].pieces.at(0).text, "1 Antriebsmotor für Fahrsound");
}

TEST(Printout, AnalogModePrintsNoChannelSections) {
    Project p = analog();
    p.notes = "Kran\r\nBlaulicht";
    // In analog mode no channel headings appear; the non-empty notes add Notizen as the last
    // section.
    EXPECT_EQ(headings(print(p)), (std::vector<std::string>{"Betriebsart", "Eingänge", "Ausgänge", "Notizen"}));
}

struct ChannelCase {
    const char* name;
    OperatingMode mode;
    // The flag is applied only when set is true. expected lists the headings between Betriebsart
    // and Eingänge.
    Flag flag;  // set in addition; Flag::expansion_enabled etc.
    bool set;
    std::vector<std::string> expected;
};

class PrintoutChannels : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(PrintoutChannels, SectionsFollowModeAndDecoders) {
    Project p = startup_new_project();
    p.operating_mode = GetParam().mode;
    if (GetParam().set) p.set_flag(GetParam().flag, true);
    std::vector<std::string> expected{"Betriebsart"};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    expected.insert(expected.end(), {"Eingänge", "Ausgänge"});
    EXPECT_EQ(headings(print(p)), expected);
}

const std::string ch = "Belegung Proportionalkanal #";
// Varnik 1 and DRQTS take the place of channel 3, and their section follows channel 4. Varnik 2
// takes the place of channel 4. Expansion adds channels 5 to 10. The name becomes the test name
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Modes, PrintoutChannels,
    ::testing::Values(
        ChannelCase{"digital", OperatingMode::digital, Flag::varnik1_on, false, {ch + "2", ch + "3", ch + "4"}},
        ChannelCase{"mix", OperatingMode::mix, Flag::varnik1_on, false, {ch + "2", ch + "3", ch + "4"}},
        ChannelCase{"varnik1", OperatingMode::digital, Flag::varnik1_on, true,
                    {ch + "2", ch + "4", "Multiswitch Varnik 1 (Prop #3)"}},
        ChannelCase{"varnik2", OperatingMode::digital, Flag::varnik2_on, true,
                    {ch + "2", ch + "3", "Multiswitch Varnik 2 (Prop #4)"}},
        ChannelCase{"drqts", OperatingMode::digital, Flag::drqts_on_prop3, true,
                    {ch + "2", ch + "4", "DRQTS-Modus (Prop #3)"}},
        ChannelCase{"twb3", OperatingMode::digital, Flag::expansion_enabled, true,
                    {ch + "2", ch + "3", ch + "4", ch + "5", ch + "6", ch + "7", ch + "8", ch + "9", ch + "10"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Printout, ChannelPositionsAndTheirFunctions) {
    Project p = digital();
    p.functions[84 + 5].code = 31;  // channel 2, "Kurz in Position B": output 1
    const std::vector<PrintLine> lines = section(print(p), ch + "2");
    // Twelve lines: positions A–D static (0–3), then short presses A–D (4–7), then long presses
    // A–D (8–11). The function column is at 80 mm, and an empty slot prints "-".
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0].pieces[0].text, "In Position A (Statisch):");
    EXPECT_EQ(lines[3].pieces[0].text, "In Position D (Statisch):");
    EXPECT_EQ(lines[5].pieces[0].text, "Kurz in Position B (Memory):");
    EXPECT_EQ(lines[11].pieces[0].text, "Lang in Position D (Memory):");
    EXPECT_EQ(lines[0].pieces[1], (PrintPiece{80, "-", false, false}));
    // The expected text comes from funktion_2_cmb with the same table, so the check follows the
    // language file rather than a fixed string.
    EXPECT_EQ(lines[5].pieces[1].text, funktion_2_cmb(31, {text_lookup(german()), {}, {}}));
}

TEST(Printout, TwoDriveMotorsInDigitalModeLeaveChannelTwoOut) {
    Project p = digital();
    // With this prop2 option the mode section reports two drive motors, and channel 2 is left out
    // of the printout.
    p.set_option(OptionGroup::prop2, 1);
    const auto list = headings(print(p));
    EXPECT_EQ(std::count(list.begin(), list.end(), ch + "2"), 0);
    EXPECT_EQ(section(print(p), "Betriebsart").at(1).pieces[0].text, "2 Antriebsmotoren für Fahrsound");
}

TEST(Printout, MultiswitchLeavesDisabledRowsOutAndMarksMemory) {
    Project p = digital();
    p.set_flag(Flag::varnik1_on, true);
    p.set_list(ListControl::varnik_typ, 5);  // a 12-switch type: rows 12..23 are disabled
    p.functions[6 + 1] = {31, true};
    const std::vector<PrintLine> lines = section(print(p), "Multiswitch Varnik 1 (Prop #3)");
    // Twelve lines: six switches, each with an upper and a lower row. The disabled rows are not
    // printed at all.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0].pieces[0].text, "Schalter 1 oben:");
    ASSERT_EQ(lines[1].pieces.size(), 3u);
    EXPECT_EQ(lines[1].pieces[0].text, "Schalter 1 unten:");
    // A memory row gets an extra "(Memory)" piece at 50 mm, while its function stays at 80 mm;
    // rows without memory keep two pieces.
    EXPECT_EQ(lines[1].pieces[1], (PrintPiece{50, "(Memory)", false, false}));
    EXPECT_EQ(lines[1].pieces[2].x_mm, 80);
    EXPECT_EQ(lines[11].pieces[0].text, "Schalter 6 unten:");
    EXPECT_EQ(lines[2].pieces.size(), 2u);
}

// The DRQTS section prints positions A and D with 15 counts each. section() stops at the blank
// line between them, so position D is located by scanning for the last A line.
TEST(Printout, DrqtsPositionsWithABlankLineBeforePositionD) {
    Project p = digital();
    p.set_flag(Flag::drqts_on_prop3, true);
    p.functions[69].code = 31;
    const Printout out = print(p);
    const std::vector<PrintLine> a = section(out, "DRQTS-Modus (Prop #3)");
    ASSERT_EQ(a.size(), 15u);
    EXPECT_EQ(a[0].pieces[0].text, "1 x in Position A:");
    EXPECT_EQ(a[14].pieces[0].text, "15 x in Position A:");
    // Position D follows after one blank line.
    std::size_t at = 0;
    while (out.lines[at].pieces.empty() || out.lines[at].pieces[0].text != "15 x in Position A:") ++at;
    EXPECT_TRUE(out.lines[at + 1].pieces.empty());
    EXPECT_EQ(out.lines[at + 2].pieces[0].text, "1 x in Position D:");
    EXPECT_EQ(out.lines[at + 2].pieces[1].text, funktion_2_cmb(31, {text_lookup(german()), {}, {}}));
    // at + 2 is "1 x in Position D", so the 15th D line sits 14 lines later, at at + 16.
    EXPECT_EQ(out.lines[at + 16].pieces[0].text, "15 x in Position D:");
}

TEST(Printout, EmptyMultiFunctionIsLeftOut) {
    Project p = analog();
    p.functions[multi_function_slot(3, 2)].code = 31;
    const Printout out = print(p);
    const auto list = headings(out);
    // Only the multi-function that has a code gets a section, placed between Eingänge and
    // Ausgänge; its three functions are all listed, and empty ones show "-".
    EXPECT_EQ(list, (std::vector<std::string>{"Betriebsart", "Eingänge", "Multi-Funktion 3", "Ausgänge"}));
    const std::vector<PrintLine> lines = section(out, "Multi-Funktion 3");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].pieces[0].text, "Funktion 1:");
    EXPECT_EQ(lines[0].pieces[1].text, "-");
    EXPECT_EQ(lines[2].pieces[0].text, "Funktion 3:");
}

TEST(Printout, NotesSplitAtLineBreaksAndEmptyNotesPrintNothing) {
    Project p = startup_new_project();
    p.notes = "";
    EXPECT_EQ(headings(print(p)).back(), "Ausgänge");
    p.notes = "Kran (links)\r\nBlaulicht";
    const Printout out = print(p);
    ASSERT_GE(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[out.lines.size() - 3].pieces[0].text, "Notizen");
    // "\r\n" splits the notes into separate unbold lines at 15 mm, with the Notizen heading two
    // lines above them.
    EXPECT_EQ(out.lines[out.lines.size() - 2], (PrintLine{{{15, "Kran (links)", false, false}}}));
    EXPECT_EQ(out.lines.back(), (PrintLine{{{15, "Blaulicht", false, false}}}));
}

TEST(Printout, OutputsTwelveOrTwentyTwoWithTheirListEntries) {
    Project p = startup_new_project();
    EXPECT_EQ(section(print(p), "Ausgänge").size(), 12u);
    p.set_flag(Flag::expansion_enabled, true);
    const std::vector<PrintLine> lines = section(print(p), "Ausgänge");
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[21].pieces[0].text, "Ausgang 22:");
    // The output name is produced from the same derived output list the page uses.
    EXPECT_EQ(lines[0].pieces[1].text,
              output_function_name(p.output(1).function, text_lookup(german()), derive_state(p).output_list));
}

TEST(Printout, SwitchInputsFollowTheVisibleRows) {
    const Project p = startup_new_project();
    const DerivedState s = derive_state(p);
    std::vector<std::string> expected;
    for (const SwitchInputRow& row : s.switch_inputs)
        if (row.visible) expected.push_back(switch_input_label(row, text_lookup(german())));
    std::vector<std::string> printed;
    for (const PrintLine& l : section(print(p), "Eingänge")) printed.push_back(l.pieces[0].text);
    EXPECT_EQ(printed, expected);
    EXPECT_FALSE(printed.empty());
}

TEST(PrintPages, LinesRunOntoFurtherPagesWithinTheMargins) {
    Project p = digital();
    // Expansion plus DRQTS makes the printout long enough to need at least three pages.
    p.set_flag(Flag::expansion_enabled, true);
    p.set_flag(Flag::drqts_on_prop3, true);
    const Printout out = print(p);
    const PageGeometry g;
    const std::vector<PlacedLine> placed = place_lines(out, g);
    ASSERT_EQ(placed.size(), out.lines.size());
    EXPECT_GE(page_count(placed), 3);
    // Each line must lie between the top and bottom margins. Within a page lines are exactly
    // line_mm apart, and a page break moves to the next page at top_mm.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_GE(placed[i].y_mm, g.top_mm);
        EXPECT_LE(placed[i].y_mm + g.line_mm, g.height_mm - g.bottom_mm);
        if (i == 0) continue;
        if (placed[i].page == placed[i - 1].page) {
            EXPECT_NEAR(placed[i].y_mm - placed[i - 1].y_mm, g.line_mm, 1e-9);
        } else {
            EXPECT_EQ(placed[i].page, placed[i - 1].page + 1);
            EXPECT_EQ(placed[i].y_mm, g.top_mm);
        }
    }
}

// ---- PDF -------------------------------------------------------------------------

// orbelle-cli speaks the language of the locale; these tests read German.
class GermanLocale {
public:
    // Remembers any existing LC_ALL, then forces German for the command-line runs. The destructor
    // restores the old value, or unsets the variable (nullptr) if there was none.
    GermanLocale() {
        if (const char* v = std::getenv("LC_ALL")) old_ = v, had_ = true;
        test::set_environment("LC_ALL", "de_DE.UTF-8");
    }
    ~GermanLocale() {
        test::set_environment("LC_ALL", had_ ? old_.c_str() : nullptr);
    }

private:
    std::string old_;
    bool had_ = false;
};

bool have_pdftotext() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

// -layout keeps the printed lines in reading order and "-" sends the text to stdout. 2>&1 mixes
// pdftotext's messages into the result so that a failed assertion shows them.
std::string pdf_text(const std::string& path) {
    const std::string command = "pdftotext -layout -enc UTF-8 " + test::quoted(path) + " - 2>&1";
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
    return text;
}

TEST(PrintPdf, HelveticaWidthsOfTheStandardFonts) {
    // Widths are in thousandths of the font size: W is 944, and i is 222 in regular or 278 in
    // bold. ä counts as its single Windows-1252 byte, and an empty string is 0.
    EXPECT_EQ(helvetica_width("Wi", false), 944 + 222);
    EXPECT_EQ(helvetica_width("Wi", true), 944 + 278);
    EXPECT_EQ(helvetica_width("ä", false), 556);  // one Windows-1252 byte
    EXPECT_EQ(helvetica_width("", true), 0);
}

TEST(PrintPdf, StructureUnderlineAndEscapes) {
    // A single page of 210 × 297 mm holds one bold, underlined line; the final 10 is the size used
    // in the width calculation below.
    const std::string pdf = pdf_document({{{{15, 10, "Ausgänge (1)", true, true, 10}}}}, 210, 297);
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding"), std::string::npos);
    // ä is written as the WinAnsi byte 0xE4, and the parentheses are escaped with backslashes
    // inside the PDF string literal.
    EXPECT_NE(pdf.find("(Ausg\xE4nge \\(1\\)) Tj"), std::string::npos);
    // The underline runs from the text start as far as the bold text is wide.
    const double x = 15 * 72 / 25.4;
    const double width = helvetica_width("Ausgänge (1)", true) * 10 / 1000.0;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", x + width);
    EXPECT_NE(pdf.find(std::string(expected) + " "), std::string::npos) << pdf;
    // The cross-reference table points at the objects.
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    // The number after startxref is the byte offset of the xref table. Each entry is 20 bytes, so
    // the entry following the free entry "0000000000 65535 f \n" holds the offset of object 1.
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    EXPECT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const std::size_t first = std::stoul(pdf.substr(xref + pdf.substr(xref).find("0000000000 65535 f \n") + 20, 10));
    EXPECT_EQ(pdf.compare(first, 8, "1 0 obj\n"), 0);
}

TEST(PrintPdf, CliWritesTheLinesInOrder) {
    if (!have_pdftotext()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    GermanLocale german_cli;
    test::TempDir dir;
    const std::string project = dir.file("lkw.zor");
    ASSERT_EQ(test::run_cli("new " + test::quoted(project)).exit_code, 0);
    const std::string pdf = dir.file("lkw.pdf");
    const test::CliResult r = test::run_cli("print " + test::quoted(project) + " " + test::quoted(pdf));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string text = pdf_text(pdf);
    std::size_t at = 0;
    // Each text is searched from the previous match, so the order of the printed lines is checked.
    // A new project prints 12 outputs, hence no Ausgang 13.
    for (const char* expected : {"ZOR-TK-4 Orbelle", "lkw.zor", "Betriebsart", "Digitalbetrieb",
                                 "Belegung Proportionalkanal #2", "Kurz in Position B (Memory):",
                                 "Belegung Proportionalkanal #4", "Eingänge", "Ausgänge",
                                 "Ausgang 1:", "Ausgang 12:"}) {
        const std::size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << " after offset " << at << " in\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("Ausgang 13:"), std::string::npos);
}

TEST(PrintPdf, CliFailuresAndUsage) {
    test::TempDir dir;
    const test::CliResult missing = test::run_cli("print " + test::quoted(dir.file("none.zor")) + " " + test::quoted(dir.file("x.pdf")));
    // A missing project gives exit code 1, names the file and writes no PDF. A missing output
    // argument gives 2, and an unwritable output path gives 1 and names the PDF.
    EXPECT_EQ(missing.exit_code, 1) << missing.out;
    EXPECT_NE(missing.out.find("none.zor"), std::string::npos) << missing.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.pdf")));
    EXPECT_EQ(test::run_cli("print " + test::quoted(dir.file("none.zor"))).exit_code, 2);
    const std::string project = dir.file("p.zor");
    ASSERT_EQ(test::run_cli("new " + test::quoted(project)).exit_code, 0);
    const test::CliResult unwritable = test::run_cli("print " + test::quoted(project) + " " + test::quoted(dir.file("no/such/x.pdf")));
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_NE(unwritable.out.find("x.pdf"), std::string::npos) << unwritable.out;
}

}  // namespace
}  // namespace orbelle
