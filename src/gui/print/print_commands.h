#pragma once
// The print command of the main window: the printer dialog, a preview of the
// same pages, and "Save as PDF" beside it. All three show the printout the core
// builds from the project; the window only draws it.
#include <QObject>
#include <QString>
#include <functional>

#include "core/print/function_printout.h"

class QAction;
class QPainter;
class QPrinter;

namespace orbelle::gui {

class MainWindow;

// Draws the printout on a printer (or a preview's printer) page by page at its
// millimetre positions. Returns the number of pages drawn.
int paint_printout(const Printout& printout, QPrinter& printer);

class PrintCommands : public QObject {
    Q_OBJECT
public:
    explicit PrintCommands(MainWindow& window);

    // Registers the print command and adds "preview" and "Save as PDF" under it
    // in the Datei menu.
    void install();

    // The printout of the window's project as it stands.
    Printout printout() const;

    // Print command: the printer dialog, then the pages. False when the user
    // cancelled (nothing is printed).
    bool print();
    // The preview dialog of the same pages.
    void preview();
    // The save dialog, then save_pdf.
    bool save_as_pdf();
    // Writes the printout as a PDF file; a failure is shown with the file and why.
    bool save_pdf(const QString& path);

    // Replaceable for tests: asks for the printer (true: print), shows a
    // preview, asks for a PDF file name (empty: cancelled).
    std::function<bool(QPrinter&)> ask_printer;
    std::function<void(QPrinter&)> show_preview;
    std::function<QString()> ask_pdf_path;

    QAction* preview_action() const { return preview_action_; }
    QAction* pdf_action() const { return pdf_action_; }

private:
    MainWindow& window_;
    QAction* preview_action_ = nullptr;
    QAction* pdf_action_ = nullptr;
};

// Builds the print commands of `window` (call before start_up); the object
// belongs to the window.
PrintCommands* install_print_commands(MainWindow& window);

}  // namespace orbelle::gui
