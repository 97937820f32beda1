// The project commands in the window: save and open with real files, the
// refusals, the save question before new, open and closing, the notes page,
// the output names and the command lock.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <deque>
#include <filesystem>

#include "core/lang/text_table.h"
#include "gui/config_panel.h"
#include "gui/notes_panel.h"
#include "gui/project/output_names_editor.h"
#include "gui/project/project_commands.h"
#include "gui/project/project_dialogs.h"
#include "shell_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// Answers the boxes and file dialogs of the project commands from a script.
struct ScriptedProjectDialogs : ProjectDialogs {
    // Scripted answers to ask, taken from the front; once the queue is empty every question is
    // answered no.
    std::deque<orbelle::Answer> answers;
    QStringList open_names;  // answers of the open dialog, in turn; none left: cancelled
    QStringList save_names;
    QStringList asked;       // title + "|" + text
    QStringList shown;
    QStringList open_folders;
    QStringList save_folders;
    // One entry per shown message, kept in step with `shown`: whether the window's commands were
    // locked while that message showed.
    QList<bool> locked_while_shown;
    // Set by ProjectWindow; while it is null, every message is recorded as shown unlocked.
    MainWindow* window = nullptr;

    // Logs the question first, so questions answered from an empty queue are counted too.
    orbelle::Answer ask(QWidget*, const QString& title, const QString& text, AskButtons, MessageIcon) override {
        asked << title + QStringLiteral("|") + text;
        if (answers.empty()) return orbelle::Answer::no;
        const orbelle::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void show(QWidget*, const QString& title, const QString& text, MessageIcon) override {
        shown << title + QStringLiteral("|") + text;
        locked_while_shown << (window != nullptr && window->commands_locked());
    }
    // Records the folder the dialog would start in; each call uses up one scripted name, and an
    // empty string is a cancel.
    QString open_file_name(QWidget*, const QString& folder, const QString&) override {
        open_folders << folder;
        return open_names.isEmpty() ? QString() : open_names.takeFirst();
    }
    QString save_file_name(QWidget*, const QString& folder, const QString&, const QString&) override {
        save_folders << folder;
        return save_names.isEmpty() ? QString() : save_names.takeFirst();
    }
};

const TextTable& german() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(ORBELLE_LANG_DIR "/Deutsch.lang");
        return t;
    }();
    return table;
}
// One German text by its number, as a QString.
QString de(int id) { return qs(german()[id]); }

// A program folder with the delivered German texts, a window with the
// project commands, and a folder for project files.
class ProjectWindow {
public:
    // extra_settings is appended to the settings, so a test can add sections such as [FILES] with
    // LASTFILE. `window` is given to the dialogs before the commands are installed, and everything
    // is installed before start_up, because start_up may load the last project and show messages
    // through the scripted dialogs.
    explicit ProjectWindow(const QByteArray& extra_settings = {}) {
        QFile::remove(shell.file(QStringLiteral("Deutsch.lang")));
        QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/Deutsch.lang"), shell.file(QStringLiteral("Deutsch.lang")));
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n" + extra_settings);
        QDir(shell.path()).mkpath(QStringLiteral("projects"));
        window = std::make_unique<MainWindow>(shell.environment());
        dialogs->window = window.get();
        commands = install_project_commands(*window, dialogs);
        window->start_up();
    }

    // With an empty name this gives the projects folder as shell.file builds it, which the folder
    // checks compare against.
    QString project_path(const QString& name) const { return shell.file(QStringLiteral("projects/") + name); }
    Project& project() { return window->document().project(); }
    QPlainTextEdit* notes() const { return window->notes_panel()->notes(); }

    // A change as a page makes it.
    void edit_field(int cv, const std::string& text) {
        // set_field alone only changes the data; edited() is what marks the project changed and
        // updates the title and the status.
        project().set_field(cv, text);
        window->document().edited();
    }

    // Saves to a file through the save-as dialog.
    bool save_as(const QString& name) {
        // The path is queued so the next save-as dialog answers with it; the result is save_as's.
        dialogs->save_names << project_path(name);
        return commands->save_as();
    }

    ShellFolder shell;
    // Shared with the project commands, so the test can read everything the commands asked and
    // showed.
    std::shared_ptr<ScriptedProjectDialogs> dialogs = std::make_shared<ScriptedProjectDialogs>();
    std::unique_ptr<MainWindow> window;
    ProjectCommands* commands = nullptr;
};

