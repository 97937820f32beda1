#pragma once
// A small PDF 1.4 writer for text pages: the standard Helvetica and
// Helvetica-Bold fonts with WinAnsiEncoding (Windows-1252), text at given
// positions, underlines drawn as lines. Enough for the printout, with no
// library beyond the standard one, so orbelle-cli can write it too.
#include <string>
#include <vector>

#include "core/print/function_printout.h"

namespace orbelle {

struct PdfText {
    double x_mm = 0;
    double top_mm = 0;   // top of the text line
    std::string text;    // UTF-8; characters outside Windows-1252 print as '?'
    bool bold = false;
    bool underline = false;
    double size_pt = 10;
};

struct PdfPage {
    std::vector<PdfText> texts;
};

// Width of a text in Helvetica (or Helvetica-Bold) in thousandths of the font
// size, from the fonts' standard character widths.
int helvetica_width(const std::string& utf8_text, bool bold);

// The complete PDF file for pages of the given size.
std::string pdf_document(const std::vector<PdfPage>& pages, double width_mm, double height_mm,
                         const std::string& title = {});

// The printout laid out on pages of `geometry` as a PDF file.
std::string printout_pdf(const Printout& printout, const PageGeometry& geometry = {}, const std::string& title = {});

}  // namespace orbelle
