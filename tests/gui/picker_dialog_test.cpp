// The function-selection control and the function picker driven as a user
// drives them: clicking the control, choosing a button, OK and double-click,
// the buttons a slot may choose, and the function cells of the sequence grid.
#include <QApplication>
#include <QHash>
#include <QSignalSpy>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "core/model/derived_state.h"
#include "core/model/rules.h"
#include "core/project/startup_project.h"
#include "core/sequences/function_sequence.h"
#include "gui/project_document.h"
#include "gui/sequences/function_sequence_editor.h"
#include "gui/sequences/sequence_grid_view.h"
#include "gui/widgets/function_picker_dialog.h"
#include "gui/widgets/function_selector.h"
#include "gui/widgets/widget_texts.h"

using namespace orbelle;
using namespace orbelle::gui;

namespace {

// Loads the German text table on the first call only; the function-local static gives every test
// the same table, so the captions the widgets show and the texts the tests compare come from one
// source.
const TextTable& german() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(ORBELLE_LANG_DIR "/Deutsch.lang");
        return t;
    }();
    return table;
}

// Runs `act` on the picker once it is open (modally) and gives up after a while
// so that a picker that never opens cannot hang the test.
// Waiting timers of the running test function; cleanup() stops those left over.
QList<QPointer<QTimer>>& waiting_timers() {
    // A function-local static list, so the timers outlive the test function that started them;
    // each QPointer turns null once its timer has deleted itself, and cleanup() then deletes only
    // the timers still alive.
    static QList<QPointer<QTimer>> timers;
    return timers;
}

// Must be called before the code that opens the picker, because the modal picker blocks its caller
// and the timer then fires inside the picker's own event loop; it polls every 10 ms and gives up
// once the counter passes 200, so after about two seconds. `opened` is written only when the
// picker is found, so the bool must outlive the wait.
void when_picker_opens(std::function<void(FunctionPickerDialog&)> act, bool* opened = nullptr) {
    // The timer has no parent: it deletes itself with deleteLater when it finds the picker or
    // gives up, and otherwise cleanup() deletes it.
    auto* timer = new QTimer;
    waiting_timers() << timer;
    // The lambda is not mutable, so a plain captured int could not be incremented; the shared
    // counter keeps its count from one timeout to the next.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act, opened] {
        // activeModalWidget is the topmost modal widget; qobject_cast gives null for any other
        // dialog or for none, so polling simply goes on.
        if (auto* picker = qobject_cast<FunctionPickerDialog*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs, so `act` runs once even if it lets events run while it
            // works.
            timer->stop();
            timer->deleteLater();
            if (opened) *opened = true;
            act(*picker);
            // If `act` left the picker open, reject closes it without a choice, so the modal call
            // returns and the test goes on instead of hanging.
            if (picker->isVisible()) picker->reject();
        } else if (++*tries > 200) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Reads whether the picker's button for one code is enabled, as the last prepare call set it for a
// slot.
bool enabled(FunctionPickerDialog& picker, int code) { return picker.button(code)->isEnabled(); }

// Hooks that show nothing and return empty strings, so the sequence editor can run without opening
// real dialogs that would block the test.
SequenceServices quiet_services() {
    SequenceServices s;
    s.show_message = [](QWidget*, const QString&, const QString&) {};
    s.choose_file = [](QWidget*, FileDialogMode, const QString&, const QString&, const QString&) { return QString(); };
    s.ask_text = [](QWidget*, const QString&) { return QString(); };
    s.folder = [] { return QString(); };
    s.set_folder = [](const QString&) {};
    return s;
}

}  // namespace

class PickerDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets the German table for the widgets once, so the captions compared below are the German
    // ones.
    void initTestCase() { WidgetTexts::instance().set_table(&german()); }

    // Each test starts from a fresh startup project, so edits made by one test cannot reach the
    // next.
    void init() { document_ = std::make_unique<ProjectDocument>(startup_new_project()); }

    void cleanup() {
        // Deleting through data() also covers timers that already deleted themselves, because
        // deleting a null pointer does nothing; a timer still polling after a failed test would
        // otherwise act on the next test's picker.
        for (const QPointer<QTimer>& timer : waiting_timers()) delete timer.data();
        waiting_timers().clear();
    }

    void selector_shows_name_and_tooltip_of_the_slot() {
        // The sound file is given with a full Windows path; the expected caption and tooltip show
        // only its file name, hupe.wav.
        document_->project().sound(108).file = "C:\\Sounds\\hupe.wav";
        set_function_code(document_->project(), 3, 5);
        FunctionSelector selector(*document_, 3);
        QCOMPARE(selector.funktion_nr(), 5);
        QCOMPARE(selector.funktion(), QStringLiteral("Zusatzsound 5 (hupe.wav)"));
        QCOMPARE(selector.tooltip(), QStringLiteral("hupe.wav"));

        // A project loaded later shows at once.
        Project other = startup_new_project();
        set_function_code(other, 3, 33);
        other.output(3).name = "Rundumlicht";
        // replace swaps in the whole project; the selector is expected to follow the document by
        // itself. A named output shows its name in parentheses, and its tooltip is empty.
        document_->replace(other);
        QCOMPARE(selector.funktion(), QStringLiteral("Ausgang 3 (Rundumlicht)"));
        QVERIFY(selector.tooltip().isEmpty());
    }

    void picker_enables_per_slot() {
        FunctionPickerDialog picker;
        const Project& project = document_->project();

        // prepare takes the project, the slot, the slot's current code and the texts; which
        // buttons are enabled depends on the slot, e.g. codes 130 to 137 are off for slot 204 but
        // on for slot 193.
        picker.prepare(project, 204, 1, german());
        // QVERIFY2 puts the failing code into the message, so a failure inside the loop names its
        // code.
        for (int code = 130; code <= 137; ++code) QVERIFY2(!enabled(picker, code), qPrintable(QString::number(code)));
        QVERIFY(enabled(picker, 138));
        QVERIFY(enabled(picker, 124));

        picker.prepare(project, 193, 1, german());
        QVERIFY(!enabled(picker, 124));
        for (int code = 125; code <= 127; ++code) QVERIFY(enabled(picker, code));
        for (int code = 130; code <= 137; ++code) QVERIFY(enabled(picker, code));

        // Switch inputs cannot switch the driving sound; TWB-3 codes need the TWB-3.
        picker.prepare(project, 2, 0, german());
        QVERIFY(!enabled(picker, 66));
        QVERIFY(!enabled(picker, 96));
        QVERIFY(!enabled(picker, 120));
        picker.prepare(project, 6, 0, german());
        QVERIFY(enabled(picker, 66));
        QVERIFY(!enabled(picker, 79));

        // `project` is a const reference to this same project, so the next prepare sees the flag:
        // code 79 becomes enabled while 83 stays off.
        document_->project().set_flag(Flag::servo_output_1, true);
        picker.prepare(project, 6, 0, german());
        QVERIFY(enabled(picker, 79));
        QVERIFY(!enabled(picker, 83));
    }

    void picker_captions_and_selection() {
        FunctionPickerDialog picker;
        picker.prepare(document_->project(), 10, 55, german());
        QCOMPARE(picker.button(0)->toolTip(), QStringLiteral("Keine Funktion"));
        QCOMPARE(picker.button(55)->toolTip(), QStringLiteral("Warnblinker"));
        QVERIFY(picker.button(55)->isChecked());
        // The checked button's code is the selection; selected_code is empty when no button is
        // checked.
        QCOMPARE(picker.selected_code(), std::optional<int>(55));
        // A shortened caption keeps the beginning and (or only) the end of its name,
        // marked "…", and no two different names read the same.
        QHash<QString, QString> shown;
        // Walks every code up to max_function_code and skips codes without a button; e.g. for the
        // full name "Ausgang 3 (Rundumlicht)" a caption "Ausgang 3 (Rund…)" passes, since "Ausgang
        // 3 (Rund" starts the name and ")" ends it.
        for (int code = 0; code <= max_function_code; ++code) {
            const QRadioButton* b = picker.button(code);
            if (b == nullptr) continue;
            const QString text = b->text();
            const QString full = b->toolTip();
            if (text != full) {
                const qsizetype cut = text.indexOf(QChar(0x2026));
                QVERIFY2(cut >= 0, qPrintable(text));
                QVERIFY(full.startsWith(text.left(cut)));
                QVERIFY(full.endsWith(text.mid(cut + 1)));
            }
            // `shown` maps each caption to the first full name seen with it; a caption that
            // appears again must stand for the same full name, and the message names both.
            QVERIFY2(!shown.contains(text) || shown.value(text) == full, qPrintable(text + " / " + shown.value(text) + " / " + full));
            shown.insert(text, full);
        }
        // A code without a name selects nothing.
        picker.prepare(document_->project(), 10, 200, german());
        QCOMPARE(picker.selected_code(), std::nullopt);
        for (int code = 0; code <= max_function_code; ++code) QVERIFY(!picker.button(code)->isChecked());
        // The title comes from the German table that prepare was given.
        QVERIFY(picker.windowTitle() == QStringLiteral("Funktionsauswahl"));
    }

    void click_colours_the_button_and_moves_focus_to_ok() {
        FunctionPickerDialog picker;
        picker.prepare(document_->project(), 10, 55, german());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // A real mouse click on a shown dialog, so the checked state, the colours and the focus
        // all come from the dialog's own event handling.
        QTest::mouseClick(picker.button(31), Qt::LeftButton);
        QCOMPARE(picker.selected_code(), std::optional<int>(31));
        // The background right of the caption shows the colours as drawn.
        auto face = [](QRadioButton* b) { return b->grab().toImage().pixelColor(b->width() - 3, b->height() / 2); };
        // The sample point is three pixels in from the right edge at mid height: the newly checked
        // button shows the choice colour, and the one checked before falls back to the palette's
        // button colour.
        QCOMPARE(face(picker.button(31)), QColor(170, 255, 170));
        QCOMPARE(face(picker.button(55)), picker.palette().color(QPalette::Button));
        QVERIFY(!picker.button(55)->isChecked());
        // With focus on OK, Enter confirms the choice that was just clicked.
        QVERIFY(picker.ok_button()->hasFocus());
    }

    void ok_stores_the_choice_and_runs_the_memory_rule() {
        // Memory is set before the choice so the test can see the rule clear it.
        document_->project().functions[0].memory = true;
        FunctionSelector selector(*document_, 0);
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        QSignalSpy chosen(&selector, &FunctionSelector::function_changed);
        bool opened = false;
        // Registered before the click, because the click opens the picker modally and returns only
        // after it has closed.
        when_picker_opens(
            [](FunctionPickerDialog& picker) {
                QTest::mouseClick(picker.button(45), Qt::LeftButton);
                QTest::mouseClick(picker.ok_button(), Qt::LeftButton);
            },
            &opened);
        QTest::mouseClick(&selector, Qt::LeftButton);
        // Checked after the click returns, so it proves the click itself opened the picker.
        QVERIFY(opened);
        QCOMPARE(int(document_->project().functions[0].code), 45);
        // Choosing code 45 is expected to clear the slot's memory, and derive_state then disables
        // that slot's memory box.
        QVERIFY(!document_->project().functions[0].memory);
        QVERIFY(!derive_state(document_->project()).memory_boxes[0].enabled);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(chosen.count(), 1);
        // The second argument of function_changed carries the new code.
        QCOMPARE(chosen.at(0).at(1).toInt(), 45);
        QCOMPARE(selector.funktion(), QStringLiteral("Lichtschalter +"));
    }

    void memory_stays_for_codes_that_do_not_act_once() {
        document_->project().functions[7].memory = true;
        FunctionSelector selector(*document_, 7);
        when_picker_opens([](FunctionPickerDialog& picker) {
            // A double click alone takes the choice, without OK; for code 31 the slot's memory is
            // expected to stay set, unlike for 45 above.
            QTest::mouseDClick(picker.button(31), Qt::LeftButton);
        });
        // choose() opens the picker directly, the same way a click on the selector does.
        selector.choose();
        QCOMPARE(int(document_->project().functions[7].code), 31);
        QVERIFY(document_->project().functions[7].memory);
    }

    void double_click_chooses_and_closing_changes_nothing() {
        FunctionSelector selector(*document_, 100);
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        when_picker_opens([](FunctionPickerDialog& picker) {
            QTest::mouseDClick(picker.button(138), Qt::LeftButton);
        });
        // The Space key on the selector opens the picker too.
        QTest::keyClick(&selector, Qt::Key_Space);
        QCOMPARE(int(document_->project().functions[100].code), 138);
        QCOMPARE(changed.count(), 1);

        // A click and then closing the window keeps the old code.
        when_picker_opens([](FunctionPickerDialog& picker) {
            QTest::mouseClick(picker.button(31), Qt::LeftButton);
            // Closing the window counts as a cancel: the slot keeps 138 from the earlier double
            // click.
            picker.close();
        });
        selector.choose();
        QCOMPARE(int(document_->project().functions[100].code), 138);

        // Choosing the code the slot already holds is no change.
        when_picker_opens([](FunctionPickerDialog& picker) { picker.ok_button()->click(); });
        selector.choose();
        QCOMPARE(changed.count(), 1);
    }

    // The picker by keyboard: arrows move the choice to the nearest enabled
    // button, Enter takes it, Esc and Cancel leave the slot as it was.
    void picker_by_keyboard() {
        FunctionSelector selector(*document_, 100);
        // pick stores the code and closes the picker, as the code check after choose() shows.
        when_picker_opens([](FunctionPickerDialog& picker) { picker.pick(31); });
        selector.choose();
        QCOMPARE(int(document_->project().functions[100].code), 31);

        int moved_to = -1;
        // Captures moved_to by reference, which works because choose() returns only after the
        // lambda has run. A failing QVERIFY in here returns only from the lambda; moved_to then
        // stays -1 and the check after choose() fails.
        when_picker_opens([&moved_to](FunctionPickerDialog& picker) {
            QWidget* start = picker.focusWidget();
            // The picker opens with the focus on the button of the slot's current code.
            QVERIFY(start == picker.button(31));
            QTest::keyClick(start, Qt::Key_Down);
            QVERIFY(picker.selected_code() && *picker.selected_code() != 31);
            moved_to = *picker.selected_code();
            QVERIFY(picker.focusWidget() == picker.button(moved_to));
            // Both positions are mapped into the dialog's coordinates, since the buttons may sit
            // in different parent widgets.
            QVERIFY(picker.button(moved_to)->mapTo(&picker, QPoint()).y() > picker.button(31)->mapTo(&picker, QPoint()).y());
            QTest::keyClick(picker.focusWidget(), Qt::Key_Return);
        });
        selector.choose();
        QVERIFY(moved_to >= 0);
        QCOMPARE(int(document_->project().functions[100].code), moved_to);

        // Right and back left comes home; Esc keeps the slot's code.
        when_picker_opens([](FunctionPickerDialog& picker) {
            // The picker opens on the code that the previous pick stored.
            const int home = *picker.selected_code();
            QTest::keyClick(picker.focusWidget(), Qt::Key_Right);
            QVERIFY(*picker.selected_code() != home);
            QTest::keyClick(picker.focusWidget(), Qt::Key_Left);
            QCOMPARE(*picker.selected_code(), home);
            QTest::keyClick(picker.focusWidget(), Qt::Key_Up);
            // Up moves the selection, but Escape throws it away, so the slot keeps moved_to.
            QTest::keyClick(picker.focusWidget(), Qt::Key_Escape);
        });
        selector.choose();
        QCOMPARE(int(document_->project().functions[100].code), moved_to);

        when_picker_opens([](FunctionPickerDialog& picker) {
            QTest::keyClick(picker.focusWidget(), Qt::Key_Up);
            // Checks that Cancel is visible, since a user can click only a button they see.
            QVERIFY(picker.cancel_button()->isVisible());
            picker.cancel_button()->click();
        });
        selector.choose();
        QCOMPARE(int(document_->project().functions[100].code), moved_to);
    }

    void disabled_selector_does_not_open() {
        FunctionSelector selector(*document_, 10);
        selector.setEnabled(false);
        bool opened = false;
        when_picker_opens([](FunctionPickerDialog&) {}, &opened);
        QTest::mouseClick(&selector, Qt::LeftButton);
        // Lets the timer poll about ten times; the picker never opens, and cleanup() deletes the
        // timer that is still waiting.
        QTest::qWait(100);
        QVERIFY(!opened);
    }

    void sequence_function_cell_uses_the_picker() {
        FunctionSequenceEditor editor(*document_, german(), quiet_services());
        editor.show();
        QSignalSpy changed(document_.get(), &ProjectDocument::changed);
        bool sequence_buttons_enabled = true;
        // Starts true so the check fails if the picker never opens; inside, the flag is reset and
        // OR-ed over codes 130 to 137, so it stays false only when all eight are disabled.
        when_picker_opens([&sequence_buttons_enabled](FunctionPickerDialog& picker) {
            sequence_buttons_enabled = false;
            for (int code = 130; code <= 137; ++code) sequence_buttons_enabled |= picker.button(code)->isEnabled();
            QTest::mouseDClick(picker.button(56), Qt::LeftButton);
        });
        editor.grid()->enter_cell(2, 1);  // step 1
        QVERIFY(!sequence_buttons_enabled);
        // Step 1 of sequence 1 now holds the code chosen by the double click.
        QCOMPARE(function_sequence(document_->project(), 1).function_code(1), 56);
        QCOMPARE(changed.count(), 1);
        // The picker takes the place of the grid's drop-down list, so no list may be left open.
        QVERIFY(editor.grid()->list_delegate()->open_list() == nullptr);
        // view_row turns model row 2 into the row as the view shows it; the cell is expected to
        // show text 554 of the German table.
        const QModelIndex cell = editor.grid()->model()->index(SequenceGridModel::view_row(2), 1);
        QCOMPARE(cell.data().toString(), QString::fromStdString(german()[554]));
    }

private:
    // Recreated by init() before every test.
    std::unique_ptr<ProjectDocument> document_;
};

QTEST_MAIN(PickerDialogTest)
#include "picker_dialog_test.moc"