// The status text for an unsaved change, built from four German texts joined together.
QString changed_text() { return de(233) + de(234) + de(235) + de(236); }

}  // namespace

class ProjectCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts with the German locale, including after a row of the locale test has
    // changed it.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void save_as_names_the_window_after_the_file() {
        ProjectWindow w;
        // An older recent entry is set first so the test can see it move down to second place.
        w.window->settings.recent_files[0] = "/older/first.zor";
        w.edit_field(10, "7");
        QVERIFY(w.window->project_changed);
        QCOMPARE(w.window->status_label()->text(), changed_text());

        QVERIFY(w.save_as(QStringLiteral("truck")));  // ".zor" is added
        const QString file = w.project_path(QStringLiteral("truck.zor"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(qs(w.window->settings.project_file), file);
        // The title reads "file name - version", and "*" after the name marks unsaved changes.
        QCOMPARE(shown_title(*w.window), QStringLiteral("truck.zor - ") + w.window->orbelle_version);
        w.edit_field(10, "6");
        QCOMPARE(shown_title(*w.window), QStringLiteral("truck.zor* - ") + w.window->orbelle_version);
        QVERIFY(w.commands->save());
        QCOMPARE(shown_title(*w.window), QStringLiteral("truck.zor - ") + w.window->orbelle_version);
        QCOMPARE(qs(w.window->settings.recent_files[0]), file);
        QCOMPARE(qs(w.window->settings.recent_files[1]), QStringLiteral("/older/first.zor"));
        QCOMPARE(w.commands->projektordner(), w.project_path({}));
        // The notes panel shows the project folder with native separators.
        QCOMPARE(w.window->notes_panel()->project_folder(), QDir::toNativeSeparators(w.project_path({})));
        QVERIFY(!w.window->project_changed);
        QCOMPARE(w.window->status_label()->text(), de(1054) + file);
        // The new recent entry is also written to the settings file as RECENT_1.
        QVERIFY(read_file(w.shell.settings_file()).contains("RECENT_1=" + file.toUtf8()));
        QVERIFY(!w.window->commands_locked());

        // The next save asks for nothing and writes the same file.
        w.edit_field(10, "8");
        w.window->menus().speichern->trigger();
        // The count is still one from save_as, so this save opened no dialog.
        QCOMPARE(w.dialogs->save_folders.size(), 1);
        QVERIFY(read_file(file).contains("CV010=8"));
        QVERIFY(!w.window->project_changed);
    }

    void save_then_open_gives_the_same_project() {
        ProjectWindow w;
        w.window->show_main_page(7);
        // Typed as a user types, so the notes reach the project through the notes page.
        QTest::keyClicks(w.notes(), QStringLiteral("Kipper mit Kran"));
        QTest::keyClick(w.notes(), Qt::Key_Return);
        QTest::keyClicks(w.notes(), QStringLiteral("Ölpumpe & Licht"));
        w.edit_field(12, "9");
        w.project().output(5).name = "Rundumlicht";
        w.project().servo_sliders[3] = 1234;
        // Output names and servo sliders are set directly, so edited() is needed to mark the
        // change.
        w.window->document().edited();
        const Project saved = w.project();
        QVERIFY(w.save_as(QStringLiteral("kipper.zor")));

        QVERIFY(w.commands->new_project());
        QVERIFY(!(w.project() == saved));
        QTest::keyClicks(w.notes(), QStringLiteral(" und mehr"));

        QVERIFY(w.commands->open_file(w.project_path(QStringLiteral("kipper.zor"))));
        QVERIFY(w.project() == saved);
        // The Return typed into the notes comes back as "\n" in the plain text.
        QCOMPARE(w.notes()->toPlainText(), QStringLiteral("Kipper mit Kran\nÖlpumpe & Licht"));
        QVERIFY(!w.window->project_changed);
        QCOMPARE(w.window->status_label()->text(), de(1055) + w.project_path(QStringLiteral("kipper.zor")));
    }

    // The delivered demo opens as a copy: Ctrl+S asks for a name and the
    // delivered file stays as it was.
    void the_demo_is_saved_under_a_new_name() {
        ProjectWindow w;
        w.edit_field(12, "9");
        QVERIFY(w.save_as(QStringLiteral("demo.zor")));
        QDir(w.shell.path()).mkpath(QStringLiteral("demo"));
        const QString delivered = w.shell.file(QStringLiteral("demo/demo.zor"));
        // The saved file is copied into the demo folder, where it counts as the delivered demo.
        QVERIFY(QFile::copy(w.project_path(QStringLiteral("demo.zor")), delivered));
        const QByteArray bytes = read_file(delivered);

        // Opened from the demo folder, the project gets no file name, so the title shows the
        // version alone.
        QVERIFY(w.commands->open_file(delivered));
        QVERIFY(w.window->settings.project_file.empty());
        QCOMPARE(shown_title(*w.window), w.window->orbelle_version);
        w.edit_field(12, "8");
        w.dialogs->save_names << w.project_path(QStringLiteral("mine.zor"));
        // With no file name, save asks for one; the delivered bytes stay the same.
        QVERIFY(w.commands->save());
        QCOMPARE(read_file(delivered), bytes);
        QCOMPARE(qs(w.window->settings.project_file), w.project_path(QStringLiteral("mine.zor")));
        QVERIFY(w.dialogs->save_names.isEmpty());  // the dialog was asked
    }

    void open_dialog_starts_in_the_project_folder() {
        ProjectWindow w;
        QVERIFY(w.save_as(QStringLiteral("a.zor")));
        QVERIFY(w.commands->new_project());
        w.dialogs->open_names << w.project_path(QStringLiteral("a.zor"));
        // The open dialog starts in the folder of the last saved project; after opening, the sound
        // folder follows the opened file's folder too.
        w.window->menus().oeffnen->trigger();
        QCOMPARE(w.dialogs->open_folders, QStringList({w.project_path({})}));
        QCOMPARE(qs(w.window->settings.project_file), w.project_path(QStringLiteral("a.zor")));
        QCOMPARE(qs(w.window->settings.sound_path), w.project_path({}));
    }

    void refused_files_leave_the_project_unchanged_data() {
        QTest::addColumn<QByteArray>("contents");  // empty: no file at all
        QTest::addColumn<int>("message");
        QTest::newRow("missing file") << QByteArray() << 632;
        QTest::newRow("no version") << QByteArray("[CV]\r\nCV010=3\r\n") << 632;
        // Text 297 is expected only for a file whose version line names something else; every
        // other refusal expects 632.
        QTest::newRow("other module") << QByteArray("[SOUNDMODUL]\r\nVERSION=XYZ-1 Tool V1.60b\r\n[CV]\r\nCV010=3\r\n")
                                      << 297;
        // The length of 22 is given because the literal holds NUL bytes; without it QByteArray
        // would stop at the first one.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe[SOUNDMODUL\x00VERSION", 22) << 632;
    }
    void refused_files_leave_the_project_unchanged() {
        QFETCH(QByteArray, contents);
        QFETCH(int, message);
        ProjectWindow w;
        QVERIFY(w.save_as(QStringLiteral("current.zor")));
        w.edit_field(10, "6");
        const Project before = w.project();
        const QString title = w.window->windowTitle();
        const auto recent = w.window->settings.recent_files;

        const QString path = w.project_path(QStringLiteral("other.zor"));
        // The empty row writes no file, so the open meets a file that is not there.
        if (!contents.isEmpty()) write_file(path, contents);
        // Answering no to the save question lets the open go on, so only the refusal is tested.
        w.shell.dialogs->answer = gui::Answer::no;  // to the save question
        w.dialogs->open_names << path;
        QVERIFY(!w.commands->open_project());
        QVERIFY(w.project() == before);
        // The refused open leaves the unsaved change in place.
        QVERIFY(w.window->project_changed);
        QCOMPARE(w.window->windowTitle(), title);
        QCOMPARE(qs(w.window->settings.project_file), w.project_path(QStringLiteral("current.zor")));
        QVERIFY(w.window->settings.recent_files == recent);
        QVERIFY(!w.window->commands_locked());

        // A file that is not there says so besides the state text.
        const QString cause = contents.isEmpty() ? QStringLiteral("\r\n") + path + QStringLiteral(": ") + de(1070) : QString();
        // Text 632 is followed by "!", while text 297 is followed by the quoted path and "!".
        const QString expected = message == 632
                                     ? de(631) + QStringLiteral("|") + de(632) + QStringLiteral("!") + cause
                                     : de(631) + QStringLiteral("|") + de(297) + QStringLiteral(" '") + path +
                                           QStringLiteral("'!");
        QCOMPARE(w.dialogs->shown.last(), expected);
        // The commands are expected to be locked while the refusal is on screen.
        QVERIFY(w.dialogs->locked_while_shown.last());
        QCOMPARE(w.window->status_label()->text(), de(631) + QStringLiteral("."));
    }

    void a_project_in_the_cards_backup_folder_is_not_opened() {
        ProjectWindow w;
        const QString card = w.shell.file(QStringLiteral("card"));
        QDir(card).mkpath(QStringLiteral("backup"));
        // The card drive points at the test folder "card", so its backup subfolder counts as the
        // card's backup.
        w.window->settings.sd_drive = ss(card);
        // The relative name leads out of the projects folder into card/backup.
        QVERIFY(w.save_as(QStringLiteral("../card/backup/copy.zor")));
        QVERIFY(w.commands->new_project());
        const Project before = w.project();

        w.dialogs->open_names << card + QStringLiteral("/backup/copy.zor");
        QVERIFY(!w.commands->open_project());
        // Exactly one message is shown, and the project stays the new one without a file.
        QCOMPARE(w.dialogs->shown,
                 QStringList({de(1931) + QStringLiteral("|") + de(546) +
                              QStringLiteral("\r\n\r\n") + de(547)}));
        QVERIFY(w.project() == before);
        QVERIFY(w.window->settings.project_file.empty());

        // A folder merely named backup elsewhere is fine.
        QDir(w.project_path({})).mkpath(QStringLiteral("backup"));
        QVERIFY(QFile::copy(card + QStringLiteral("/backup/copy.zor"),
                            w.project_path(QStringLiteral("backup/copy.zor"))));
        w.dialogs->open_names << w.project_path(QStringLiteral("backup/copy.zor"));
        QVERIFY(w.commands->open_project());
    }

    void closing_question_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        // The answer is kept as an int in the table and cast back to gui::Answer in the test.
        QTest::newRow("yes") << static_cast<int>(gui::Answer::yes) << true << true;
        QTest::newRow("no") << static_cast<int>(gui::Answer::no) << true << false;
        QTest::newRow("cancel") << static_cast<int>(gui::Answer::cancel) << false << false;
    }
    void closing_question() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        ProjectWindow w;
        QVERIFY(w.save_as(QStringLiteral("close.zor")));
        const QString file = w.project_path(QStringLiteral("close.zor"));
        const QByteArray old_bytes = read_file(file);
        w.window->show_main_page(7);
        // Typing into the notes page makes the saved project changed.
        QTest::keyClicks(w.notes(), QStringLiteral("neu"));
        const Project edited = w.project();

        w.shell.dialogs->answer = static_cast<gui::Answer>(answer);
        // close() returns whether the window closed; only cancel keeps it open.
        QCOMPARE(w.window->close(), closes);
        QCOMPARE(w.shell.dialogs->questions,
                 QStringList({de(271) + QStringLiteral("|") + de(273) + file + de(274)}));
        // Only yes writes the file, so only then does it change and hold the typed note.
        QCOMPARE(read_file(file) != old_bytes, saved);
        QCOMPARE(read_file(file).contains("Notiz=neu"), saved);
        QCOMPARE(bool(w.window->project_changed), !saved);
        // Whatever the answer, the project in memory keeps the edit.
        QVERIFY(w.project() == edited);
        QCOMPARE(w.window->isVisible(), !closes);
    }

    void yes_on_a_project_without_file_asks_for_one() {
        ProjectWindow w;
        w.edit_field(10, "7");
        w.shell.dialogs->answer = gui::Answer::yes;
        // The save dialog is cancelled: nothing saved, the window stays.
        QVERIFY(!w.window->close());
        QCOMPARE(w.dialogs->save_folders.size(), 1);
        QVERIFY(w.window->project_changed);
        QVERIFY(w.window->isVisible());

        // With a name queued, yes saves to it and the window closes.
        w.dialogs->save_names << w.project_path(QStringLiteral("neu.zor"));
        QVERIFY(w.window->close());
        QVERIFY(read_file(w.project_path(QStringLiteral("neu.zor"))).contains("CV010=7"));
    }

    void new_project_after_changes_asks() {
        ProjectWindow w;
        QVERIFY(w.save_as(QStringLiteral("alt.zor")));
        w.edit_field(10, "7");
        w.edit_field(216, "3");
        w.project().servo_sliders[2] = 1700;
        w.project().output(2).name = "Blinker";
        w.project().notes = "Notiz";
        w.window->document().edited();
        const Project before = w.project();
        const QString title = w.window->windowTitle();
        const QString status = w.window->status_label()->text();

        // Cancel keeps everything: the project, the changed mark, the title, the status and the
        // file name.
        w.shell.dialogs->answer = gui::Answer::cancel;
        w.window->menus().neu->trigger();
        QCOMPARE(w.shell.dialogs->questions.size(), 1);
        QVERIFY(w.project() == before);
        QVERIFY(w.window->project_changed);
        QCOMPARE(w.window->windowTitle(), title);
        QCOMPARE(w.window->status_label()->text(), status);
        QCOMPARE(qs(w.window->settings.project_file), w.project_path(QStringLiteral("alt.zor")));

        // No: the new project, without a file; what a new project keeps stays.
        w.shell.dialogs->answer = gui::Answer::no;
        w.window->menus().neu->trigger();
        QCOMPARE(w.shell.dialogs->questions.size(), 2);
        // Field 10 goes back to "5", the value a new project starts with.
        QCOMPARE(w.project().field(10), std::string("5"));
        QVERIFY(w.project().output(2).name.empty());
        QCOMPARE(w.project().notes, std::string("Notiz"));  // the notes are not among the new values
        // Servo sliders are kept across a new project, like the notes.
        QCOMPARE(w.project().servo_sliders[2], 1700);
        QVERIFY(w.window->settings.project_file.empty());
        QVERIFY(w.commands->projektordner().isEmpty());
        QCOMPARE(shown_title(*w.window), w.window->orbelle_version);
        QVERIFY(w.window->status_label()->text().isEmpty());
        QVERIFY(!w.window->project_changed);
        QVERIFY(!w.window->commands_locked());
        // Answering no saved nothing: alt.zor still lacks the edit.
        QCOMPARE(read_file(w.project_path(QStringLiteral("alt.zor"))).contains("CV010=7"), false);
    }

    void notes_page_edits_reach_the_project() {
        ProjectWindow w;
        w.window->show_main_page(7);
        QVERIFY(!w.window->project_changed);
        QTest::keyClicks(w.notes(), QStringLiteral("Zeile 1"));
        QTest::keyClick(w.notes(), Qt::Key_Return);
        QTest::keyClicks(w.notes(), QStringLiteral("Zeile 2"));
        // The Return typed on the page is stored in the project as CRLF.
        QCOMPARE(w.project().notes, std::string("Zeile 1\r\nZeile 2"));
        QVERIFY(w.window->project_changed);
        QCOMPARE(w.window->status_label()->text(), changed_text());

        // Saved with its line breaks, and a loaded project shows its own notes.
        QVERIFY(w.save_as(QStringLiteral("n.zor")));
        // In the file the two lines are joined by the control byte shown, and a CRLF ends the
        // entry.
        QVERIFY(read_file(w.project_path(QStringLiteral("n.zor"))).contains("Notiz=Zeile 1\x19Zeile 2\r\n"));
        // Typing after saving marks the project changed again; opening the file brings back the
        // saved notes and clears the mark.
        QTest::keyClicks(w.notes(), QStringLiteral(" und mehr"));
        QVERIFY(w.window->project_changed);
        QVERIFY(w.commands->open_file(w.project_path(QStringLiteral("n.zor"))));
        QCOMPARE(w.notes()->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
        QVERIFY(!w.window->project_changed);
    }

    void output_names_are_edited_on_the_outputs_page() {
        ProjectWindow w;
        auto* editor = w.window->config_panel()->findChild<OutputNamesEditor*>();
        QVERIFY(editor != nullptr);
        // Each caption is text 51 followed by the output number and a colon.
        QCOMPARE(editor->caption(1)->text(), de(51) + QStringLiteral(" 1:"));
        QCOMPARE(editor->caption(22)->text(), de(51) + QStringLiteral(" 22:"));
        QTest::keyClicks(editor->name_box(3), QStringLiteral("Fernlicht"));
        QCOMPARE(w.project().output(3).name, std::string("Fernlicht"));
        QVERIFY(w.window->project_changed);

        QVERIFY(w.save_as(QStringLiteral("names.zor")));
        // Box 3 is written as "Ausgang 02": in the file the number is one less than the box's and
        // padded to two digits.
        QVERIFY(read_file(w.project_path(QStringLiteral("names.zor"))).contains("Ausgang 02=Fernlicht\r\n"));
        QVERIFY(w.commands->new_project());
        // A new project empties the name boxes, and opening the file fills box 3 again.
        QVERIFY(editor->name_box(3)->text().isEmpty());
        QVERIFY(w.commands->open_file(w.project_path(QStringLiteral("names.zor"))));
        QCOMPARE(editor->name_box(3)->text(), QStringLiteral("Fernlicht"));
    }

    void sounds_copied_into_the_project_folder_are_shown_at_once() {
        ProjectWindow w;
        QTemporaryDir sounds;
        const QString horn = sounds.filePath(QStringLiteral("horn.wav"));
        // Sound 3 points to a file outside the project folder.
        write_file(horn, "RIFF....WAVE");
        w.project().sound(3).file = ss(horn);
        w.window->document().edited();
        int replaced = 0;
        QObject::connect(&w.window->document(), &ProjectDocument::replaced, [&] { ++replaced; });

        // Yes to the question about copying the sound into the project folder.
        w.dialogs->answers = {orbelle::Answer::yes};
        QVERIFY(w.save_as(QStringLiteral("copy.zor")));
        QCOMPARE(w.dialogs->asked.size(), 1);
        QVERIFY(w.dialogs->asked[0].startsWith(de(306) + QStringLiteral("|") + de(308)));
        const QString copy = w.project_path(QStringLiteral("horn.wav"));
        QCOMPARE(read_file(copy), QByteArray("RIFF....WAVE"));
        // After the copy the sound refers to the copy, and the file stores only its name.
        QCOMPARE(qs(w.project().sound(3).file), copy);
        // One replaced signal, so the pages show the new sound path at once.
        QCOMPARE(replaced, 1);
        QVERIFY(read_file(w.project_path(QStringLiteral("copy.zor"))).contains("FILENAME=horn.wav\r\n"));
        QVERIFY(!w.window->project_changed);
    }

    void read_only_folder_shows_the_warning_and_keeps_the_old_file() {
        ProjectWindow w;
        const QString locked = w.shell.file(QStringLiteral("locked"));
        QDir().mkpath(locked);
        const QString target = locked + QStringLiteral("/p.zor");
        write_file(target, "old project");
        namespace fs = std::filesystem;
        // The folder carries no write permission at all, which also stops root.
        fs::permissions(ss(locked), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        w.edit_field(10, "7");
        w.dialogs->save_names << target;
        QVERIFY(!w.commands->save_as());
        // Write permission is given back before any check, because a failing check returns early
        // and would leave a folder that cannot be cleaned up.
        fs::permissions(ss(locked), fs::perms::owner_all);

        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(w.dialogs->locked_while_shown[0]);
        // Text 276, then the folder with a slash, then text 277, a blank line and text 278.
        QCOMPARE(w.dialogs->shown[0], de(275) + QStringLiteral("|") + de(276) + locked + QStringLiteral("/") +
                                          de(277) + QStringLiteral("\r\n\r\n") + de(278));
        QCOMPARE(read_file(target), QByteArray("old project"));
        QVERIFY(w.window->settings.project_file.empty());
        QVERIFY(w.window->project_changed);
        // Without a file name the title is the version with "*" after it.
        QCOMPARE(shown_title(*w.window), w.window->orbelle_version + QStringLiteral("*"));  // still unsaved
        QVERIFY(!w.window->commands_locked());
    }

    void save_on_the_toolbar_does_nothing_while_locked() {
        ProjectWindow w;
        const QString file = w.project_path(QStringLiteral("t.zor"));
        // A file name is set directly, so save needs no dialog.
        w.window->settings.project_file = ss(file);
        w.edit_field(10, "7");
        w.window->ui_lock();
        // The toolbar Save does nothing while the window is locked; after unlock it writes the
        // file.
        w.window->menus().toolbar_action("Save")->trigger();
        QVERIFY(!QFile::exists(file));
        QVERIFY(w.window->project_changed);
        w.window->ui_unlock();
        w.window->menus().toolbar_action("Save")->trigger();
        QVERIFY(QFile::exists(file));
        QVERIFY(!w.window->project_changed);
    }

    void recent_entries_open_and_move_to_the_top() {
        ProjectWindow w;
        for (const char* name : {"r1.zor", "r2.zor", "r3.zor"}) {
            // Field 10 gets the file's digit, e.g. "1" for r1.zor, so the test can tell later
            // which file was opened.
            w.edit_field(10, std::string(1, name[1]));
            QVERIFY(w.save_as(QString::fromLatin1(name)));
        }
        // After three saves the list is r3, r2, r1, so r1 sits third.
        QCOMPARE(qs(w.window->settings.recent_files[2]), w.project_path(QStringLiteral("r1.zor")));
        // Opening r1 moves it to the top, giving r1, r3, r2.
        w.window->menus().recent[2]->trigger();
        QCOMPARE(w.project().field(10), std::string("1"));
        QCOMPARE(qs(w.window->settings.project_file), w.project_path(QStringLiteral("r1.zor")));
        QCOMPARE(qs(w.window->settings.recent_files[0]), w.project_path(QStringLiteral("r1.zor")));
        QCOMPARE(qs(w.window->settings.recent_files[1]), w.project_path(QStringLiteral("r3.zor")));
        QCOMPARE(shown_title(*w.window), QStringLiteral("r1.zor - ") + w.window->orbelle_version);

        // A recent file that has gone: the reader's message; nothing else moves.
        QFile::remove(w.project_path(QStringLiteral("r2.zor")));
        const auto recent = w.window->settings.recent_files;
        const Project before = w.project();
        // recent[2] is now r2, which was just removed; the reader's message is shown, and the
        // list, the project and the file name stay as they were.
        w.window->menus().recent[2]->trigger();
        QCOMPARE(w.dialogs->shown.last(), de(631) + QStringLiteral("|") + de(632) + QStringLiteral("!\r\n") +
                                              w.project_path(QStringLiteral("r2.zor")) + QStringLiteral(": ") + de(1070));
        QVERIFY(w.window->settings.recent_files == recent);
        QVERIFY(w.project() == before);
        QCOMPARE(qs(w.window->settings.project_file), w.project_path(QStringLiteral("r1.zor")));
    }

    void start_up_loads_the_last_project() {
        ProjectWindow first;
        first.edit_field(10, "4");
        first.project().notes = "vom letzten Mal";
        first.window->document().edited();
        QVERIFY(first.save_as(QStringLiteral("last.zor")));
        const Project saved = first.project();
        const QByteArray saved_path = first.project_path(QStringLiteral("last.zor")).toUtf8();

        // The second window is given LASTFILE in its settings and loads that file during start_up.
        ProjectWindow second("[FILES]\r\nLASTFILE=" + saved_path + "\r\n");
        QCOMPARE(second.project().notes, saved.notes);
        QCOMPARE(second.notes()->toPlainText(), QStringLiteral("vom letzten Mal"));
        QCOMPARE(shown_title(*second.window), QStringLiteral("last.zor - ") + second.window->orbelle_version);
        QVERIFY(!second.window->project_changed);
        QVERIFY(!second.window->commands_locked());
        QCOMPARE(second.window->status_label()->text(), de(1055) + qs(saved_path.toStdString()));
        // What the file holds came back: saved again it gives the same file.
        QVERIFY(second.save_as(QStringLiteral("again.zor")));
        // Saving what was loaded gives the same bytes, so nothing was lost on the way.
        QCOMPARE(read_file(second.project_path(QStringLiteral("again.zor"))), read_file(QString::fromUtf8(saved_path)));
    }

    void a_last_file_that_is_no_project_gives_a_new_project() {
        QTemporaryDir elsewhere;
        const QString foreign = elsewhere.filePath(QStringLiteral("notes.txt"));
        write_file(foreign, "shopping list");
        // A file that is not a project gives one message, and start_up goes on with a new project.
        ProjectWindow w("[FILES]\r\nLASTFILE=" + foreign.toUtf8() + "\r\n");
        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(w.window->settings.project_file.empty());
        QCOMPARE(shown_title(*w.window), w.window->orbelle_version);
        QCOMPARE(w.project().field(10), std::string("5"));
        QVERIFY(!w.window->commands_locked());
        // Save now asks for a file rather than writing over the foreign one.
        w.window->menus().speichern->trigger();
        // Save opens the dialog instead of writing over the foreign file.
        QCOMPARE(w.dialogs->save_folders.size(), 1);
        QCOMPARE(read_file(foreign), QByteArray("shopping list"));
    }

    void decimal_separator_follows_the_locale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("battery");
        // CV212 is written with the locale's decimal separator.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QByteArray("CV212=05,0\r\n");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QByteArray("CV212=05.0\r\n");
    }
    void decimal_separator_follows_the_locale() {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, battery);
        // The locale is set before the window is created, so reading and writing both use it.
        QLocale::setDefault(locale);
        ProjectWindow w;
        QVERIFY(w.save_as(QStringLiteral("volt.zor")));
        QVERIFY(read_file(w.project_path(QStringLiteral("volt.zor"))).contains(battery));
        // Saving again after reading gives the same file.
        const QByteArray first = read_file(w.project_path(QStringLiteral("volt.zor")));
        QVERIFY(w.commands->open_file(w.project_path(QStringLiteral("volt.zor"))));
        QVERIFY(w.commands->save());
        // Reading and saving again gives the same bytes as the first save.
        QCOMPARE(read_file(w.project_path(QStringLiteral("volt.zor"))), first);
    }

    // A project file cut short is opened only when the user says so; the file stays as it was.
    void damaged_project_asks_before_it_opens_data() {
        QTest::addColumn<int>("keep");  // bytes of the intact file kept; negative: up to "Ausgang 10="
        QTest::newRow("first 100 bytes") << 100;
        QTest::newRow("cut in the last section") << -1;
    }
    void damaged_project_asks_before_it_opens() {
        QFETCH(int, keep);
        ProjectWindow w;
        w.project().outputs[21].name = "Rundumleuchte";
        w.window->document().edited();
        QVERIFY(w.save_as(QStringLiteral("whole.zor")));
        const QByteArray whole = read_file(w.project_path(QStringLiteral("whole.zor")));
        // -1 cuts the file just before "Ausgang 10=", inside its last section.
        const QByteArray cut = whole.left(keep >= 0 ? keep : whole.indexOf("Ausgang 10="));
        const QString path = w.project_path(QStringLiteral("cut.zor"));
        write_file(path, cut);
        // The current project differs from the cut one, so an unwanted open would show.
        w.edit_field(10, "6");
        QVERIFY(w.save_as(QStringLiteral("current.zor")));
        const Project before = w.project();

        w.dialogs->answers = {orbelle::Answer::no};
        // No to the damage question: the open fails, and the current project and its file stay.
        QVERIFY(!w.commands->open_file(path));
        QCOMPARE(w.dialogs->asked.size(), 1);
        QVERIFY(w.dialogs->asked.last().startsWith(de(1030) + QStringLiteral("|") + de(1031) + QStringLiteral("'") + path));
        QVERIFY(w.project() == before);
        QCOMPARE(qs(w.window->settings.project_file), w.project_path(QStringLiteral("current.zor")));
        QVERIFY(!w.window->commands_locked());

        w.dialogs->answers = {orbelle::Answer::yes};
        // Yes opens the cut file under its own name; the file itself is not rewritten.
        QVERIFY(w.commands->open_file(path));
        QCOMPARE(qs(w.window->settings.project_file), path);
        QCOMPARE(read_file(path), cut);
    }

    // The keys of every desktop program: Ctrl+S saves, the others sit on their menu entries.
    void desktop_keys() {
        ProjectWindow w;
        const MainMenus& menus = w.window->menus();
        QCOMPARE(menus.neu->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(menus.oeffnen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(menus.speichern->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(menus.speichern_unter->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QCOMPARE(menus.drucken->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(menus.beenden->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

        QVERIFY(w.save_as(QStringLiteral("keys.zor")));
        w.edit_field(10, "9");
        w.window->show();
        w.window->activateWindow();
        // The window must be shown and active so that the shortcuts reach it.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.window->show_main_page(7);
        w.notes()->setFocus();
        // Ctrl+S saves even while the focus is in the notes editor.
        QTest::keyClick(w.notes(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(read_file(w.project_path(QStringLiteral("keys.zor"))).contains("CV010=9"));
        QVERIFY(!w.window->project_changed);
        QCOMPARE(w.window->status_label()->text(), de(1054) + w.project_path(QStringLiteral("keys.zor")));

        // Ctrl+Shift+S asks for a new name.
        const int asked = w.dialogs->save_folders.size();
        QTest::keyClick(w.notes(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.dialogs->save_folders.size(), asked + 1);
    }
};

QTEST_MAIN(ProjectCommandsTest)
#include "project_commands_test.moc"
