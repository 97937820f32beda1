// The main window shell: captions from the language files, the language menu,
// locking, shell keys, closing and the settings file.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <QActionGroup>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSet>

#include "gui/config_panel.h"
#include "gui/shell_access_keys.h"
#include "gui/shell_translations.h"
#include "gui/notes_panel.h"
#include "gui/shell_frames.h"
#include "gui/widgets/tab_strip.h"
#include "shell_fixture.h"

using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// Collects a tab bar's captions in order, for comparison with an expected list.
QStringList tab_texts(const QTabBar* bar) {
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i) texts << bar->tabText(i);
    return texts;
}

// The language an entry names: its caption without the access-key mark.
QString language_of(const QAction* action) { return QString(action->text()).remove(QLatin1Char('&')); }

// Lists the names of the language menu's entries in menu order.
QStringList language_entries(MainWindow& window) {
    QStringList names;
    for (QAction* action : window.menus().languages) names << language_of(action);
    return names;
}

// Returns the language menu entry whose name matches, or nullptr if there is none.
QAction* language_entry(MainWindow& window, const QString& name) {
    for (QAction* action : window.menus().languages)
        if (language_of(action) == name) return action;
    return nullptr;
}

// Counts the pictures drawn of a window and whether its commands were free at each.
class PaintWatch : public QObject {
public:
    // The filter is installed when the watch is constructed, so the watch must exist before the
    // window's first paint to record it.
    explicit PaintWatch(MainWindow& window) : window_(window) { window.installEventFilter(this); }
    QList<bool> free_at_paint;
    QList<QSize> size_at_paint;

protected:
    // On each paint of the watched window, records whether the first menu-bar entry was enabled
    // and the window's size. Returning false lets the paint proceed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            free_at_paint << window_.menuBar()->actions().constFirst()->isEnabled();
            size_at_paint << window_.size();
        }
        return false;
    }

