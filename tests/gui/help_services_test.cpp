// Manuals, the updater's command line, the failure message layout and the info box.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include "gui/error_message.h"
#include "gui/help_services.h"
#include "gui/info_dialog.h"
#include "shell_fixture.h"

using namespace orbelle::gui;
using namespace orbelle::gui::test;

// Qt Test runs each private slot as one test, and a slot with a matching _data slot runs once per
// row that the _data slot adds.
class HelpServicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every row shares the same prefix and differs only in the final language marker: Deutsch
    // gives *de, while English, Francais and an empty name all give *gb.
    void updater_command_line_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // The expected prefix already holds the service path joined to the base address. Both
        // calls below must produce it, whether or not the base address ends in a slash.
        const QString start = QStringLiteral(
            "*ZOR-TK-4 Orbelle *V1.60b *ZOR-TK-4 Orbelle.exe *4711 "
            "*https://updates.example.org/modellbau/service/updater/zor-tk-4/ *2");
        QTest::newRow("German") << "Deutsch" << start + " *de";
        QTest::newRow("English") << "English" << start + " *gb";
        QTest::newRow("French") << "Francais" << start + " *gb";
        QTest::newRow("none") << "" << start + " *gb";
    }
    void updater_command_line() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // The same expected text with and without the trailing slash shows that the base address
        // and the service path are joined with exactly one slash.
        QCOMPARE(orbelle::gui::updater_command_line(language, 4711, "https://updates.example.org/", 2), expected);
        QCOMPARE(orbelle::gui::updater_command_line(language, 4711, "https://updates.example.org", 2), expected);
    }

    // When neither file exists, updater_program still answers with the path of the plain name, and
    // start_updater reports that it could not start anything.
    void updater_program_prefers_the_hidden_name() {
        QTemporaryDir folder;
        const QString updater = folder.filePath("Updater.exe");
        const QString hidden = folder.filePath("U_p_d_a_t_e_r.exe");
        QCOMPARE(updater_program(folder.path()), updater);
        QVERIFY(!start_updater(folder.path(), "*x"));  // nothing to start

        // Once the plain updater exists the answer is unchanged. Only when the hidden name is also
        // written does it take precedence.
        write_file(updater, "#!/bin/sh\n");
        QCOMPARE(updater_program(folder.path()), updater);
        write_file(hidden, "#!/bin/sh\n");
        QCOMPARE(updater_program(folder.path()), hidden);
    }

    // A language without a delivered manual, Dansk here, maps to an empty file name.
    void manual_files_by_language_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("Deutsch") << "Deutsch" << "Soundmodul_ZOR-TK-4.pdf";
        QTest::newRow("English") << "English" << "Soundmodul_ZOR-TK-4_GB.pdf";
        QTest::newRow("Francais") << "Francais" << "Soundmodul_ZOR-TK-4_FR.pdf";
        QTest::newRow("Dansk") << "Dansk" << "";
    }
    void manual_files_by_language() {
        QFETCH(QString, language);
        QFETCH(QString, file);
        QCOMPARE(manual_file_name(language), file);
        // manual_path is empty exactly when manual_file_name is, whatever folder it is given.
        QCOMPARE(manual_path("/opt/orbelle", language).isEmpty(), file.isEmpty());
    }

    // LANGUAGE=3 selects Dansk by number. Asking for the manual in a language without one records
    // one error built from texts 322 to 327.
    void manual_for_danish_shows_the_error_box() {
        ShellFolder folder;
        write_language(folder.path(), "Dansk", {{0, "Fil"}});
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=3\r\n");  // 3 is Dansk
        auto window = folder.start();
        QCOMPARE(QString::fromStdString(window->settings.language), QStringLiteral("Dansk"));
        // The file is rewritten after start, and load_language picks up the new texts without a
        // restart. The trailing space of "D " and the leading one of " E" show that the pieces are
        // joined untrimmed.
        write_language(folder.path(), "Dansk", {{322, "A"}, {323, "B"}, {324, "C"}, {325, "D "}, {326, " E"},
                                                {327, "Manual title"}});
        window->load_language();

        window->menus().anleitung->trigger();
        QCOMPARE(folder.dialogs->errors.size(), 1);
        const QString error = folder.dialogs->errors.first();
        // The recorded text is title|body with lone CR line breaks: A, a blank line, B, C, a blank
        // line, then D. Only the start and the end are fixed, so whatever lies between D and E is
        // left open.
        QVERIFY(error.startsWith(QStringLiteral("Manual title|A\r\rB\rC\r\rD ")));
        QVERIFY(error.endsWith(QStringLiteral(" E")));
    }

    // With German chosen and no PDF in the folder, the toolbar's PDF button records one error. Its
    // title is the manual caption and its body names the expected file in native separators.
    void missing_manual_file_names_its_path() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        window->toolbar_clicked("PDF");
        QCOMPARE(folder.dialogs->errors.size(), 1);
        QVERIFY(folder.dialogs->errors.first().startsWith(QStringLiteral("Bedienungsanleitung|")));
        QVERIFY(folder.dialogs->errors.first().contains(
            QDir::toNativeSeparators(folder.file("Soundmodul_ZOR-TK-4.pdf"))));
    }

    // Without a heading the text is just state, error number and system text on CRLF lines. Given
    // a heading, the second call also gets blank lines around that block and texts 449 to 451
    // appended, one per line.
    void error_message_layout() {
        orbelle::TextTable texts;
        texts.apply("449=Write protected?\n450=Check the card\n451=Try again\n");
        QCOMPARE(error_message_text(12, 53, "File not found", texts),
                 QStringLiteral("State: 12\r\nError: 53\r\nFile not found"));
        QCOMPARE(error_message_text(303, 70, "Permission denied", texts, "Card write failed"),
                 QStringLiteral("Card write failed\r\n\r\nState: 303\r\nError: 70\r\nPermission denied\r\n\r\n"
                                "Write protected?\r\nCheck the card\r\nTry again"));
        // The words of the chosen language.
        texts.apply("1901=Schritt: \n1902=Fehler: \n");
        // Once texts 1901 and 1902 are set they replace the State:/Error: labels. Before that, the
        // English labels were used.
        QCOMPARE(error_message_text(12, 53, "Datei nicht gefunden", texts),
                 QStringLiteral("Schritt: 12\r\nFehler: 53\r\nDatei nicht gefunden"));
        // Both CRLF and a lone CR become a single LF.
        QCOMPARE(display_line_breaks("a\r\nb\rc"), QStringLiteral("a\nb\nc"));
    }

    // The message takes its state from state_code and its error from the argument, and it is
    // titled with the program title. The status line is emptied, not left at "Writing sounds".
    void operation_error_empties_the_status() {
        ShellFolder folder;
        auto window = folder.start();
        window->state_code = 60;
        window->set_status("Writing sounds");
        window->show_operation_error(61, "Disk full");
        QCOMPARE(folder.dialogs->errors,
                 QStringList({"ZOR-TK-4 Orbelle V1.60b|State: 60\r\nError: 61\r\nDisk full"}));
        QVERIFY(window->status_label()->text().isEmpty());
    }

    // Company name, street and town go into the name label, which starts with a newline. The mail
    // label is hidden because no mail address is set, and the details label is hidden as well.
    void info_box_shows_version_and_company() {
        ShellLinks links;
        links.company_name = "Example Models";
        links.company_street = "Hauptstr. 1";
        links.company_town = "12345 Musterstadt";
        links.web = "https://www.example.org";
        InfoDialog dialog("ZOR-TK-4 Orbelle V1.60b", links);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ZOR-TK-4 Orbelle V1.60b"));
        QCOMPARE(dialog.program_label()->text(), QStringLiteral("ZOR-TK-4 Orbelle V1.60b"));
        QVERIFY(dialog.program_label()->font().bold());
        QCOMPARE(dialog.name_label()->text(), QStringLiteral("\nExample Models\nHauptstr. 1\n12345 Musterstadt"));
        QVERIFY(dialog.web_label()->text().contains("https://www.example.org"));
        QVERIFY(dialog.mail_label()->isHidden());  // no address set
        QVERIFY(dialog.details_label()->isHidden());
    }

    // The About box names what a support question needs, in the chosen language.
    void about_box_names_qt_and_the_settings_file() {
        ShellFolder folder;
        write_language(folder.path(), QStringLiteral("English"),
                       {{1905, "Qt version: "}, {1906, "Settings file: "}, {1907, "About Orbelle"}});
        auto window = folder.start();
        // show_info runs the dialog modally and blocks. The checks are therefore queued with a
        // zero-delay timer and run inside the dialog's event loop, and accept() ends that loop so
        // show_info returns.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<InfoDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("About Orbelle"));
            const QString details = dialog->details_label()->text();
            // The details carry the running Qt version and the settings path, labelled with texts
            // 1905 and 1906 from the language file.
            QVERIFY(details.contains(QStringLiteral("Qt version: ") + QString::fromLatin1(qVersion())));
            QVERIFY(details.contains(QStringLiteral("Settings file: ") + QDir::toNativeSeparators(window->settings_path())));
            dialog->accept();
        });
        window->show_info();
        // Without an update address the update entries are not offered.
        QVERIFY(!window->menus().updates_automatisch->isVisible());
        QVERIFY(!window->menus().updates_manuell->isVisible());
    }

    // Without a [LINKS] section the forum and update-download entries are disabled. Each entry is
    // enabled only by its own key, so FAQ stays off while FORUM and UPDATE are set.
    void links_come_from_the_settings_file() {
        ShellFolder folder;
        auto window = folder.start();
        QVERIFY(!window->menus().forum->isEnabled());
        QVERIFY(!window->menus().updates_laden->isEnabled());

        ShellFolder configured;
        configured.write_settings("[LINKS]\r\nFORUM=https://forum.example.org/zor\r\nUPDATE=https://u.example.org\r\n"
                                  "[COMPANY]\r\nNAME=Example Models\r\n");
        auto window2 = configured.start();
        QVERIFY(window2->menus().forum->isEnabled());
        QVERIFY(!window2->menus().faq->isEnabled());
        QVERIFY(window2->menus().updates_laden->isEnabled());
        // The company name is read from the [COMPANY] section of the same settings file.
        QCOMPARE(window2->links().company_name, QStringLiteral("Example Models"));
    }
};

QTEST_MAIN(HelpServicesTest)
#include "help_services_test.moc"
