/*
 * Draws the core's printout on a QPrinter and wires three commands to it: print through the
 * printer dialog, a preview dialog, and saving as a PDF file. Each command rebuilds the printout
 * from the window's current project through printout(), so all three show the same pages. Print
 * and preview paint it with paint_printout, while the PDF path hands it to the core's PDF writer
 * and writes the bytes atomically. The dialogs are reached only through the three function members
 * set in the constructor, and install() must run once to register the print command and add the
 * two menu items.
 */
#include "gui/print/print_commands.h"

#include <QAction>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>

#include "core/ini/file_io.h"
#include "core/print/pdf_writer.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

// Each placed line from place_lines names its page, and the loop calls newPage until the printer
// reaches that page, so a line on page 2 that follows one on page 0 gives two page breaks. Returns
// 0 when the painter cannot start on the printer; otherwise it returns the last page index plus
// one, so an empty printout still counts one page.
int paint_printout(const Printout& printout, QPrinter& printer) {
    // Positions are millimetres from the paper's edge, as the printout states them.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    PageGeometry geometry;
    geometry.width_mm = paper.width();
    geometry.height_mm = paper.height();
    // resolution() is in dots per inch; at 1200 dpi a millimetre is about 47.24 dots, so a piece
    // at x_mm 20 lands at about 945 dots.
    const double dots_per_mm = printer.resolution() / 25.4;

    QFont regular(QStringLiteral("Arial"));
    regular.setStyleHint(QFont::SansSerif);
    // Both fonts take their point size from the geometry that place_lines is given.
    regular.setPointSizeF(geometry.font_pt);
    QFont bold = regular;
    bold.setBold(true);

    int page = 0;
    for (const PlacedLine& placed : place_lines(printout, geometry)) {
        while (page < placed.page) {
            printer.newPage();
            ++page;
        }
        for (const PrintPiece& piece : placed.line->pieces) {
            QFont font = piece.bold ? bold : regular;
            font.setUnderline(piece.underline);
            painter.setFont(font);
            const QPointF top(piece.x_mm * dots_per_mm, placed.y_mm * dots_per_mm);
            // drawText places text on its baseline, so the ascent is added to move the line's top
            // position down to where the glyphs start.
            painter.drawText(top + QPointF(0, painter.fontMetrics().ascent()), qs(piece.text));
        }
    }
    painter.end();
    return page + 1;
}

PrintCommands::PrintCommands(MainWindow& window) : QObject(&window), window_(window) {
    // The print dialog edits the same printer object that print() then paints on.
    ask_printer = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, &window_);
        return dialog.exec() == QDialog::Accepted;
    };
    show_preview = [this](QPrinter& printer) {
        QPrintPreviewDialog dialog(&printer, &window_);
        // The preview asks for its pages through paintRequested whenever it needs them, and each
        // request rebuilds and paints the printout.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                [this](QPrinter* target) { paint_printout(printout(), *target); });
        // Most of the screen, the page as wide as the view: readable at once.
        if (const QScreen* screen = window_.screen()) {
            const QRect area = screen->availableGeometry();
            // Three quarters of the available width and nine tenths of the height; a 1920 by 1040
            // area gives 1440 by 936.
            dialog.resize(area.width() * 3 / 4, area.height() * 9 / 10);
        }
        // The preview widget is looked up among the dialog's children; when none is found, the
        // dialog keeps its own zoom.
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) view->fitToWidth();
        dialog.exec();
    };
    ask_pdf_path = [this]() {
        QString suggestion = qs(window_.settings.project_file);
        // The suggestion keeps the project file's folder and complete base name with .pdf, so
        // projects/layout.zor becomes projects/layout.pdf. With no project file, the dialog starts
        // without a name.
        suggestion = suggestion.isEmpty() ? QString() : QFileInfo(suggestion).path() + QLatin1Char('/') +
                                                            QFileInfo(suggestion).completeBaseName() + QStringLiteral(".pdf");
        // Text 1604 is also the menu caption of the PDF item, so its three dots are removed for
        // the dialog title.
        return QFileDialog::getSaveFileName(&window_, window_.text(1604).remove(QStringLiteral("...")), suggestion,
                                            window_.text(1605));
    };
}

