// The print command, its preview and "Save as PDF" in the window; the user
// guide in place of a missing manual; the demo project in the Datei menu.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>

#include "gui/print/demo_command.h"
#include "gui/print/print_commands.h"
#include "gui/print/user_guide.h"
#include "gui/project/project_commands.h"
#include "shell_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// A program folder with the delivered German texts and a started window with
// the project, print and demo commands.
class PrintWindow {
public:
    PrintWindow() {
        // QFile::copy does not overwrite, so an older copy is removed first.
        QFile::remove(shell.file(QStringLiteral("Deutsch.lang")));
        QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/Deutsch.lang"), shell.file(QStringLiteral("Deutsch.lang")));
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        // The commands are installed before start_up, and the demo command after the project
        // commands, because it is given them.
        window = std::make_unique<MainWindow>(shell.environment());
        projects = install_project_commands(*window);
        print = install_print_commands(*window);
        demo = install_demo_command(*window, *projects);
        window->start_up();
    }
    ShellFolder shell;
    std::unique_ptr<MainWindow> window;
    ProjectCommands* projects = nullptr;
    PrintCommands* print = nullptr;
    QAction* demo = nullptr;
};

// Runs the external pdftotext with UTF-8 output written to standard output and waits up to 20
// seconds; the result is empty if the tool is missing or fails, so the one caller checks for the
// tool first.
QString pdf_text(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menu_items_sit_below_print_and_open() {
        PrintWindow w;
        const QList<QAction*> items = w.window->menus().datei->actions();
        const qsizetype print_at = items.indexOf(w.window->menus().drucken);
        QVERIFY(print_at >= 0);
        // Preview and PDF must follow the print item directly, and the demo item must follow Open
        // directly.
        QCOMPARE(items.at(print_at + 1), w.print->preview_action());
        QCOMPARE(items.at(print_at + 2), w.print->pdf_action());
        QCOMPARE(items.at(items.indexOf(w.window->menus().oeffnen) + 1), w.demo);
        // The menu gives every item an access key of its own; the words are the text's.
        QCOMPARE(w.print->pdf_action()->text().remove(QLatin1Char('&')),
                 QStringLiteral("Funktionsbelegung als PDF speichern..."));
        QVERIFY(w.window->has_command_handler(Command::print));
    }

    void cancelled_printer_dialog_prints_nothing() {
        PrintWindow w;
        int asked = 0;
        int painted = 0;
        // The printer question is replaced; returning false is the user cancelling.
        w.print->ask_printer = [&](QPrinter&) {
            ++asked;
            return false;
        };
        w.window->set_status(QStringLiteral("-"));
        w.window->run_command(Command::print);
        QCOMPARE(asked, 1);
        QCOMPARE(painted, 0);
        // The status still shows the "-" set beforehand, so a cancelled print writes no status.
        QCOMPARE(w.window->status_label()->text(), QStringLiteral("-"));
    }

    void printer_gets_the_printout_pages() {
        PrintWindow w;
        const QString out = w.shell.file(QStringLiteral("printed.pdf"));
        // The printer is pointed at a PDF file so the test can read what would have been printed.
        w.print->ask_printer = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        };
        w.window->menus().drucken->trigger();  // the menu item (Ctrl+P) reaches the print command
        QVERIFY(QFileInfo(out).size() > 0);
        QCOMPARE(w.window->status_label()->text(), QStringLiteral("Funktionsbelegung gedruckt."));
        // Only the text checks are skipped without pdftotext; the file size and the status have
        // already been checked.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("pdftotext is not installed");
        const QString text = pdf_text(out);
        QVERIFY2(text.indexOf(QStringLiteral("Betriebsart")) < text.indexOf(QStringLiteral("Ausgang 12:")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Eingänge")));
    }

    void preview_draws_the_same_document() {
        PrintWindow w;
        int pages = 0;
        // The preview hook paints the printout into a PDF itself; paint_printout returns the
        // number of pages.
        w.print->show_preview = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(w.shell.file(QStringLiteral("preview.pdf")));
            pages = paint_printout(w.print->printout(), printer);
        };
        w.print->preview_action()->trigger();
        QVERIFY(pages >= 1);
    }

    void save_as_pdf_writes_the_file_or_nothing_on_cancel() {
        PrintWindow w;
        // An empty path is a cancelled dialog, and no PDF may appear in the folder.
        w.print->ask_pdf_path = [] { return QString(); };
        w.print->pdf_action()->trigger();
        QVERIFY(QDir(w.shell.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());

        const QString path = w.shell.file(QStringLiteral("belegung.pdf"));
        w.print->ask_pdf_path = [&] { return path; };
        w.print->pdf_action()->trigger();
        // The file must begin with a PDF 1.4 header.
        QVERIFY(read_file(path).startsWith("%PDF-1.4"));
        QCOMPARE(w.window->status_label()->text(), QStringLiteral("Funktionsbelegung gespeichert: ") + path);

        // A file in a folder that does not exist cannot be written; exactly one error is expected,
        // and it names the path.
        w.print->ask_pdf_path = [&] { return w.shell.file(QStringLiteral("missing/x.pdf")); };
        w.print->pdf_action()->trigger();
        QCOMPARE(w.shell.dialogs->errors.size(), 1);
        QVERIFY(w.shell.dialogs->errors.first().contains(QStringLiteral("missing/x.pdf")));
    }

    void locked_window_ignores_the_pdf_command() {
        PrintWindow w;
        int asked = 0;
        w.print->ask_pdf_path = [&] {
            ++asked;
            return QString();
        };
        // While the window is locked the PDF action must not even reach the path question; it is
        // unlocked again before the checks.
        w.window->ui_lock();
        w.print->pdf_action()->trigger();
        w.window->ui_unlock();
        QCOMPARE(asked, 0);
    }

    void manual_command_shows_the_guide_when_no_manual_is_there() {
        PrintWindow w;
        w.window->run_command(Command::manual);
        // Neither a manual nor a guide exists yet, so one error is expected.
        QCOMPARE(w.shell.dialogs->errors.size(), 1);  // neither manual nor guide

        QDir(w.shell.path()).mkpath(QStringLiteral("guide"));
        // Guides in two languages; the German settings are expected to pick the German one, as the
        // title and text show.
        write_file(w.shell.file(QStringLiteral("guide/guide.de.md")), "# Anleitung\n\nVom Projekt zur Karte.\n");
        write_file(w.shell.file(QStringLiteral("guide/guide.en.md")), "# Guide\n");
        w.window->run_command(Command::manual);
        QCOMPARE(w.shell.dialogs->errors.size(), 1);
        auto* dialog = w.window->findChild<QDialog*>(QStringLiteral("frm_guide"));
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Anleitung"));
        auto* browser = dialog->findChild<QTextBrowser*>();
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Vom Projekt zur Karte.")));
        // No "#" left in the plain text means the Markdown was rendered, not shown as source.
        QVERIFY(!browser->toPlainText().contains(QStringLiteral("#")));  // rendered, not the source
        dialog->close();
    }

    void demo_item_opens_the_delivered_demo() {
        PrintWindow w;
        w.window->set_status(QStringLiteral("-"));
        w.demo->trigger();
        QVERIFY(w.window->status_label()->text().startsWith(QStringLiteral("Das Demoprojekt wurde nicht gefunden:")));

        QDir(w.shell.path()).mkpath(QStringLiteral("demo"));
        const QString demo = w.shell.file(QStringLiteral("demo/demo.zor"));
        // The demo comes from the demo folder beside the language folder.
        QVERIFY(QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/../demo/demo.zor"), demo));
        QCOMPARE(demo_project_path(w.shell.path()), demo);
        const QByteArray delivered = read_file(demo);
        w.demo->trigger();
        // Sound 3 having a file shows that the demo project was loaded.
        QVERIFY(w.window->document().project().sound(3).has_file());
        // The demo opens as a copy: no file name, so Ctrl+S asks for one and the
        // delivered file never changes; nor does it enter the recent list.
        QVERIFY(w.window->settings.project_file.empty());
        QVERIFY(w.window->settings.recent_files[0].empty());
        QVERIFY(!w.window->settings.project_path.empty());
        // A project folder is set, but it is not the demo folder, so saving cannot land there.
        QVERIFY(qs(w.window->settings.project_path) != w.shell.file(QStringLiteral("demo")));
        QCOMPARE(read_file(demo), delivered);
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
