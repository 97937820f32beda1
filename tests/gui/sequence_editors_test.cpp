// The sequence pages driven as a user drives them: in-cell lists, the step
// fields, the context menus, export and import through real files, the light
// switch, and the document signals.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/project/startup_project.h"
#include "core/sequences/duration_codes.h"
#include "core/sequences/function_sequence.h"
#include "core/sequences/light_switch.h"
#include "core/sequences/output_sequence.h"
#include "core/sequences/servo_sequence.h"
#include "gui/config_panel.h"
#include "gui/main_menus.h"
#include "gui/project_document.h"
#include "gui/sequences/function_sequence_editor.h"
#include "gui/sequences/light_switch_editor.h"
#include "gui/sequences/output_sequence_editor.h"
#include "gui/sequences/sequence_grid_view.h"
#include "gui/sequences/sequence_pages.h"
#include "gui/sequences/servo_sequence_editor.h"
#include "shell_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;

namespace {

// Answers the editors' questions and records their messages.
struct Answers {
    // Each entry is the title, a "|" and the text, so tests can check the title with startsWith
    // and still see whether any text follows it.
    QStringList messages;  // title + "|" + text
    QString file;          // what the file dialog returns
    QString text;          // what the input box returns
    // Starts empty after init and is changed only through set_folder, so an empty folder after an
    // action shows that the editor stored none.
    QString folder;

    // Every callback captures this, so the Answers object must outlive any editor given these
    // services; that holds because answers_ is a member of the test object and each editor is
    // local to one test function.
    SequenceServices services() {
        SequenceServices s;
        s.show_message = [this](QWidget*, const QString& title, const QString& text) {
            messages << title + QStringLiteral("|") + text;
        };
        // Ignores the dialog mode, title and filters, so export and import both receive the same
        // prepared path.
        s.choose_file = [this](QWidget*, FileDialogMode, const QString&, const QString&, const QString&) { return file; };
        s.ask_text = [this](QWidget*, const QString&) { return text; };
        s.folder = [this] { return folder; };
        s.set_folder = [this](const QString& f) { folder = f; };
        return s;
    }
};

// Loads the German language file once, on first use, into a function-local static; every test
// compares against German captions and messages. ORBELLE_LANG_DIR is joined to the file name at
// compile time, so it must expand to a string literal.
const TextTable& german() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(ORBELLE_LANG_DIR "/Deutsch.lang");
        return t;
    }();
    return table;
}

// Grid row of step s.
constexpr int row_of(int step) { return step + 1; }

// Sends the right button's request for the context menu over a grid cell.
void open_context_menu(SequenceGridView* grid, int row, int column) {
    // Maps the step's grid row through SequenceGridModel::view_row, then takes the centre of that
    // cell in viewport coordinates; emitting customContextMenuRequested runs the editor's handler
    // as a right click would, without real mouse events.
    const QRect cell = grid->visualRect(grid->model()->index(SequenceGridModel::view_row(row), column));
    Q_EMIT grid->customContextMenuRequested(cell.center());
}

// selectAll makes the typed text replace the old value rather than append to it; the Return key
// finishes the entry, which is what the step_fields cases rely on before they read the stored
// fields.
void type_into(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// q is the sequence number; the step count is set on that sequence's block inside the project.
void set_output_steps(Project& project, int q, int steps) {
    set_step_count(output_sequence(project, q), steps);
}

}  // namespace

class SequenceEditorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function, so each test starts from a fresh new project
    // and from answers with no messages, file, text or folder.
    void init() {
        document_ = std::make_unique<ProjectDocument>(startup_new_project());
        answers_ = Answers{};
    }

    // ---- in-cell lists ------------------------------------------------------------

    void duration_list_stores_the_code() {
        // The editor is built on the shared document and shows sequence 1, which the checks below
        // read.
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        // The spy is created after the editor is built, so only the edit below is counted.
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);

        // Step 3, column 1: the duration column of that step.
        editor.grid()->enter_cell(row_of(3), 1);
        QComboBox* list = editor.grid()->list_delegate()->open_list();
        QVERIFY(list != nullptr);
        // The duration list offers 255 entries, one per selectable code.
        QCOMPARE(list->count(), 255);
        list->setCurrentIndex(13);  // code 14 = 0,50 s

        // List index and stored code differ by one here: index 13 is stored as code 14.
        QCOMPARE(output_sequence(document_->project(), 1).duration_code(3), 14);
        // One pick emits the document's changed signal exactly once.
        QCOMPARE(changed.count(), 1);
        // The cell shows the duration as text from the German table, with a decimal comma.
        const QModelIndex cell = editor.grid()->model()->index(SequenceGridModel::view_row(row_of(3)), 1);
        QCOMPARE(cell.data().toString(), QStringLiteral("0,50 s"));
    }

    void level_list_stores_half_the_percentage() {
        // Output 4 must take part before the editor is built, so that it gets a column; column 2
        // is then its level column.
        output_sequence(document_->project(), 1).set_takes_part(4, true);
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        editor.grid()->enter_cell(row_of(2), 2);
        QComboBox* list = editor.grid()->list_delegate()->open_list();
        QVERIFY(list != nullptr);
        // 51 level entries; choosing "100%" stores 50, since the stored level is half the shown
        // percentage.
        QCOMPARE(list->count(), 51);
        list->setCurrentIndex(list->findText(QStringLiteral("100%")));
        QCOMPARE(output_sequence(document_->project(), 1).level(4, 2), 50);
    }

    void output_headers_show_the_output_names() {
        // The name is written straight into the project, not through an editor.
        document_->project().output(12).name = "Blinker links";
        output_sequence(document_->project(), 1).set_takes_part(12, true);
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        QAbstractItemModel* model = editor.grid()->model();
        // The header shows the output's number while its tooltip shows its name; the duration
        // column in column 1 has no tooltip.
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Ausgang 12"));
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Blinker links"));
        QVERIFY(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isNull());

        // A name changed on another page shows at once.
        document_->project().output(12).name = "Blinker rechts";
        // edited() tells the document its data changed elsewhere; the header must show the new
        // name without the editor being rebuilt.
        document_->edited();
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Blinker rechts"));
    }

    void function_choices_never_start_a_sequence() {
        // The function cells open the function picker (tests/gui/picker_dialog_test.cpp);
        // the grid's own choices for them must not offer 130..137 either.
        FunctionSequenceEditor editor(*document_, german(), answers_.services());
        // access drives the grid's own choices directly, without opening the picker dialog.
        auto& access = editor.grid()->grid_model()->access();
        // Entry count for step 1, column 1; more than 50 entries proves the list was actually
        // filled.
        const int count = static_cast<int>(access.entries(row_of(1), 1).size());
        QVERIFY(count > 50);
        for (int i = 0; i < count; ++i) {
            // Picks every entry in turn and reads the stored function code back after each pick.
            QVERIFY(access.choose(row_of(1), 1, i));
            const int code = function_sequence(document_->project(), 1).function_code(1);
            QVERIFY2(code < 130 || code > 137, qPrintable(QString::number(code)));
        }
    }

    // The function sequence's duration list is shorter than the output sequence's 255 entries.
    void function_duration_list_ends_at_code_249() {
        FunctionSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        editor.grid()->enter_cell(row_of(1), 3);
        QComboBox* list = editor.grid()->list_delegate()->open_list();
        QVERIFY(list != nullptr);
        // 249 entries, so the last selectable code is 249.
        QCOMPARE(list->count(), 249);
        // Index 108 stores code 109, again one above the index.
        list->setCurrentIndex(108);  // code 109 = 10 s
        QCOMPARE(function_sequence(document_->project(), 1).duration_code(1), 109);
    }

    // ---- the step fields ------------------------------------------------------------

    void step_fields_data() {
        // field holds a StepField value as int; the rows use 0 for the step count, 1 for loop
        // start and 2 for loop end, as their expected results show.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("loop_start");
        QTest::addColumn<int>("loop_end");
        QTest::addColumn<bool>("message");
        // Start: 10 steps, loop 3..8.
        QTest::newRow("fewer steps pull the loop end") << 0 << "5" << 5 << 3 << 5 << false;
        QTest::newRow("fewer steps pull both") << 0 << "2" << 2 << 2 << 2 << false;
        QTest::newRow("more steps leave the loop") << 0 << "36" << 36 << 3 << 8 << false;
        // 37 and 0 lie outside 1..36: the fields keep 10 and 3..8 and one message names the range.
        QTest::newRow("37 steps refused") << 0 << "37" << 10 << 3 << 8 << true;
        QTest::newRow("0 steps refused") << 0 << "0" << 10 << 3 << 8 << true;
        // A loop start of 0 is raised to 1; a loop start of 9, behind the end 8, moves the end to
        // 9 as well.
        QTest::newRow("loop start below 1") << 1 << "0" << 10 << 1 << 8 << false;
        QTest::newRow("loop start behind the end takes it along") << 1 << "9" << 10 << 9 << 9 << false;
        // A loop end of 20 is cut to the 10 steps; a loop end of 1, before the start 3, is raised
        // to 3.
        QTest::newRow("loop end above N") << 2 << "20" << 10 << 3 << 10 << false;
        QTest::newRow("loop end before the start") << 2 << "1" << 10 << 3 << 3 << false;
    }

    void step_fields() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, steps);
        QFETCH(int, loop_start);
        QFETCH(int, loop_end);
        QFETCH(bool, message);
        // Set before the editor is built, so its fields show these values from the start.
        output_sequence(document_->project(), 1).set_fields({10, 3, 8});
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);

        // The field is chosen by casting the row's int back to StepField.
        type_into(editor.field(static_cast<StepField>(field)), typed);

        const SequenceFields stored = output_sequence(document_->project(), 1).fields();
        QCOMPARE(stored.steps, steps);
        QCOMPARE(stored.loop_start, loop_start);
        QCOMPARE(stored.loop_end, loop_end);
        // Both the step field and the loop end field must show the stored values, since typing
        // into one field can move the loop end.
        QCOMPARE(editor.field(StepField::steps)->text(), QString::number(steps));
        QCOMPARE(editor.field(StepField::loop_end)->text(), QString::number(loop_end));
        // The grid's row count follows the new step count, or the old one when the input is
        // refused.
        QCOMPARE(editor.grid()->model()->rowCount(), steps);
        QCOMPARE(answers_.messages.size(), message ? 1 : 0);
        if (message) {
            QVERIFY(answers_.messages.constFirst().contains(QStringLiteral("1 - 36")));
            // A refused input leaves the document unmarked: no changed signal.
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
        }
    }

    void once_mode_disables_the_loop_fields_and_ties_the_end_to_n() {
        // Mode byte 2 with loop 2..6 starts with the loop fields enabled.
        function_sequence(document_->project(), 1).set_mode_byte(2);
        function_sequence(document_->project(), 1).set_fields({10, 2, 6});
        FunctionSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        QVERIFY(editor.field(StepField::loop_end)->isEnabled());
        // Mode button 0 stores mode byte 0, ties the loop end to the 10 steps and disables both
        // loop fields.
        editor.mode_button(0)->click();
        QCOMPARE(function_sequence(document_->project(), 1).mode_byte(), 0);
        QCOMPARE(function_sequence(document_->project(), 1).fields().loop_end, 10);
        QVERIFY(!editor.field(StepField::loop_end)->isEnabled());
        QVERIFY(!editor.field(StepField::loop_start)->isEnabled());
    }

    // ---- context menus at the limits ----------------------------------------------

    void delete_keeps_one_step() {
        // A single step is the lower limit for the delete command.
        set_output_steps(document_->project(), 1, 1);
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        // Opening the menu over step 1 sets the step the menu actions work on.
        open_context_menu(editor.grid(), row_of(1), 1);
        QVERIFY(editor.context_menu()->isVisible());
        // Action 0 deletes; with one step left, the sequence still has that step afterwards.
        editor.menu_action(0)->trigger();
        // trigger does not close the menu, so it is hidden by hand.
        editor.context_menu()->hide();
        QCOMPARE(output_sequence(document_->project(), 1).step_count(), 1);
        QCOMPARE(editor.grid()->model()->rowCount(), 1);
    }

    void delete_moves_later_steps_up() {
        // The block is const yet still allows the setters: it refers into the project's data, so
        // it sees what the editor writes.
        const OutputSequenceBlock block = output_sequence(document_->project(), 1);
        // Durations 21..30 mark each of the 10 steps, so after deleting step 4 the old step 5 (25)
        // is found at step 4 and the old step 10 (30) at step 9.
        for (int s = 1; s <= 10; ++s) block.set_duration_code(s, 20 + s);
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        open_context_menu(editor.grid(), row_of(4), 1);
        editor.menu_action(0)->trigger();
        QCOMPARE(block.step_count(), 9);
        QCOMPARE(block.duration_code(4), 25);
        QCOMPARE(block.duration_code(9), 30);
        QCOMPARE(editor.field(StepField::steps)->text(), QStringLiteral("9"));
    }

    void insert_into_36_steps_drops_the_last() {
        const OutputSequenceBlock block = output_sequence(document_->project(), 1);
        set_output_steps(document_->project(), 1, 36);
        // Codes 1..36 mark each step; inserting at step 2 (action 1) copies step 2 into step 3 and
        // shifts the rest down, so step 36 holds 35 and the old step 36 is gone.
        for (int s = 1; s <= 36; ++s) block.set_duration_code(s, s);
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        open_context_menu(editor.grid(), row_of(2), 1);
        editor.menu_action(1)->trigger();
        QCOMPARE(block.step_count(), 36);
        QCOMPARE(block.duration_code(2), 2);
        QCOMPARE(block.duration_code(3), 2);
        QCOMPARE(block.duration_code(36), 35);
        QCOMPARE(editor.grid()->model()->rowCount(), 36);
    }

    void servo_menu_works_on_the_grid_used_last() {
        Project& project = document_->project();
        // Both servos get 10 steps; servo 2's times "1,0 s".."10,0 s" make any shift visible.
        set_servo_step_count(project, 1, 10);
        set_servo_step_count(project, 2, 10);
        for (int s = 0; s < 10; ++s) servo_sequence(project, 2).times[static_cast<std::size_t>(s)] = std::to_string(s + 1) + ",0 s";
        ServoSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        // Opening the menu over servo 2's grid makes that grid the current one, so the shared menu
        // acts on servo 2.
        open_context_menu(editor.controls(2).grid, row_of(1), 2);
        QCOMPARE(editor.current_servo_grid(), 2);
        editor.menu_action(1)->trigger();  // insert at step 1 of servo 2
        QCOMPARE(servo_step_count(project, 2), 10);
        // times[0] is step 1; the insert copies it into index 1, and index 9 now holds "9,0 s"
        // because the step count stays 10.
        QCOMPARE(servo_sequence(project, 2).times[1], std::string("1,0 s"));
        QCOMPARE(servo_sequence(project, 2).times[9], std::string("9,0 s"));
        QCOMPARE(servo_step_count(project, 1), 10);  // servo 1 untouched
    }

    void copy_output_asks_for_the_target() {
        const OutputSequenceBlock block = output_sequence(document_->project(), 1);
        block.set_takes_part(2, true);
        // s % 51 keeps each level within 0..50; for steps 1..36 it equals s, so every step's level
        // is distinct.
        for (int s = 1; s <= 36; ++s) block.set_level(2, s, s % 51);
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        // The text answer names the target output; action 3 copies output 2's column to output 7
        // and ticks its box.
        answers_.text = QStringLiteral("7");
        open_context_menu(editor.grid(), row_of(1), 2);
        editor.menu_action(3)->trigger();
        QVERIFY(block.takes_part(7));
        for (int s = 1; s <= 36; ++s) QCOMPARE(block.level(7, s), s % 51);
        QVERIFY(editor.output_box(7)->isChecked());

        answers_.text = QStringLiteral("23");  // no output: nothing changes
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        // Triggered again without reopening the menu; with 23 as the answer the spy confirms no
        // changed signal.
        editor.menu_action(3)->trigger();
        QCOMPARE(changed.count(), 0);
    }

    // ---- export and import ----------------------------------------------------------

    void output_sequence_round_trip() {
        // The temporary folder and its files are removed when dir goes out of scope.
        QTemporaryDir dir;
        const OutputSequenceBlock one = output_sequence(document_->project(), 1);
        // 4 steps, loop 2..3; durations 10, 20, 30, 40; output 3 levels 1..4 and output 12 levels
        // 49..46.
        one.set_fields({4, 2, 3});
        one.set_takes_part(3, true);
        one.set_takes_part(12, true);
        for (int s = 1; s <= 4; ++s) {
            one.set_duration_code(s, 10 * s);
            one.set_level(3, s, s);
            one.set_level(12, s, 50 - s);
        }
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        const QString path = dir.filePath(QStringLiteral("lights.a_seq"));
        answers_.file = path;
        // Action 5 exports to the answered path; the editor then stores the file's folder with a
        // trailing slash.
        editor.menu_action(5)->trigger();
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(answers_.folder, dir.path() + QLatin1Char('/'));

        // Switching to sequence 2 makes it the import target, leaving sequence 1 for comparison.
        editor.show_sequence(2);
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        QVERIFY(editor.import_from(path));
        QCOMPARE(changed.count(), 1);
        const OutputSequenceBlock two = output_sequence(document_->project(), 2);
        QCOMPARE(two.fields(), one.fields());
        // The outputs taking part come back in ascending order.
        QCOMPARE(two.taking_part_outputs(), (std::vector<int>{3, 12}));
        for (int s = 1; s <= 4; ++s) {
            QCOMPARE(two.duration_code(s), one.duration_code(s));
            QCOMPARE(two.level(3, s), one.level(3, s));
            QCOMPARE(two.level(12, s), one.level(12, s));
        }
        QVERIFY(editor.output_box(12)->isChecked());
        QCOMPARE(editor.grid()->model()->columnCount(), 4);
        QVERIFY(answers_.messages.isEmpty());
    }

    void function_sequence_round_trip() {
        QTemporaryDir dir;
        const FunctionSequenceBlock one = function_sequence(document_->project(), 1);
        // Mode 3 must survive the file: after import both the mode byte and mode button 3 show it.
        set_mode(one, 3);
        one.set_fields({3, 1, 2});
        for (int s = 1; s <= 3; ++s) {
            one.set_function_code(s, 30 + s);
            // Step 2 is switched off and steps 1 and 3 on, so a lost flag shows.
            one.set_switched_on(s, s != 2);
            one.set_duration_code(s, 100 + s);
        }
        FunctionSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        const QString path = dir.filePath(QStringLiteral("f.f_seq"));
        // export_to writes to the given path directly, without the file dialog, and reports
        // success as a bool.
        QVERIFY(editor.export_to(path));
        editor.show_sequence(5);
        QVERIFY(editor.import_from(path));
        const FunctionSequenceBlock five = function_sequence(document_->project(), 5);
        QCOMPARE(five.fields(), one.fields());
        QCOMPARE(five.mode_byte(), 3);
        QVERIFY(editor.mode_button(3)->isChecked());
        for (int s = 1; s <= 3; ++s) {
            QCOMPARE(five.function_code(s), one.function_code(s));
            QCOMPARE(five.switched_on(s), one.switched_on(s));
            QCOMPARE(five.duration_code(s), one.duration_code(s));
        }
    }

    void servo_sequence_round_trip() {
        QTemporaryDir dir;
        Project& project = document_->project();
        set_servo_step_count(project, 1, 4);
        // Both flags are false; after import the editor's loop and sound_not_at_rest boxes are
        // checked, since they show these flags inverted.
        set_servo_sequence_plays_once(project, 1, false);
        set_servo_sequence_sound_on_movement(project, 1, false);
        // Positions and times are stored as text and compared as strings.
        servo_sequence(project, 1).positions[0] = "1,250 ms";
        servo_sequence(project, 1).times[3] = "2,5 s";
        ServoSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        const QString path = dir.filePath(QStringLiteral("arm.s_seq"));
        QVERIFY(editor.export_to(path));
        // Makes servo 2 the import target.
        editor.set_current_servo_grid(2);
        QVERIFY(editor.import_from(path));
        QCOMPARE(servo_step_count(project, 2), 4);
        QVERIFY(!servo_sequence_plays_once(project, 2));
        QVERIFY(!servo_sequence_sound_on_movement(project, 2));
        // The whole imported sequence must equal servo 1's.
        QCOMPARE(servo_sequence(project, 2), servo_sequence(project, 1));
        QCOMPARE(editor.controls(2).steps->text(), QStringLiteral("4"));
        QVERIFY(editor.controls(2).loop->isChecked());
        QVERIFY(editor.controls(2).sound_not_at_rest->isChecked());
    }

    void failed_import_shows_the_message_and_changes_nothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Each row is written to a file and imported; every case must fail the same way.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("step count beyond 36") << QByteArray("40\t1\t40\t\r\nDauer\t\r0,10 s\t\r");
        QTest::newRow("truncated") << QByteArray("3\t1\t3\t\r\n");
    }

    void failed_import_shows_the_message_and_changes_nothing() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.a_seq"));
        // write_file comes from the shell fixture and writes the raw bytes to the path.
        test::write_file(path, bytes);
        // Output 5 is ticked before the import, so the test can see that its box stays ticked.
        output_sequence(document_->project(), 1).set_takes_part(5, true);
        OutputSequenceEditor editor(*document_, german(), answers_.services());
        editor.show();
        // A copy of the stored output sequence data, compared afterwards to prove nothing changed.
        const auto image_before = document_->project().output_sequence_image;
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        answers_.file = path;
        // Action 6 imports from the answered path.
        editor.menu_action(6)->trigger();
        QCOMPARE(answers_.messages.size(), 1);
        QVERIFY(answers_.messages.constFirst().startsWith(QStringLiteral("Sequenz importieren|")));
        // The message has text after the title and separator, so the reason is shown.
        QVERIFY(answers_.messages.constFirst().size() > QStringLiteral("Sequenz importieren|").size());
        QVERIFY(document_->project().output_sequence_image == image_before);
        QCOMPARE(changed.count(), 0);
        QVERIFY(editor.output_box(5)->isChecked());
        // A failed import stores no folder.
        QVERIFY(answers_.folder.isEmpty());
    }

    void export_into_an_unwritable_folder_is_refused() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(folder);
        // Owner may only read and enter the folder, not write into it.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Some accounts write regardless of permissions; there the refusal cannot be tested.
        if (QFileInfo(folder).isWritable()) QSKIP("running with rights that ignore folder permissions");
        FunctionSequenceEditor editor(*document_, german(), answers_.services());
        QVERIFY(!editor.export_to(folder + QStringLiteral("/x.f_seq")));
        QCOMPARE(answers_.messages.size(), 1);
        QVERIFY(answers_.messages.constFirst().startsWith(QStringLiteral("Speichern nicht möglich|")));
        // No file may be left behind after the refused export.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/x.f_seq")));
        // Gives the owner write access back before QTemporaryDir removes the tree.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // ---- light switch ---------------------------------------------------------------

    void light_switch_range_hides_rows() {
        LightSwitchEditor editor(*document_, german());
        editor.show();
        // setCurrentIndex alone does not emit activated, so the signal is emitted to act as a
        // user's choice.
        editor.up_list()->setCurrentIndex(3);
        Q_EMIT editor.up_list()->activated(3);
        QCOMPARE(document_->project().list(ListControl::lichtschalter_up), 3);
        for (int r = 0; r < light_switch_row_count; ++r)
            QCOMPARE(editor.table()->isRowHidden(r), r < 3 || r > 6);  // lowest position 0 by default
        editor.down_list()->setCurrentIndex(2);
        Q_EMIT editor.down_list()->activated(2);
        // After down is set to 2, row 8 is shown and row 9 is hidden.
        QVERIFY(!editor.table()->isRowHidden(8));
        QVERIFY(editor.table()->isRowHidden(9));
    }

    void light_switch_click_toggles_the_bit() {
        reset_light_switch(document_->project());
        LightSwitchEditor editor(*document_, german());
        editor.show();
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        // Row 1's bits as stored before the click; column 4 toggles bit 3.
        const std::uint16_t before = document_->project().light_switch_rows[1];
        QTableWidgetItem* item = editor.table()->item(1, 4);
        const QRect cell = editor.table()->visualItemRect(item);
        QTest::mouseClick(editor.table()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(document_->project().light_switch_rows[1], static_cast<std::uint16_t>(before ^ (1u << 3)));
        // The cell is empty exactly when the bit was set before the click and is now cleared.
        QCOMPARE(item->text().isEmpty(), (before & (1u << 3)) != 0);
        QCOMPARE(changed.count(), 1);
        // A second click restores the original bits.
        QTest::mouseClick(editor.table()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(document_->project().light_switch_rows[1], before);
    }

    // Without a mouse: Tab reaches the table, the arrows move, Space toggles.
    void light_switch_keys_toggle_the_bit() {
        reset_light_switch(document_->project());
        LightSwitchEditor editor(*document_, german());
        editor.show();
        // Tab must be able to reach the table.
        QVERIFY(editor.table()->focusPolicy() & Qt::TabFocus);
        const std::uint16_t before = document_->project().light_switch_rows[1];
        editor.table()->setCurrentCell(1, 4);
        QTest::keyClick(editor.table(), Qt::Key_Space);
        // Space toggles bit 3 of the current cell.
        QCOMPARE(document_->project().light_switch_rows[1], static_cast<std::uint16_t>(before ^ (1u << 3)));
        QTest::keyClick(editor.table(), Qt::Key_Right);
        // Right moves to column 5 and Return toggles bit 4 there, so both keys toggle.
        QTest::keyClick(editor.table(), Qt::Key_Return);
        QCOMPARE(document_->project().light_switch_rows[1], static_cast<std::uint16_t>(before ^ (1u << 3) ^ (1u << 4)));
    }

    // ---- the document ---------------------------------------------------------------

    void replace_rereads_without_marking_a_change() {
        // All four editors share one document, so replace must refresh every one of them.
        OutputSequenceEditor outputs(*document_, german(), answers_.services());
        FunctionSequenceEditor functions(*document_, german(), answers_.services());
        ServoSequenceEditor servos(*document_, german(), answers_.services());
        LightSwitchEditor light(*document_, german());
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);

        Project loaded = startup_new_project();
        set_step_count(output_sequence(loaded, 1), 7);
        output_sequence(loaded, 1).set_takes_part(2, true);
        set_mode(function_sequence(loaded, 1), 2);
        set_servo_step_count(loaded, 1, 6);
        loaded.set_list(ListControl::lichtschalter_up, 2);
        // replace swaps in the whole project; the editors re-read it without the document being
        // marked changed.
        document_->replace(std::move(loaded));

        QCOMPARE(changed.count(), 0);
        QCOMPARE(outputs.field(StepField::steps)->text(), QStringLiteral("7"));
        QCOMPARE(outputs.grid()->model()->rowCount(), 7);
        QVERIFY(outputs.output_box(2)->isChecked());
        QVERIFY(functions.mode_button(2)->isChecked());
        QCOMPARE(servos.controls(1).steps->text(), QStringLiteral("6"));
        QCOMPARE(light.up_list()->currentIndex(), 2);
        // With up set to 2, row 1 is hidden.
        QVERIFY(light.table()->isRowHidden(1));

        // A user's edit does mark it.
        outputs.output_box(3)->click();
        // A click on a box is a user's edit and emits changed once.
        QCOMPARE(changed.count(), 1);
        QVERIFY(output_sequence(document_->project(), 1).takes_part(3));
    }

    // ---- the main window ------------------------------------------------------------

    void window_installs_the_pages_and_their_menus() {
        test::ShellFolder folder;
        // The fixture's folder starts a full main window.
        auto window = folder.start();
        SequencePages* pages = window->sequence_pages();
        QVERIFY(pages != nullptr);
        ConfigPanel* panel = window->config_panel();
        // Each page must sit inside its panel page: servo sequences under the servos' sub page 0,
        // the light switch under general's sub page 1.
        QVERIFY(panel->page(ConfigPage::output_sequences)->isAncestorOf(pages->output_sequences));
        QVERIFY(panel->page(ConfigPage::function_sequences)->isAncestorOf(pages->function_sequences));
        QVERIFY(panel->sub_page(ConfigPage::servos, 0)->isAncestorOf(pages->servo_sequences));
        QVERIFY(panel->sub_page(ConfigPage::general, 1)->isAncestorOf(pages->light_switch));

        // The window's hidden menu "Ausgangs-Sequenz" runs the page's commands.
        QCOMPARE(pages->output_sequences->context_menu(), window->menus().a_seq);
        Project& project = window->document().project();
        const int steps = output_sequence(project, 1).step_count();
        // Selects step 1 so the menu action has a cell to work on.
        pages->output_sequences->grid()->set_current_cell(row_of(1), 1);
        // Finds the action by its object name and triggers it; the step count rises by one.
        for (QAction* action : window->menus().a_seq->actions())
            if (action->objectName() == QLatin1String("mnu_a_sequenz_1")) action->trigger();
        QCOMPARE(output_sequence(project, 1).step_count(), steps + 1);
        QVERIFY(window->project_changed);
        // The edit set the window's flag, checked just above.
        window->project_changed = false;  // no save question on close
    }

private:
    // Rebuilt in each init; editors keep references to *document_, so each editor must be
    // destroyed before the next init.
    std::unique_ptr<ProjectDocument> document_;
    Answers answers_;
};

// Creates the application and runs every private slot as a test; the moc include is needed since
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(SequenceEditorsTest)
#include "sequence_editors_test.moc"
