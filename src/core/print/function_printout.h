#pragma once
// The function-assignment printout: which module function each channel position,
// multiswitch switch, DRQTS position, switch input, multi-function and output of
// a project has, followed by the project notes. Built as positioned lines so the
// printer, the preview and the PDF writer all place the same text.
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/model/project.h"

namespace orbelle {

// Column positions of the printout (millimetres from the left page edge).
inline constexpr double print_left_mm = 15.0;
inline constexpr double print_function_mm = 80.0;
inline constexpr double print_memory_mm = 50.0;
inline constexpr double print_date_mm = 155.0;

struct PrintPiece {
    double x_mm = 0;
    std::string text;  // UTF-8
    bool bold = false;
    bool underline = false;
    bool operator==(const PrintPiece&) const = default;
};

// One printed line; a blank line has no pieces.
struct PrintLine {
    std::vector<PrintPiece> pieces;
    bool operator==(const PrintLine&) const = default;
};

// The printout as a sequence of lines, top to bottom.
struct Printout {
    std::vector<PrintLine> lines;
};

// What the printout takes from outside the project.
struct PrintSources {
    TextLookup text;
    std::string title;         // the window title
    std::string project_path;  // as shown after "Projekt:"
    std::string date;          // today's date as the system writes it short
    // Label of DRQTS position A/D counted `count` times ("1 x in Position A:").
    std::string drqts_a_suffix = " x in Position A:";
    std::string drqts_d_suffix = " x in Position D:";
};

Printout function_assignment_printout(const Project& project, const PrintSources& sources);

// ---- pages ------------------------------------------------------------------------

// Geometry of the pages the lines are laid on (millimetres). The font is 10 point.
struct PageGeometry {
    double width_mm = 210.0;   // A4
    double height_mm = 297.0;
    double top_mm = 10.0;      // first line of every page
    double bottom_mm = 10.0;   // no line reaches into this margin
    double line_mm = 4.06;     // height of a 10-point line
    double font_pt = 10.0;
};

struct PlacedLine {
    int page = 0;       // 0-based
    double y_mm = 0;    // top of the line
    const PrintLine* line = nullptr;
};

// Places the lines top to bottom; a line that would reach into the bottom
// margin starts the next page.
std::vector<PlacedLine> place_lines(const Printout& printout, const PageGeometry& geometry);
int page_count(const std::vector<PlacedLine>& placed);

// The lines as plain text, pieces joined by a TAB (for tests and the terminal).
std::string printout_text(const Printout& printout);

}  // namespace orbelle
