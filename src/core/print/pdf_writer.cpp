/*
 * Turns text pages into one complete PDF 1.4 file held in a string. printout_pdf lays a printout
 * out with place_lines and turns every piece into a PdfText on its page. pdf_document then gives
 * each PDF object a number through PdfObjects and writes the objects one after another. PdfObjects
 * records the byte offset at which each object starts, and finish uses those offsets for the
 * cross-reference table and the trailer. Every id must be reserved before it is defined, and
 * finish comes last.
 */
#include "core/print/pdf_writer.h"

#include <cstdio>

#include "core/text/cp1252.h"

namespace orbelle {
namespace {

// 72 points to the inch and 25.4 mm to the inch; A4's 210 mm becomes 595.28 pt.
constexpr double points_per_mm = 72.0 / 25.4;
// Arial's ascent (and Helvetica's, close enough) in font sizes: the baseline
// lies this far below the top of a line.
constexpr double ascent = 0.905;
// Helvetica's underline position and thickness in font sizes.
constexpr double underline_position = -0.100;
constexpr double underline_thickness = 0.050;

// Fixed to two decimals, so 4.06 mm × 2.8346 is written as 11.51.
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// A literal string: Windows-1252 bytes with the three special characters escaped.
std::string literal(const std::string& utf8) {
    // Bytes are escaped after the conversion to Windows-1252. A CR, LF or TAB becomes a blank, so
    // the literal stays on one line.
    std::string out = "(";
    for (char c : utf8_to_cp1252(utf8)) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        out += c;
    }
    out += ')';
    return out;
}

std::string page_content(const PdfPage& page, double height_pt) {
    std::string text_ops;
    std::string line_ops;
    for (const PdfText& t : page.texts) {
        const double x = t.x_mm * points_per_mm;
        const double baseline = height_pt - t.top_mm * points_per_mm - ascent * t.size_pt;
        // F1 and F2 are the names each page's /Resources gives to the regular and the bold font.
        text_ops += "BT /" + std::string(t.bold ? "F2 " : "F1 ") + number(t.size_pt) + " Tf " + number(x) + " " +
                    number(baseline) + " Td " + literal(t.text) + " Tj ET\n";
        if (t.underline) {
            // At 10 pt the underline lies 1 pt below the baseline and is 0.5 pt thick. It is as
            // wide as the text.
            const double width = helvetica_width(t.text, t.bold) * t.size_pt / 1000.0;
            const double y = baseline + underline_position * t.size_pt;
            line_ops += number(underline_thickness * t.size_pt) + " w " + number(x) + " " + number(y) + " m " +
                        number(x + width) + " " + number(y) + " l S\n";
        }
    }
    return text_ops + line_ops;
}

// reserve hands out object numbers 1, 2, 3, … with a placeholder offset. define writes the object
// straight into out_ and records where it starts. Objects may therefore be defined in any order,
// but nothing else may be appended to out_ in between, or the offsets would be wrong.
class PdfObjects {
public:
    int reserve() { offsets_.push_back(0); return static_cast<int>(offsets_.size()); }
    void define(int id, const std::string& body) {
        offsets_[static_cast<std::size_t>(id - 1)] = out_.size();
        out_ += std::to_string(id) + " 0 obj\n" + body + "\nendobj\n";
    }
    std::string finish(int root, int info) {
        const std::size_t xref = out_.size();
        // Entry 0 is the head of the free list. Each entry is exactly 20 bytes, so /Size is the
        // object count plus one.
        out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets_) {
            char entry[24];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            out_ += entry;
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
                " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        // out_ is moved out, so the object can't be used after finish.
        return std::move(out_);
    }

private:
    // The binary comment tells transfer programs the file is not plain text.
    std::string out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets_;
};

}  // namespace

// The catalog gets object 1, the page tree 2, the fonts 3 and 4, and the info 5. Page k (0-based)
// then gets 6 + 2k and its content 7 + 2k. The page tree and the catalog are defined last, because
// the kids list is only known after the loop.
std::string pdf_document(const std::vector<PdfPage>& pages, double width_mm, double height_mm, const std::string& title) {
    const double width_pt = width_mm * points_per_mm;
    const double height_pt = height_mm * points_per_mm;
    PdfObjects pdf;
    const int catalog = pdf.reserve();
    const int page_tree = pdf.reserve();
    const int regular = pdf.reserve();
    const int bold = pdf.reserve();
    const int info = pdf.reserve();
    pdf.define(regular, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    pdf.define(bold, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    pdf.define(info, "<< /Title " + literal(title) + " /Producer (Orbelle) >>");

    // Working on a copy lets an empty input get one blank page without touching the caller's
    // vector.
    std::vector<PdfPage> all = pages;
    if (all.empty()) all.emplace_back();  // a PDF needs at least one page
    std::string kids;
    for (const PdfPage& page : all) {
        const int page_id = pdf.reserve();
        const int content_id = pdf.reserve();
        const std::string content = page_content(page, height_pt);
        // /Length counts the content bytes only, not the line break before endstream.
        pdf.define(content_id, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        pdf.define(page_id, "<< /Type /Page /Parent " + std::to_string(page_tree) + " 0 R /MediaBox [0 0 " +
                                number(width_pt) + " " + number(height_pt) + "] /Resources << /Font << /F1 " +
                                std::to_string(regular) + " 0 R /F2 " + std::to_string(bold) +
                                " 0 R >> >> /Contents " + std::to_string(content_id) + " 0 R >>");
        kids += std::to_string(page_id) + " 0 R ";
    }
    pdf.define(page_tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(all.size()) + " >>");
    pdf.define(catalog, "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R >>");
    return pdf.finish(catalog, info);
}

std::string printout_pdf(const Printout& printout, const PageGeometry& geometry, const std::string& title) {
    std::vector<PdfPage> pages;
    for (const PlacedLine& placed : place_lines(printout, geometry)) {
        // Pages grow to cover any page number seen. A page that gets no pieces stays in the file
        // as a blank page.
        if (static_cast<std::size_t>(placed.page) >= pages.size()) pages.resize(static_cast<std::size_t>(placed.page) + 1);
        for (const PrintPiece& piece : placed.line->pieces)
            pages[static_cast<std::size_t>(placed.page)].texts.push_back(
                {piece.x_mm, placed.y_mm, piece.text, piece.bold, piece.underline, geometry.font_pt});
    }
    return pdf_document(pages, geometry.width_mm, geometry.height_mm, title);
}

}  // namespace orbelle