private:
    MainWindow& window_;
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Drawn once at start-up: with the project in, the commands free, at its final size.
    void start_up_draws_the_window_once() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        MainWindow window(folder.environment());
        // The watch is created before start_up so that the paint made during start-up is recorded.
        PaintWatch watch(window);
        window.start_up();
        QVERIFY(window.isVisible());
        // Exactly one paint happens during start_up, with the menus already enabled, at the size
        // the window keeps.
        QCOMPARE(watch.free_at_paint, QList<bool>{true});
        QCOMPARE(watch.size_at_paint.constFirst(), window.size());
        QCoreApplication::processEvents();
        // Processing the events still pending afterwards must not cause a second paint.
        QCOMPARE(watch.free_at_paint.size(), 1);
    }

    // The picture on the screen after start-up is the finished window: what the
    // window draws of itself afterwards is the same, pixel for pixel.
    void first_picture_on_the_screen_is_the_finished_window() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        MainWindow window(folder.environment());
        window.start_up();
        // grabWindow reads what the platform shows for the window, while grab() makes the widget
        // paint itself again. Both are converted to RGB32 so that a difference in pixel format
        // alone cannot fail the comparison.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.size(), window.size());
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A window of its own while the last project loads (a question) brings the main window up first.
    void a_window_while_the_project_loads_shows_the_main_window_first() {
        ShellFolder folder;
        // An empty file is enough to be stored as LASTFILE, which makes start_up run
        // load_last_project.
        const QString project = folder.file(QStringLiteral("last.zor"));
        QFile(project).open(QIODevice::WriteOnly);
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n[FILES]\r\nLASTFILE=" + project.toUtf8() + "\r\n");
        MainWindow window(folder.environment());
        bool shown_behind = false;
        bool pages_free_behind = true;
        // The handler stands in for the real load. It opens a dialog parented to the window and
        // records, at that moment, whether the window was already visible and whether its pages
        // were enabled.
        window.set_command_handler(Command::load_last_project, [&](int) {
            QWidget question(&window, Qt::Dialog);
            question.show();
            shown_behind = window.isVisible();
            // Shown while the project loads: its pages are locked as well.
            pages_free_behind = window.main_tabs()->isEnabled();
        });
        window.start_up();
        QVERIFY(shown_behind);
        QVERIFY(!pages_free_behind);
        // Once start_up returns, the window is still shown and its pages are unlocked again.
        QVERIFY(window.isVisible());
        QVERIFY(window.main_tabs()->isEnabled());
    }

    void title_is_program_version() {
        ShellFolder folder;
        auto window = folder.start();
        QCOMPARE(shown_title(*window), QStringLiteral("ZOR-TK-4 Orbelle V1.60b"));
        // orbelle_version holds the same text as the title shows when nothing is changed.
        QCOMPARE(window->orbelle_version, shown_title(*window));
        // Unsaved changes show as a "*" after the name, and go with the changes.
        window->project_changed = true;
        QCOMPARE(shown_title(*window), QStringLiteral("ZOR-TK-4 Orbelle V1.60b*"));
        window->project_changed = false;
        QCOMPARE(shown_title(*window), QStringLiteral("ZOR-TK-4 Orbelle V1.60b"));
        // The window is closed with unsaved changes, so close goes through the closing question
        // answered by the fixture's dialogs.
        window->project_changed = true;
        window->close();
    }

    void captions_come_from_the_language_file() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        MainMenus& menus = window->menus();

        // In each caption the "&" marks the access key.
        QCOMPARE(menus.datei->title(), QStringLiteral("&Datei"));
        QCOMPARE(menus.sd_karte->title(), QStringLiteral("&SD-Karte"));
        // "&Sprache" would share its key with "&SD-Karte": it moves to the next free letter.
        QCOMPARE(menus.sprache->title(), QStringLiteral("S&prache"));
        QCOMPARE(menus.hilfe->title(), QStringLiteral("&Hilfe"));
        QCOMPARE(menus.neu->text(), QStringLiteral("&Neues Projekt"));
        // An entry that opens a dialog says so.
        QCOMPARE(menus.oeffnen->text(), QStringLiteral("Projekt ö&ffnen..."));
        QCOMPARE(menus.beenden->text(), QStringLiteral("&Beenden"));
        // Datenkabel and diagnose_kabel carry F5 and F6 as real menu shortcuts.
        QCOMPARE(menus.datenkabel->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(menus.diagnose_kabel->shortcut(), QKeySequence(Qt::Key_F6));

        // The toolbar's actions must appear in exactly this order, by object name. Only the
        // entries named Separator_n are separators.
        const QStringList keys = {"Separator_1", "New", "Open", "Save", "Save_as", "Print", "Separator_2",
                                  "SD_Card", "Datenkabel", "Separator_3", "Sound_Simulation", "PDF"};
        QStringList toolbar_keys;
        for (QAction* action : menus.toolbar->actions()) toolbar_keys << action->objectName();
        QCOMPARE(toolbar_keys, keys);
        for (QAction* action : menus.toolbar->actions())
            QCOMPARE(action->isSeparator(), action->objectName().startsWith(QStringLiteral("Separator")));
        QCOMPARE(menus.toolbar_action("New")->toolTip(), QStringLiteral("Neues Projekt"));  // "&" not shown
        QCOMPARE(menus.toolbar_action("PDF")->toolTip(), QStringLiteral("Bedienungsanleitung"));
        // Toolbar buttons carry icons, which the check shows for Open.
        QVERIFY(!menus.toolbar_action("Open")->icon().isNull());

        // There are seven main pages, captioned in German from the fixture's Deutsch.lang.
        QCOMPARE(tab_texts(window->main_tabs()),
                 QStringList({"Fahrsound", "Fahrsound 2", "Zusatzsounds", "Zusatzsounds 2", "Zusatzsounds 3",
                              "Konfiguration", "Notizen"}));
        const QTabBar* konfig = window->config_panel()->tab_strip();
        // The configuration strip has 12 pages, and each index up to 11 has a page widget.
        QCOMPARE(konfig->count(), 12);
        QCOMPARE(konfig->tabText(0), QStringLiteral("Allgemein"));
        QCOMPARE(konfig->tabText(11), QStringLiteral("TWB-3"));
        for (int i = 0; i < 12; ++i) QVERIFY(window->config_panel()->page(i) != nullptr);

        QCOMPARE(window->status_frame()->title(), QStringLiteral("Status"));
        QCOMPARE(window->card_frame()->write_button()->text(), QStringLiteral("Auf SD-Karte schreiben"));
        QComboBox* ports = window->cable_frame()->port_list();
        // The port list has 33 entries: automatic at index 0, then the port numbers, with index 32
        // showing 32.
        QCOMPARE(ports->count(), 33);
        QCOMPARE(ports->itemText(0), QStringLiteral("Automatisch"));
        QCOMPARE(ports->itemText(32), QStringLiteral("32"));
        // The card-size list has eight entries, with 1 GB preselected.
        QCOMPARE(window->card_frame()->size_list()->count(), 8);
        QCOMPARE(window->card_frame()->size_list()->currentText(), QStringLiteral("1 GB"));

        // The three sequence context menus are built at start-up but stay hidden until opened.
        // a_seq has 7 entries and f_seq has 5.
        for (QMenu* context : {menus.a_seq, menus.s_seq, menus.f_seq}) QVERIFY(!context->isVisible());
        QCOMPARE(menus.a_seq->actions().size(), 7);
        QCOMPARE(menus.f_seq->actions().size(), 5);
    }

    // With no settings file, no language is stored, so English is used and its menu entry is the
    // only checked one.
    void missing_language_setting_gives_english() {
        ShellFolder folder;
        auto window = folder.start();
        QCOMPARE(QString::fromStdString(window->settings.language), QStringLiteral("English"));
        QCOMPARE(window->menus().datei->title(), QStringLiteral("&File"));
        QVERIFY(language_entry(*window, "English")->isChecked());
        QVERIFY(!language_entry(*window, "Deutsch")->isChecked());
    }

    // A first start, with no language chosen yet, speaks the desktop's language.
    void first_start_follows_the_desktop_language() {
        ShellFolder folder;
        ShellEnvironment env = folder.environment();
        // desktop_language decides only while the settings name no language.
        env.desktop_language = QStringLiteral("Deutsch");
        MainWindow window(env);
        window.start_up();
        QCOMPARE(QString::fromStdString(window.settings.language), QStringLiteral("Deutsch"));
        QCOMPARE(window.menus().datei->title(), QStringLiteral("&Datei"));
        // close writes the settings, so the second window finds Deutsch stored even though its
        // environment has no desktop language.
        QVERIFY(window.close());
        // The language once in use stays at the next start, whatever the desktop.
        ShellEnvironment english = folder.environment();
        MainWindow again(english);
        again.start_up();
        QCOMPARE(QString::fromStdString(again.settings.language), QStringLiteral("Deutsch"));
        QVERIFY(again.close());
    }

    void switching_language_recaptions_at_once_and_keeps_missing_ids() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        QCOMPARE(window->main_tabs()->tabText(4), QStringLiteral("Zusatzsounds 3"));

        // Triggering the menu entry recaptions the window at once, without a restart.
        language_entry(*window, "English")->trigger();

        QCOMPARE(QString::fromStdString(window->settings.language), QStringLiteral("English"));
        QCOMPARE(window->menus().datei->title(), QStringLiteral("&File"));
        QCOMPARE(window->main_tabs()->tabText(0), QStringLiteral("Driving sound"));
        QCOMPARE(window->main_tabs()->tabText(1), QStringLiteral("Driving sound 2"));
        QCOMPARE(window->status_frame()->title(), QStringLiteral("State"));
        QCOMPARE(window->menus().toolbar_action("New")->toolTip(), QStringLiteral("New project"));
        // The English file has no text 489: the German one stays.
        QCOMPARE(window->main_tabs()->tabText(4), QStringLiteral("Zusatzsounds 3"));
        QVERIFY(language_entry(*window, "English")->isChecked());
        QVERIFY(!language_entry(*window, "Deutsch")->isChecked());

        language_entry(*window, "Deutsch")->trigger();
        QCOMPARE(window->menus().datei->title(), QStringLiteral("&Datei"));
        QVERIFY(!language_entry(*window, "English")->isChecked());
    }

    // The inner block's window is destroyed before the second folder is made. It shows that the
    // fixture alone gives exactly Deutsch and English, in name order.
    void language_menu_lists_the_language_files() {
        {
            ShellFolder folder;
            auto window = folder.start();
            QCOMPARE(language_entries(*window), QStringList({"Deutsch", "English"}));
        }
        ShellFolder folder;
        // write_language adds a Francais.lang with only ids 0 and 19, which the menu picks up as a
        // third entry.
        write_language(folder.path(), "Francais", {{0, "Fichier"}, {19, "Son de conduite"}});
        auto window = folder.start();
        QCOMPARE(language_entries(*window), QStringList({"Deutsch", "English", "Francais"}));

        language_entry(*window, "Francais")->trigger();
        QCOMPARE(window->menus().datei->title(), QStringLiteral("&Fichier"));
        // The second main tab is built from text 19 with " 2" appended, so the French text for id
        // 19 changes that tab as well.
        QCOMPARE(window->main_tabs()->tabText(1), QStringLiteral("Son de conduite 2"));
        // Ids the French file lacks keep the English texts read at start-up.
        QCOMPARE(window->menus().hilfe->title(), QStringLiteral("&Help"));
    }

    // ui_lock disables the menu titles, the main tabs and the cable button. Triggering actions
    // directly must still run no command, so the lock is also enforced in the command path, not
    // only through the enabled state.
    void toolbar_and_menus_do_nothing_while_locked() {
        ShellFolder folder;
        auto window = folder.start();
        int runs = 0;
        window->set_command_handler(Command::new_project, [&](int) { ++runs; });

        window->ui_lock();
        QVERIFY(!window->menus().datei->menuAction()->isEnabled());
        QVERIFY(!window->main_tabs()->isEnabled());
        QVERIFY(!window->cable_frame()->cable_button()->isEnabled());
        window->menus().toolbar_action("New")->trigger();
        window->menus().neu->trigger();
        QCOMPARE(runs, 0);

        // After ui_unlock, the toolbar button and the menu entry reach the same new_project
        // handler, one run each.
        window->ui_unlock();
        window->menus().toolbar_action("New")->trigger();
        QCOMPARE(runs, 1);
        window->menus().neu->trigger();
        QCOMPARE(runs, 2);
    }

    // A command without a handler puts its caption into the status line.
    void commands_not_built_yet_say_so() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        window->menus().oeffnen->trigger();
        QVERIFY(window->status_label()->text().startsWith(QStringLiteral("Projekt öffnen")));
    }

    // Alt+digit changes the rate only after Alt+B. Before that the rate stays 0 and no BAUDRATE
    // key is written to the settings file.
    void baud_keys_need_alt_b_first() {
        ShellFolder folder;
        auto window = folder.start();
        QPlainTextEdit* notes = window->notes_panel()->notes();
        // The keys are sent to the notes editor, so the test also shows that the shell takes them
        // before a text field could type a digit.
        window->show_main_page(7);
        notes->setFocus();

        QTest::keyClick(notes, Qt::Key_5, Qt::AltModifier);
        QCOMPARE(window->settings.baud, 0);
        QVERIFY(!read_file(folder.settings_file()).contains("BAUDRATE"));

        QTest::keyClick(notes, Qt::Key_B, Qt::AltModifier);
        QVERIFY(window->baud_keys_unlocked);
        QCOMPARE(window->status_label()->text(), QStringLiteral("Baud rate: 0"));

        QTest::keyClick(notes, Qt::Key_6, Qt::AltModifier);
        // Alt+6 picks the sixth entry of baud_key_rates, 268800, and the rate is written to the
        // settings file at once.
        QCOMPARE(window->settings.baud, 268800);
        QCOMPARE(window->status_label()->text(), QStringLiteral("Baud rate: 268800"));
        QVERIFY(read_file(folder.settings_file()).contains("BAUDRATE=268800"));
        QVERIFY(notes->toPlainText().isEmpty());

        // Alt+1 .. Alt+9 in the order of the rate table.
        for (int k = 0; k < 9; ++k) {
            QTest::keyClick(notes, static_cast<Qt::Key>(Qt::Key_1 + k), Qt::AltModifier);
            QCOMPARE(window->settings.baud, baud_key_rates[k]);
        }
        QCOMPARE(baud_key_rates[4], 230400);
    }

    // F11 sets quick_card_write only while the card_write command runs and clears it afterwards.
    void f11_runs_the_quick_card_write() {
        ShellFolder folder;
        auto window = folder.start();
        bool quick_during_write = false;
        window->set_command_handler(Command::card_write, [&](int) { quick_during_write = window->quick_card_write; });
        QTest::keyClick(window.get(), Qt::Key_F11);
        QVERIFY(quick_during_write);
        QVERIFY(!window->quick_card_write);

        bool opened = false;
        // F12 runs diagnose_cable with diagnose_test_mode already set when the handler runs.
        window->set_command_handler(Command::diagnose_cable, [&](int) { opened = window->diagnose_test_mode; });
        QTest::keyClick(window.get(), Qt::Key_F12);
        QVERIFY(opened);
    }

    // F5 and F6 are menu shortcuts, so the window must be active for them to fire. Each runs its
    // command once.
    void f5_and_f6_are_menu_shortcuts() {
        ShellFolder folder;
        auto window = folder.start();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        int sends = 0, diagnoses = 0;
        window->set_command_handler(Command::send_by_cable, [&](int) { ++sends; });
        window->set_command_handler(Command::diagnose_cable, [&](int) { ++diagnoses; });
        QTest::keyClick(window.get(), Qt::Key_F5);
        QTest::keyClick(window.get(), Qt::Key_F6);
        QCOMPARE(sends, 1);
        QCOMPARE(diagnoses, 1);
        QVERIFY(!window->diagnose_test_mode);  // only F12 arms the test program

        // While the window is locked, F5 runs nothing.
        window->ui_lock();
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(sends, 1);
        window->ui_unlock();
    }

    // Pages change by keyboard as in other tabbed programs; F1 opens the guide.
    void page_keys_and_f1() {
        ShellFolder folder;
        auto window = folder.start();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The keys are sent to the port list, a control outside both tab bars, so they work
        // without a focused tab bar.
        QWidget* focus = window->cable_frame()->port_list();
        focus->setFocus();
        const auto ctrl = Qt::ControlModifier;
        QTest::keyClick(focus, Qt::Key_Tab, ctrl);
        QCOMPARE(window->main_tabs()->currentIndex(), 1);
        // page_number counts from 1 while the tab index counts from 0.
        QCOMPARE(window->page_number, 2);
        QTest::keyClick(focus, Qt::Key_Backtab, ctrl | Qt::ShiftModifier);
        QCOMPARE(window->main_tabs()->currentIndex(), 0);
        QTest::keyClick(focus, Qt::Key_PageUp, ctrl);  // round to the last page
        QCOMPARE(window->main_tabs()->currentIndex(), 6);
        // Ctrl+PgDown from the last page wraps round to the first.
        QTest::keyClick(focus, Qt::Key_PageDown, ctrl);
        QCOMPARE(window->main_tabs()->currentIndex(), 0);

        // On the configuration page Ctrl+PgDown walks its pages; Ctrl+Tab still the main pages.
        window->main_tabs()->setCurrentIndex(5);
        QTabBar* config = window->config_panel()->tab_strip();
        config->setCurrentIndex(0);
        // On the configuration page, two PgDowns from config page 0 reach 2 and one PgUp goes back
        // to 1. Ctrl+Tab from main page 5 then moves to main page 6.
        QTest::keyClick(focus, Qt::Key_PageDown, ctrl);
        QTest::keyClick(focus, Qt::Key_PageDown, ctrl);
        QCOMPARE(config->currentIndex(), 2);
        QTest::keyClick(focus, Qt::Key_PageUp, ctrl);
        QCOMPARE(config->currentIndex(), 1);
        QTest::keyClick(focus, Qt::Key_Tab, ctrl);
        QCOMPARE(window->main_tabs()->currentIndex(), 6);

        int manuals = 0;
        window->set_command_handler(Command::manual, [&](int) { ++manuals; });
        // F1 runs the manual command.
        QTest::keyClick(focus, Qt::Key_F1);
        QCOMPARE(manuals, 1);
        // Not while a long operation runs.
        window->ui_lock();
        // While locked, neither F1 nor Ctrl+Tab has any effect: no manual run and no page change.
        QTest::keyClick(focus, Qt::Key_F1);
        QTest::keyClick(focus, Qt::Key_Tab, ctrl);
        QCOMPARE(manuals, 1);
        QCOMPARE(window->main_tabs()->currentIndex(), 6);
        window->ui_unlock();
    }

    // While locked, F11 does not run the card write and Alt+B does not arm the baud keys.
    void shell_keys_wait_while_locked() {
        ShellFolder folder;
        auto window = folder.start();
        int writes = 0;
        window->set_command_handler(Command::card_write, [&](int) { ++writes; });
        window->ui_lock();
        QTest::keyClick(window.get(), Qt::Key_F11);
        QTest::keyClick(window.get(), Qt::Key_B, Qt::AltModifier);
        QCOMPARE(writes, 0);
        QVERIFY(!window->baud_keys_unlocked);
        window->ui_unlock();
    }

    void cancel_in_the_closing_question_keeps_the_window() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        window->project_changed = true;
        // The fixture's dialogs answer each question with this value and record it as title|text.
        folder.dialogs->answer = Answer::cancel;

        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QVERIFY(!window->shutting_down);
        QVERIFY(window->project_changed);
        // With no project file set, the question is the general one, and Cancel leaves the changed
        // flag and the window as they were.
        QCOMPARE(folder.dialogs->questions,
                 QStringList({"Projekt speichern?|Das Projekt wurde geändert. Speichern?"}));

        // Once a project file is set, the question names it. Answering No closes without saving
        // and sets shutting_down.
        window->settings.project_file = "/models/truck.zor";
        folder.dialogs->answer = Answer::no;
        QVERIFY(window->close());
        QVERIFY(window->shutting_down);
        QCOMPARE(folder.dialogs->questions.last(),
                 QStringLiteral("Projekt speichern?|Änderungen in '/models/truck.zor' speichern?"));
    }

    // Yes runs save_project. If the project is still marked changed afterwards, the save counts as
    // failed and the window stays open.
    void yes_saves_and_a_failed_save_keeps_the_window() {
        ShellFolder folder;
        auto window = folder.start();
        window->project_changed = true;
        folder.dialogs->answer = Answer::yes;
        int saves = 0;
        window->set_command_handler(Command::save_project, [&](int) { ++saves; });  // leaves the project changed
        QVERIFY(!window->close());
        QCOMPARE(saves, 1);

        // A handler that clears project_changed lets the same close go through.
        window->set_command_handler(Command::save_project, [&](int) { ++saves; window->project_changed = false; });
        QVERIFY(window->close());
        QCOMPARE(saves, 2);
    }

    void settings_written_at_close_survive_a_restart() {
        ShellFolder folder;
        // The update entries show only with an update address.
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n[MINE]\r\nKEEP=yes\r\n"
                              "[LINKS]\r\nUPDATE=https://u.example.org\r\n");
        {
            auto window = folder.start();
            language_entry(*window, "English")->trigger();
            QComboBox* ports = window->cable_frame()->port_list();
            // setCurrentIndex does not emit activated, which user choices send, so the signal is
            // emitted by hand. The port is then written to the file at once.
            ports->setCurrentIndex(3);
            Q_EMIT ports->activated(3);
            QVERIFY(read_file(folder.settings_file()).contains("PORT=3"));
            window->menus().updates_automatisch->trigger();  // written at once
            QVERIFY(read_file(folder.settings_file()).contains("MODE=-1"));
            window->settings.project_file = "/models/crane.zor";
            QVERIFY(window->close());
        }
        const QByteArray written = read_file(folder.settings_file());
        // The unknown [MINE] section survives the rewrite at close, and the project file is stored
        // as LASTFILE.
        QVERIFY(written.contains("KEEP=yes"));
        QVERIFY(written.contains("LASTFILE=/models/crane.zor"));

        auto window = folder.start();
        QCOMPARE(QString::fromStdString(window->settings.language), QStringLiteral("English"));
        QVERIFY(language_entry(*window, "English")->isChecked());
        QCOMPARE(window->menus().datei->title(), QStringLiteral("&File"));
        // After the restart, the language, its checked entry, the port and the project file all
        // come back from the file.
        QCOMPARE(window->cable_frame()->port_list()->currentIndex(), 3);
        QVERIFY(!window->menus().updates_automatisch->isChecked());
        QCOMPARE(QString::fromStdString(window->settings.project_file), QStringLiteral("/models/crane.zor"));
    }

    // The "&" in a file name is doubled in the menu text, so it shows literally instead of marking
    // an access key.
    void recent_files_show_in_the_menu() {
        ShellFolder folder;
        folder.write_settings("[FILES]\r\nRECENT_1=/p/Kran & Bagger.zor\r\nRECENT_2=/p/b.zor\r\n");
        auto window = folder.start();
        const auto& recent = window->menus().recent;
        QVERIFY(recent[0]->isVisible());
        QCOMPARE(recent[0]->text(), QStringLiteral("1: /p/Kran && Bagger.zor"));
        QCOMPARE(recent[1]->text(), QStringLiteral("2: /p/b.zor"));
        // There are eight recent slots, and those without a file are hidden.
        for (int n = 2; n < 8; ++n) QVERIFY(!recent[n]->isVisible());

        int opened = 0;
        // open_recent receives the 1-based slot number of the entry triggered.
        window->set_command_handler(Command::open_recent, [&](int n) { opened = n; });
        recent[1]->trigger();
        QCOMPARE(opened, 2);

        // recent_files_update puts the current project first, moves the others down one slot and
        // saves RECENT_1 at once.
        window->settings.project_file = "/p/new.zor";
        window->recent_files_update();
        QCOMPARE(window->menus().recent[0]->text(), QStringLiteral("1: /p/new.zor"));
        QCOMPARE(window->menus().recent[2]->text(), QStringLiteral("3: /p/b.zor"));
        QVERIFY(read_file(folder.settings_file()).contains("RECENT_1=/p/new.zor"));
    }

    // Four damaged files: 1 MiB of random bytes, a 3 MiB LANGUAGE value, NUL bytes inside a value
    // next to PORT=999, and 2 MiB of "[" with no line end.
    void broken_settings_files_still_give_a_window_data() {
        QTest::addColumn<QByteArray>("contents");
        QByteArray binary(1 << 20, '\0');
        for (char& byte : binary) byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        QTest::newRow("binary") << binary;
        QTest::newRow("huge line") << QByteArray("[SETTINGS]\r\nLANGUAGE=") + QByteArray(3 << 20, 'A') + "\r\n";
        static const char nul_text[] = "[SETTINGS]\r\nLANGUAGE=Deu\0tsch\r\n[RS232]\r\nPORT=999\r\n";
        // sizeof also counts the literal's closing NUL, hence minus one. The NUL inside the value
        // stays in.
        QTest::newRow("nul bytes") << QByteArray(nul_text, sizeof(nul_text) - 1);
        QTest::newRow("no line ends") << QByteArray(2 << 20, '[');
    }
    void broken_settings_files_still_give_a_window() {
        QFETCH(QByteArray, contents);
        ShellFolder folder;
        folder.write_settings(contents);
        auto window = folder.start();
        QVERIFY(window->isVisible());
        QCOMPARE(shown_title(*window), QStringLiteral("ZOR-TK-4 Orbelle V1.60b"));
        // Whatever the file says, the port list ends with some entry selected.
        QVERIFY(window->cable_frame()->port_list()->currentIndex() >= 0);
        QVERIFY(window->close());
    }

    // Random bytes before a 1 MiB text for id 19 must not stop start-up. The page counts are the
    // same as with a good file.
    void broken_language_file_still_gives_a_window() {
        ShellFolder folder;
        QByteArray garbage(512 * 1024, '\0');
        for (char& byte : garbage) byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        write_file(folder.file("Deutsch.lang"), garbage + "\r\n19=" + QByteArray(1 << 20, 'x'));
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        QVERIFY(window->isVisible());
        QCOMPARE(window->main_tabs()->count(), 7);
        QCOMPARE(window->config_panel()->tab_strip()->count(), 12);
    }

    // Without any .lang files, the built-in German captions stay, and the language menu still
    // offers Deutsch and English.
    void no_language_files_at_all() {
        ShellFolder folder;
        QFile::remove(folder.file("Deutsch.lang"));
        QFile::remove(folder.file("English.lang"));
        auto window = folder.start();
        // Nothing to read: the built-in captions stay.
        QCOMPARE(window->menus().datei->title(), QStringLiteral("&Datei"));
        QCOMPARE(window->menus().neu->text(), QStringLiteral("&Neues Projekt erstellen"));
        QCOMPARE(language_entries(*window), QStringList({"Deutsch", "English"}));
    }

    // Qt's own texts (message-box buttons, file dialogs) follow the language menu.
    void qt_dialogs_speak_the_chosen_language() {
        // The test is skipped when no Qt locale is known for Deutsch or Qt's German base
        // translation is missing.
        if (qt_locale_of_language(QStringLiteral("Deutsch")).isEmpty() ||
            !QFile::exists(qt_translations_folder({}) + QStringLiteral("/qtbase_de.qm")))
            QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        // A new message box is built on each call, so its button text comes from the translator
        // installed at that moment. The "&" is removed for the comparison.
        const auto yes_button = [] {
            QMessageBox box(QMessageBox::Question, {}, {}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            return QString(box.button(QMessageBox::Cancel)->text()).remove(QLatin1Char('&'));
        };
        QCOMPARE(yes_button(), QStringLiteral("Abbrechen"));
        language_entry(*window, "English")->trigger();
        QCOMPARE(yes_button(), QStringLiteral("Cancel"));
        language_entry(*window, "Deutsch")->trigger();
        QCOMPARE(yes_button(), QStringLiteral("Abbrechen"));
    }

    // The program's own texts fall back to German in a language file that lacks
    // them; the module's texts keep the text of the language shown before.
    void program_texts_fall_back_to_german() {
        // Francais lacks id 1053, so switching to it shows the German text. Id 30 keeps the
        // English text read before. Switching back to English restores the English 1053.
        ShellFolder folder;
        write_language(folder.path(), "Francais", {{0, "Fichier"}});
        auto window = folder.start();
        QCOMPARE(window->text(1053), QStringLiteral("Baud rate: "));
        language_entry(*window, "Francais")->trigger();
        QCOMPARE(window->text(1053), QStringLiteral("Baudrate: "));
        QCOMPARE(window->text(30), QStringLiteral("State"));
        language_entry(*window, "English")->trigger();
        QCOMPARE(window->text(1053), QStringLiteral("Baud rate: "));
    }

    // With the delivered files every entry of the menu bar and of each menu has
    // an access key of its own, in either language; the language menu is one choice.
    void access_keys_are_unique_and_languages_exclusive() {
        // The delivered language files replace the fixture's, so the checks run on the real texts.
        ShellFolder folder;
        for (const char* language : {"Deutsch", "English"}) {
            QFile::remove(folder.file(QString::fromLatin1(language) + ".lang"));
            QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/") + language + ".lang",
                        folder.file(QString::fromLatin1(language) + ".lang"));
        }
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        QVERIFY(window->menus().language_group->isExclusive());
        for (const char* language : {"English", "Deutsch"}) {
            language_entry(*window, language)->trigger();
            QList<QList<QAction*>> lists;
            QList<QAction*> titles;
            // Each menu's entries form one list and the menu-bar titles another. Keys must be
            // unique within a list, not across lists.
            for (QAction* title : window->menuBar()->actions()) {
                titles << title;
                lists << title->menu()->actions();
            }
            lists << titles;
            for (const QList<QAction*>& list : lists) {
                QSet<QChar> keys;
                for (QAction* action : list) {
                    // Separators, empty entries and the recent-file slots are skipped. The slots
                    // show numbered file names rather than captions with access keys.
                    if (action->isSeparator() || action->text().isEmpty() ||
                        action->objectName().startsWith(QStringLiteral("mnu_recent_")))
                        continue;
                    const QChar key = access_key(action->text());
                    QVERIFY2(!key.isNull(), qPrintable(QStringLiteral("%1: %2").arg(language, action->text())));
                    QVERIFY2(!keys.contains(key), qPrintable(QStringLiteral("%1: %2").arg(language, action->text())));
                    keys.insert(key);
                }
            }
            // After each switch, exactly one language entry is checked.
            int checked = 0;
            for (QAction* entry : window->menus().languages) checked += entry->isChecked() ? 1 : 0;
            QCOMPARE(checked, 1);
        }
    }

    // Switching to English leaves no German caption on the shell: menus, toolbar,
    // tabs, frames and buttons (compared with every German text that differs from its English one).
    void english_leaves_no_german_caption() {
        ShellFolder folder;
        for (const char* language : {"Deutsch", "English"}) {
            QFile::remove(folder.file(QString::fromLatin1(language) + ".lang"));
            QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/") + language + ".lang",
                        folder.file(QString::fromLatin1(language) + ".lang"));
        }
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        language_entry(*window, "English")->trigger();

        orbelle::TextTable de;
        de.apply_file(ORBELLE_LANG_DIR "/Deutsch.lang");
        orbelle::TextTable en;
        en.apply_file(ORBELLE_LANG_DIR "/English.lang");
        QSet<QString> german;
        // Collects every German text longer than two characters that differs from the English text
        // of the same id, with "&" and surrounding spaces removed from both.
        for (int id = 0; id < orbelle::TextTable::size; ++id) {
            const QString d = qs(de[id]).remove(QLatin1Char('&')).trimmed();
            if (d.size() > 2 && d != qs(en[id]).remove(QLatin1Char('&')).trimmed()) german.insert(d);
        }
        QStringList shown;
        for (QAction* title : window->menuBar()->actions()) {
            shown << title->text();
            for (QAction* action : title->menu()->actions()) shown << action->text();
        }
        for (QMenu* context : {window->menus().a_seq, window->menus().s_seq, window->menus().f_seq})
            for (QAction* action : context->actions()) shown << action->text();
        for (QAction* action : window->menus().toolbar->actions()) shown << action->toolTip() << action->text();
        for (const QTabBar* bar : {static_cast<const QTabBar*>(window->main_tabs()),
                                   static_cast<const QTabBar*>(window->config_panel()->tab_strip())})
            shown << tab_texts(bar);
        for (const QWidget* frame : {static_cast<QWidget*>(window->status_frame()), static_cast<QWidget*>(window->card_frame()),
                                     static_cast<QWidget*>(window->cable_frame())}) {
            for (const QLabel* label : frame->findChildren<QLabel*>()) shown << label->text();
            for (const QPushButton* button : frame->findChildren<QPushButton*>()) shown << button->text();
            for (const QGroupBox* box : frame->findChildren<QGroupBox*>()) shown << box->title();
            // A frame that is itself a group box adds its own title.
            if (const auto* box = qobject_cast<const QGroupBox*>(frame)) shown << box->title();
        }
        for (const QString& text : shown) {
            const QString plain = QString(text).remove(QLatin1Char('&')).trimmed();
            QVERIFY2(!german.contains(plain), qPrintable(plain));
        }
    }

    // orbelle --version and --help answer on the terminal; no display is needed.
    void terminal_answers_without_a_window() {
        // The program is looked for beside the test executable, and the test is skipped if it is
        // not there.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/orbelle");
        if (!QFile::exists(program)) QSKIP("orbelle is not built beside the tests");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // With both display variables removed, xcb has no display to connect to, so a run can only
        // succeed if it opens no window.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));  // would fail if a window opened
        // LC_ALL makes the plain --help answer in German. Adding --language English switches it to
        // English.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        const auto run = [&](const QStringList& arguments) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(program, arguments);
            // Each run may take up to 20 seconds, and standard output and error are read as one
            // text.
            process.waitForFinished(20000);
            return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()));
        };
        const auto version = run({QStringLiteral("--version")});
        QCOMPARE(version.first, 0);
        QCOMPARE(version.second, QStringLiteral("ZOR-TK-4 Orbelle V1.60b\n"));
        const auto help = run({QStringLiteral("--help")});
        QCOMPARE(help.first, 0);
        QVERIFY2(help.second.startsWith(QStringLiteral("Aufruf: orbelle")), qPrintable(help.second));
        const auto english = run({QStringLiteral("--language"), QStringLiteral("English"), QStringLiteral("--help")});
        QVERIFY2(english.second.startsWith(QStringLiteral("Usage: orbelle")), qPrintable(english.second));
        QVERIFY(english.second.contains(QStringLiteral("--screenshot FILE|FOLDER")));
        QVERIFY(english.second.contains(QStringLiteral("--first-picture FILE")));
        for (const QString& option : {QStringLiteral("--screenshot"), QStringLiteral("--first-picture")}) {
            // A path in a folder that does not exist is refused with exit code 1 and a German
            // message naming the folder.
            const auto refused = run({option, QStringLiteral("/no/such/folder/shot.png")});
            QCOMPARE(refused.first, 1);
            QVERIFY2(refused.second.contains(QStringLiteral("/no/such/folder")), qPrintable(refused.second));
            QVERIFY2(refused.second.contains(QStringLiteral("existiert nicht")), qPrintable(refused.second));
        }
    }

    // orbelle --first-picture FILE starts, saves the window as first shown and ends.
    void first_picture_option_saves_the_shown_window() {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/orbelle");
        if (!QFile::exists(program)) QSKIP("orbelle is not built beside the tests");
        ShellFolder folder;
        const QString picture = folder.file(QStringLiteral("first.png"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window be drawn and saved without a display. The run may
        // take up to 60 seconds, and the picture must be at least 640 x 480.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(program, {QStringLiteral("--first-picture"), picture});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QImage image(picture);
        QVERIFY2(!image.isNull(), qPrintable(picture));
        QVERIFY(image.width() >= 640 && image.height() >= 480);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
