// Compare in the window: the list against a file and against a new project,
// a double click goes to the control, the changed-from-default marks, and the
// card verify dialog after a card write.
#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QLocale>
#include <QSignalSpy>
#include <QTreeWidget>

#include "core/model/function_slots.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "core/sdcard/card_write.h"
#include "undo_compare_window.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

QStringList captions(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(1);
    return out;
}

struct NoQuestions : Interaction {
    orbelle::Answer ask(const Question&) override { return orbelle::Answer::no; }
    void show(const Message&) override {}
};

}  // namespace

class CompareTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void compare_with_a_file_lists_the_changed_captions_and_goes_to_the_control() {
        ToolsWindow w;
        // The scripted dialogs hand this name to the next save request, so save_as writes a.zor
        // without a file dialog and the file holds the project before the change below.
        w.dialogs->save_names << w.path(QStringLiteral("a.zor"));
        QVERIFY(w.commands->save_as());
        // The project is changed directly and edited() is called afterwards, so the saved file and
        // the window now differ in exactly one value: the function of output 3.
        w.project().output(3).function = 5;
        w.window->document().edited();

        // The compare action asks for its file through the same queue of names, so it compares the
        // window against a.zor.
        w.dialogs->open_names << w.path(QStringLiteral("a.zor"));
        w.tools->compare_file_action()->trigger();
        auto* dialog = w.window->findChild<CompareDialog*>();
        QVERIFY(dialog);
        // The caption names output 3 while the control checked further down is cmb_ausgang_2: the
        // object names count outputs from 0.
        QCOMPARE(captions(dialog->list()), QStringList{QStringLiteral("Ausgang 3 Funktion")});
        QCOMPARE(dialog->list()->topLevelItem(0)->text(0), QStringLiteral("Ausgänge"));
        // Both values show at the dialog's own size, without scrolling sideways.
        dialog->show();
        QCoreApplication::processEvents();
        QHeaderView* header = dialog->list()->header();
        // This is the right edge of column 3, the last value column, in viewport coordinates. It
        // must fit inside the viewport width, so both values are seen without a horizontal scroll.
        const int right_edge = header->sectionViewportPosition(3) + header->sectionSize(3);
        QVERIFY2(right_edge <= dialog->list()->viewport()->width(), qPrintable(QString::number(right_edge)));
        // Each value column keeps at least 40 pixels, so squeezing a column to nothing does not
        // pass the width check above.
        QVERIFY(header->sectionSize(2) >= 40 && header->sectionSize(3) >= 40);

