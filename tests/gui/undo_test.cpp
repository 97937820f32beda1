// Undo and redo in the window: a rule chain is one step, typing in a field is
// one step, the menu names the step, loading clears the history, and the
// changed-project mark follows undo back to the saved state.
#include <QAction>
#include <QLabel>
#include <QLocale>

#include "core/compare/project_compare.h"
#include "undo_compare_window.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

class UndoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before each test function, so every test starts with German as the default
    // locale.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void one_undo_restores_every_value_of_a_rule_chain() {
        ToolsWindow w;
        w.show_page(ConfigPage::general, 0);
        w.click(w.find<QRadioButton>(QStringLiteral("opt_modus_2")));
        // A copy taken after the mode click, so undo of the later chain is checked against exactly
        // this state.
        const Project before = w.project();
        w.show_page(ConfigPage::twb3);
        // One click sets the flag and, through the rules, changes further values; the comparison
        // below requires at least two differences.
        w.click(w.find<QCheckBox>(QStringLiteral("chk_cv471_0")));
        QVERIFY(w.project().flag(Flag::expansion_enabled));
        QVERIFY(compare_projects(before, w.project(), {}).size() >= 2);  // the rules changed more
        QVERIFY(w.undo->undo_action()->text().startsWith(QStringLiteral("&Rückgängig: ")));

        // A single trigger has to bring back the whole chain, not only the flag.
        w.undo->undo_action()->trigger();
        QCOMPARE(w.project(), before);
        QCOMPARE(w.project().operating_mode, OperatingMode::mix);
        // The pages show the restored project.
        w.show_page(ConfigPage::general, 0);
        QVERIFY(w.find<QRadioButton>(QStringLiteral("opt_modus_2"))->isChecked());
        QVERIFY(!w.find<QCheckBox>(QStringLiteral("chk_cv471_0"))->isChecked());

        w.undo->redo_action()->trigger();
        QVERIFY(w.project().flag(Flag::expansion_enabled));
        // Redo restores the mode the rule chain chose as well as the flag.
        QCOMPARE(w.project().operating_mode, OperatingMode::digital);
    }

    void typing_in_one_field_is_one_step_named_after_the_output() {
        ToolsWindow w;
        w.show_page(ConfigPage::general, 0);
        // The old value is kept to check that undo returns both the project and the field to it.
        const std::string volume = w.project().field(210);
        w.type(w.field(210), QStringLiteral("55"));
        QCOMPARE(w.project().field(210), std::string("55"));
        // Two keystrokes and a Backspace still count as one step in the history.
        QCOMPARE(w.undo->history().undo_count(), std::size_t(1));
        QCOMPARE(w.undo->undo_action()->text(), QStringLiteral("&Rückgängig: Lautstärke (%)"));
        // Ctrl+Z in the field undoes the project step, not only the field's text.
        QTest::keyClick(w.field(210), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.project().field(210), volume);
        QCOMPARE(w.field(210)->text(), QString::fromStdString(volume));
        // Ctrl+Y in the field redoes the project step in the same way.
        QTest::keyClick(w.field(210), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.project().field(210), std::string("55"));
        QCOMPARE(w.field(210)->text(), QStringLiteral("55"));  // the field shows the redone text again

        // A change of an output names the output in the menu.
        w.project().output(3).function = 5;
        w.window->document().edited();
        QCOMPARE(w.undo->undo_action()->text(), QStringLiteral("&Rückgängig: Ausgang 3 Funktion"));

        // After a change of language the steps and the status line speak the new one.
        const QString german_status = w.window->status_label()->text();
        QVERIFY(!german_status.isEmpty());
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(w.shell.file(QStringLiteral("English.lang")));
        QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/English.lang"), w.shell.file(QStringLiteral("English.lang")));
        // Finds the language entry whose text, with the & mnemonic removed, reads English and
        // chooses it.
        for (int i = 0; i < w.window->menus().languages.size(); ++i)
            if (w.window->menus().languages[i]->text().remove(QLatin1Char('&')) == QStringLiteral("English"))
                w.window->choose_language(i);
        QCOMPARE(w.undo->undo_action()->text(), QStringLiteral("&Undo: Output 3 Function"));
        w.undo->undo();
        QCOMPARE(w.undo->redo_action()->text(), QStringLiteral("&Redo: Output 3 Function"));
        QVERIFY(w.window->status_label()->text() != german_status);
    }

    void undo_back_to_the_saved_state_clears_the_changed_mark() {
        ToolsWindow w;
        w.project().output(1).function = 4;
        w.window->document().edited();
        // The name is queued before save_as so the scripted save dialog returns it.
        w.dialogs->save_names << w.path(QStringLiteral("a.zor"));
        QVERIFY(w.commands->save_as());
        QVERIFY(!w.window->project_changed);
        // Marks the present position in the history as the saved state that the changed mark is
        // measured against.
        w.undo->sync_saved_state();

        w.project().output(2).function = 6;
        w.window->document().edited();
        QVERIFY(w.window->project_changed);
        // The first undo lands on the saved state and clears the mark; the second goes before it,
        // so the mark returns and output 1 is back to 0.
        w.undo->undo();
        QVERIFY(!w.window->project_changed);
        w.undo->undo();
        QVERIFY(w.window->project_changed);
        QCOMPARE(w.project().output(1).function, 0);
        w.undo->redo();
        // Redo onto the saved state clears the mark again.
        QVERIFY(!w.window->project_changed);
    }

    void opening_or_a_new_project_clears_the_history() {
        ToolsWindow w;
        w.project().output(1).function = 4;
        w.window->document().edited();
        w.dialogs->save_names << w.path(QStringLiteral("b.zor"));
        QVERIFY(w.commands->save_as());
        // Saving leaves the history in place.
        QVERIFY(w.undo->undo_action()->isEnabled());
        w.dialogs->open_names << w.path(QStringLiteral("b.zor"));
        // The file just saved is opened again, and that alone empties the history.
        QVERIFY(w.commands->open_project());
        QVERIFY(!w.undo->undo_action()->isEnabled());
        QVERIFY(!w.undo->redo_action()->isEnabled());
        // With nothing to undo, the action shows the bare label without a step name.
        QCOMPARE(w.undo->undo_action()->text(), QStringLiteral("&Rückgängig"));

        w.project().output(1).function = 2;
        w.window->document().edited();
        QVERIFY(w.undo->undo_action()->isEnabled());
        // A new project empties the history in the same way as opening one.
        QVERIFY(w.commands->new_project());
        QVERIFY(!w.undo->undo_action()->isEnabled());
    }
};

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