void PrintCommands::install() {
    window_.set_command_handler(Command::print, [this](int) { print(); });
    QAction* anchor = window_.menus().drucken;
    QMenu* datei = window_.menus().datei;
    preview_action_ = new QAction(QStringLiteral("Druckvorschau..."), &window_);
    preview_action_->setObjectName(QStringLiteral("mnu_druckvorschau"));
    pdf_action_ = new QAction(QStringLiteral("Funktionsbelegung als PDF speichern..."), &window_);
    pdf_action_->setObjectName(QStringLiteral("mnu_pdf_speichern"));
    if (datei) {
        // Right below the print item, before whatever follows it.
        const QList<QAction*> actions = datei->actions();
        const qsizetype at = actions.indexOf(anchor);
        // When the print item is missing or is the last entry, before is null and insertAction
        // appends both items at the end of the menu.
        QAction* before = at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
        datei->insertAction(before, preview_action_);
        // Inserting both before the same action keeps their order: preview first, then PDF.
        datei->insertAction(before, pdf_action_);
    }
    window_.caption_bindings().action(preview_action_, 1603);
    window_.caption_bindings().action(pdf_action_, 1604);
    connect(preview_action_, &QAction::triggered, this, [this] {
        // Menu triggers are ignored while another command holds the window's commands locked.
        if (!window_.commands_locked()) preview();
    });
    connect(pdf_action_, &QAction::triggered, this, [this] {
        if (!window_.commands_locked()) save_as_pdf();
    });
}

Printout PrintCommands::printout() const {
    // The date as the chosen language writes it (the command line's pattern), not as the desktop does.
    QString pattern = window_.text(1602);
    // Text 1602 holds a pattern with %d, %m and %Y; these are rewritten into QDate codes, so
    // %d.%m.%Y becomes dd.MM.yyyy.
    if (pattern.isEmpty()) pattern = QStringLiteral("%d.%m.%Y");
    pattern.replace(QStringLiteral("%d"), QStringLiteral("dd"))
        .replace(QStringLiteral("%m"), QStringLiteral("MM"))
        .replace(QStringLiteral("%Y"), QStringLiteral("yyyy"));
    PrintSources sources{text_lookup(window_.texts()), ss(window_.orbelle_version), window_.settings.project_file,
                         ss(QDate::currentDate().toString(pattern))};
    // The suffixes are overwritten only when the language has texts 1600 and 1601; otherwise
    // PrintSources keeps its own values.
    if (!window_.text(1600).isEmpty()) sources.drqts_a_suffix = ss(window_.text(1600));
    if (!window_.text(1601).isEmpty()) sources.drqts_d_suffix = ss(window_.text(1601));
    return function_assignment_printout(window_.document().project(), sources);
}

bool PrintCommands::print() {
    // A new printer is made for each call, so the settings chosen in one print dialog do not carry
    // over to the next.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(window_.orbelle_version);
    if (!ask_printer(printer)) return false;
    paint_printout(printout(), printer);
    // Status text 1611 is shown whenever the dialog was accepted.
    window_.set_status(window_.text(1611));
    return true;
}

void PrintCommands::preview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(window_.orbelle_version);
    show_preview(printer);
}

bool PrintCommands::save_as_pdf() {
    const QString path = ask_pdf_path();
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty()) return false;
    return save_pdf(path);
}

bool PrintCommands::save_pdf(const QString& path) {
    // The printout goes to the PDF writer with a default-constructed second argument and the
    // version text.
    const std::string pdf = printout_pdf(printout(), {}, ss(window_.orbelle_version));
    std::string error;
    // write_file_atomically puts its reason into error, and the message shows that reason together
    // with text 1606 and the path on a new line.
    if (!write_file_atomically(ss(path), pdf, &error)) {
        window_.show_operation_error(0, qs(error), window_.text(1606) + QStringLiteral("\r\n") + path);
        return false;
    }
    window_.set_status(window_.text(1607) + QLatin1Char(' ') + path);
    return true;
}

PrintCommands* install_print_commands(MainWindow& window) {
    // The window is the QObject parent, so it deletes the commands object.
    auto* commands = new PrintCommands(window);
    commands->install();
    return commands;
}

}  // namespace orbelle::gui