        // A double click shows the outputs page and focuses the list of output 3.
        w.show_page(ConfigPage::general, 0);
        // The test starts on another main tab and on the general page, so each of the three checks
        // after the double click passes only if the double click moved the window there.
        w.window->main_tabs()->setCurrentIndex(0);
        auto* item = dialog->list()->topLevelItem(0);
        // The signal is emitted directly, which runs the dialog's handler for the first row
        // without needing the row's screen position.
        Q_EMIT dialog->list()->itemDoubleClicked(item, 0);
        QCoreApplication::processEvents();
        // Index 5 is the main tab that holds the configuration, the same index show_page selects.
        QCOMPARE(w.window->main_tabs()->currentIndex(), 5);
        QCOMPARE(w.panel()->tab_strip()->currentIndex(), static_cast<int>(ConfigPage::outputs));
        QCOMPARE(w.window->focusWidget(), w.find<QComboBox>(QStringLiteral("cmb_ausgang_2")));
        dialog->close();
    }

    void a_double_click_on_a_multi_function_goes_to_its_box_on_the_general_page() {
        ToolsWindow w;
        // multi_function_slot(1, 2) gives the index into the functions array. Code 5 differs from
        // a new project's code, so the compare lists one row, on the general page.
        w.project().functions[static_cast<std::size_t>(multi_function_slot(1, 2))].code = 5;
        w.window->document().edited();
        CompareDialog* dialog = w.tools->compare_with_new_project();
        QCOMPARE(dialog->list()->topLevelItemCount(), 1);
        auto* item = dialog->list()->topLevelItem(0);
        QCOMPARE(item->text(0), QStringLiteral("Allgemein"));
        w.show_page(ConfigPage::outputs, 0);
        w.window->main_tabs()->setCurrentIndex(0);
        Q_EMIT dialog->list()->itemDoubleClicked(item, 0);
        QCoreApplication::processEvents();
        QCOMPARE(w.window->main_tabs()->currentIndex(), 5);
        QCOMPARE(w.panel()->tab_strip()->currentIndex(), static_cast<int>(ConfigPage::general));
        // The focus lands on the function box whose object name carries that slot index.
        QCOMPARE(w.window->focusWidget()->objectName(),
                 QStringLiteral("uctr_funktion_%1").arg(multi_function_slot(1, 2)));
        dialog->close();
    }

    void a_fresh_window_equals_a_new_project_and_marks_follow_changes() {
        ToolsWindow w;
        // A window just made holds a project equal to a new one, so this compare lists no rows.
        CompareDialog* same = w.tools->compare_with_new_project();
        QCOMPARE(same->list()->topLevelItemCount(), 0);
        same->close();

        w.tools->marks_action()->setChecked(true);
        QVERIFY(w.tools->marked().isEmpty());
        w.show_page(ConfigPage::general, 0);
        // Typing 55 moves field 210 away from its default. It becomes the only marked control, and
        // its base colour then differs from that of the untouched field 212.
        w.type(w.field(210), QStringLiteral("55"));
        QCOMPARE(w.tools->marked(), QList<QWidget*>{w.field(210)});
        QVERIFY(w.field(210)->palette().color(QPalette::Base) != w.field(212)->palette().color(QPalette::Base));

        CompareDialog* changed = w.tools->compare_with_new_project();
        QCOMPARE(captions(changed->list()), QStringList{QStringLiteral("Lautstärke (%)")});
        changed->close();

        // Undo brings the default back and the mark goes.
        w.undo->undo();
        QCoreApplication::processEvents();
        QVERIFY(w.tools->marked().isEmpty());
        QCOMPARE(w.field(210)->palette().color(QPalette::Base), w.field(212)->palette().color(QPalette::Base));
        w.tools->marks_action()->setChecked(false);
    }

    void card_verify_dialog_reports_a_clean_card_and_a_changed_byte() {
        ToolsWindow w;
        const QString card = w.shell.file(QStringLiteral("card"));
        QDir().mkpath(card);
        NoQuestions quiet;
        CardWriteOptions options;
        options.card_folder = ss(card);
        options.card_size = 1e9;
        // The card must be written successfully first, so that the first verify has a matching
        // card to check.
        QVERIFY(write_card(w.project(), options, quiet, text_lookup(w.window->texts())).ok);

        CardVerifyDialog* dialog = w.tools->show_card_verify();
        // The card folder can be browsed for: any folder is verified.
        w.window->ask_folder = [&card](QWidget*, const QString&) { return card; };
        QVERIFY(dialog->browse_button()->isVisible());
        dialog->browse_button()->click();
        // fromNativeSeparators turns backslashes into forward slashes, so the comparison with the
        // folder path holds on every platform.
        QCOMPARE(QDir::fromNativeSeparators(dialog->card_folder()->text()), card);
        // The spy records each finished_verify. Its first argument is true when the card matches
        // the project.
        QSignalSpy done(dialog, &CardVerifyDialog::finished_verify);
        dialog->start();
        // The verify ends only after start returns, so the test waits for the signal, for at most
        // ten seconds.
        QVERIFY(done.wait(10000));
        // takeFirst removes this entry, so the second wait and its check see only the second
        // result.
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(dialog->results()->count(), 0);

        QFile config(card + QStringLiteral("/config.cfg"));
        QVERIFY(config.open(QIODevice::ReadWrite));
        QByteArray bytes = config.readAll();
        // The lowest bit of byte 100 in config.cfg is flipped, making one changed byte. The next
        // verify must therefore report false and list one result that names the file.
        bytes[100] = static_cast<char>(bytes[100] ^ 0x01);
        config.seek(0);
        config.write(bytes);
        config.close();
        dialog->start();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        QCOMPARE(dialog->results()->count(), 1);
        QVERIFY(dialog->results()->item(0)->text().contains(QStringLiteral("config.cfg")));
    }
};

QTEST_MAIN(CompareTest)
#include "compare_test.moc"
