// The sound pages with real widgets: the slot table and its labels, filling a
// slot through the open button with real WAV files (and the start / loop /
// stop companions), the volume box and its refusal, the output boxes, delete,
// the memory figure, the information label and play without an audio device.
#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/sounds/audio_import.h"
#include "gui/card/memory_display.h"
#include "gui/shell_frames.h"
#include "gui/sounds/sound_file_dialog.h"
#include "gui/sounds/sound_player.h"
#include "gui/sounds/sound_slot_table.h"
#include "gui/widgets/control_strip.h"
#include "gui/widgets/kept_picture_style.h"
#include "gui/widgets/tab_strip.h"
#include "sound_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// Builds a TextLookup over the cached German table, for functions that take a lookup instead of
// the table.
TextLookup german_lookup() { return text_lookup(german()); }

}  // namespace

class SoundPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test; the German locale makes lengths and percentages read with a comma, as
    // in "0:10,000" and "0,09 %".
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void every_slot_but_the_unused_ones_is_on_exactly_one_page() {
        // The row counts sum to 155, which is slots 1 to 163 less the 8 unused slots checked
        // below.
        const int rows[5] = {60, 6, 51, 8, 30};
        // Each maximum is the row count minus 22 where that is positive. So 22 rows show at once,
        // and the pages of 6 and 8 rows do not scroll.
        const int maxima[5] = {38, 0, 29, 0, 8};
        QSet<int> seen;
        for (int page = 1; page <= 5; ++page) {
            QCOMPARE(static_cast<int>(sound_page_slots(page).size()), rows[page - 1]);
            QCOMPARE(sound_page_scroll_maximum(page), maxima[page - 1]);
            for (int slot : sound_page_slots(page)) {
                // A slot found on two pages, or twice on one page, fails here and names the slot.
                QVERIFY2(!seen.contains(slot), qPrintable(QString::number(slot)));
                seen.insert(slot);
            }
        }
        for (int slot = 1; slot <= 163; ++slot) {
            // Slots 9, 16 to 19 and 47 to 49 belong to no page; every other slot up to 163 must
            // have been seen.
            const bool unused = slot == 9 || (slot >= 16 && slot <= 19) || (slot >= 47 && slot <= 49);
            QCOMPARE(seen.contains(slot), !unused);
        }
    }

    void row_labels_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("label");
        QTest::newRow("cold start") << 1 << QStringLiteral("Anlassgeräusch Kaltstart:");
        QTest::newRow("stage") << 21 << QStringLiteral("FG1 normal:");
        QTest::newRow("stage 5 accelerating") << 34 << QStringLiteral("FG5 beschleunigen:");
        QTest::newRow("shift down") << 38 << QStringLiteral("Gangwechsel FG1 <-- FG2:");
        // This label is compared with the table entry itself rather than a written-out string.
        QTest::newRow("direction change") << 45 << de(621);
        QTest::newRow("reverse pull-away") << 65 << QStringLiteral("Anfahrgeräusch rückwärts:");
        QTest::newRow("reverse stage") << 51 << QStringLiteral("FG1 normal rückwärts:");
        QTest::newRow("reverse shift") << 74 << QStringLiteral("Gangwechsel FG4 <-- FG5 rückwärts:");
        QTest::newRow("driving sound 2") << 10 << QStringLiteral("Anlassgeräusch 2:");
        QTest::newRow("loop") << 101 << QStringLiteral("Zusatzsound 1 Schleife:");
        QTest::newRow("second stop") << 105 << QStringLiteral("Zusatzsound 2 Stopp:");
        QTest::newRow("additional 7") << 110 << QStringLiteral("Zusatzsound 7:");
        QTest::newRow("servo 1") << 80 << QStringLiteral("Servo 1 aus Grundstellung:");
        QTest::newRow("servo 3") << 77 << QStringLiteral("Servo 3 in Grundstellung:");
        QTest::newRow("ir servo") << 86 << QStringLiteral("FN-OP-48-6 Servo 2 aus Grundstellung:");
        QTest::newRow("twb3") << 99 << QStringLiteral("TWB-3 Motorausgang:");
        QTest::newRow("random") << 95 << QStringLiteral("Zufallssound 6:");
        QTest::newRow("title") << 140 << QStringLiteral("Titel 7:");
    }
    void row_labels() {
        QFETCH(int, slot);
        QFETCH(QString, label);
        QCOMPARE(qs(sound_row_label(slot, german_lookup())), label);
    }

    void pages_show_their_rows_and_scroll() {
        SoundWindow w;
        // When the window opens, row 0 of page 1 shows slot 1.
        QCOMPARE(w.panel().row(0).texts->text(SoundPanel::row_caption), QStringLiteral("Anlassgeräusch Kaltstart:"));
        QVERIFY(!w.panel().scroll_bar()->isHidden());
        // 60 rows with 22 visible give a maximum of 38.
        QCOMPARE(w.panel().scroll_bar()->maximum(), 38);
        w.panel().set_scroll_position(38);
        // At the last position, row 21, the last of the 22 rows, shows the last slot of page 1.
        QCOMPARE(w.panel().row_slot(21), 74);

        w.window->main_tabs()->setCurrentIndex(1);  // driving sound 2: six rows, no scroll bar
        QVERIFY(w.panel().scroll_bar()->isHidden());
        QCOMPARE(w.panel().row_slot(0), 10);
        // Rows past the end of a page's slots show slot 0 and hide their widgets.
        QCOMPARE(w.panel().row_slot(6), 0);
        QVERIFY(w.panel().row(6).file->isHidden());

        // Mode options only where the slot has them.
        const int loop = w.show_slot(3, 101);
        // Mode options are made only when a row first shows a slot that has them, so for the loop
        // slot this pointer may be null.
        const QRadioButton* loop_option = w.panel().row(loop).modes[0];
        QVERIFY(loop_option == nullptr || loop_option->isHidden());
        const int additional = w.show_slot(3, 106);
        // Slot 106 has mode options, and its row shows them.
        QVERIFY(!w.panel().row(additional).modes[0]->isHidden());
    }

    void open_button_fills_the_slot_and_measures_it() {
        SoundWindow w;
        // 10 seconds of 16-bit stereo at 44100 Hz.
        const QString file = w.write_wav(QStringLiteral("horn.wav"), 2, 44100, 16, 1764000);
        w.sounds->set_file_chooser([file](int) { return file; });
        const int row = w.show_slot(3, 108);
        // Nothing has changed before the click, so the flags checked afterwards were set by the
        // open alone.
        QVERIFY(!w.panel().sounds_changed());

        click_row_button(w.panel(), row, SoundPanel::row_open);

        const SoundSlot& slot = w.project().sound(108);
        QCOMPARE(qs(slot.file), file);
        // 1764000 bytes of 16-bit stereo are 441000 frames, which is ten seconds at 44100 Hz and
        // is shown as 0:10,000.
        QCOMPARE(slot.samples, 441000u);
        QCOMPARE(w.panel().row(row).texts->text(SoundPanel::row_length), QStringLiteral("0:10,000"));
        QCOMPARE(w.panel().row(row).file->text(), file);  // not in the project's folder: the full path
        QVERIFY(w.panel().sounds_changed());
        QVERIFY(w.window->project_changed);

        // 882000 bytes on a card of 1 GB.
        w.window->card_frame()->size_list()->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's
        // choice would send it.
        Q_EMIT w.window->card_frame()->size_list()->activated(0);
        // 882000 bytes on a 1 GB card are 0.0882 %, shown with two decimals as 0,09 %.
        QCOMPARE(w.window->card_frame()->memory_label()->text(), QStringLiteral("0,09 %"));
        QCOMPARE(w.window->card_frame()->title(), de(333) + QStringLiteral(" (1,0 GB)"));
        // Once a size is chosen, the list hides and the frame's title carries the size.
        QVERIFY(w.window->card_frame()->size_list()->isHidden());
    }

    void a_start_part_fills_its_loop_and_stop() {
        SoundWindow w;
        // Three files share one stem with the _start, _schleife and _stop endings. Each is one
        // second: 22050 bytes of 8-bit mono at 22050 Hz.
        const QString start = w.write_wav(QStringLiteral("motor_start.wav"), 1, 22050, 8, 22050);
        const QString loop = w.write_wav(QStringLiteral("motor_schleife.wav"), 1, 22050, 8, 22050);
        const QString stop = w.write_wav(QStringLiteral("motor_stop.wav"), 1, 22050, 8, 22050);
        w.sounds->set_file_chooser([start](int) { return start; });
        // Opening the start file for slot 100 also fills slots 101 and 102 with its companions.
        click_row_button(w.panel(), w.show_slot(3, 100), SoundPanel::row_open);
        QCOMPARE(qs(w.project().sound(101).file), loop);
        QCOMPARE(qs(w.project().sound(102).file), stop);
        // The one-second file counts 44100 samples, twice its 22050 frames.
        QCOMPARE(w.project().sound(102).samples, 44100u);

        // The loop part names the other two the same way; without a stop file only the start is filled.
        QFile::remove(stop);
        const QString other_loop = w.write_wav(QStringLiteral("pump_schleife.wav"), 1, 22050, 8, 22050);
        const QString other_start = w.write_wav(QStringLiteral("pump_start.wav"), 1, 22050, 8, 22050);
        w.sounds->set_file_chooser([other_loop](int) { return other_loop; });
        // Opening the loop part in slot 104 fills start slot 103. No pump_stop.wav exists, so stop
        // slot 105 stays empty.
        click_row_button(w.panel(), w.show_slot(3, 104), SoundPanel::row_open);
        QCOMPARE(qs(w.project().sound(103).file), other_start);
        QCOMPARE(qs(w.project().sound(105).file), QString());
    }

    void a_typed_name_stays_with_its_slot_when_the_page_scrolls() {
        SoundWindow w;
        const QString file = w.write_wav(QStringLiteral("typed.wav"), 1, 22050, 8, 22050);
        // Brings slot 100 into view; set_scroll_position(3) below then moves every row on by three
        // slots.
        const int row = w.show_slot(3, 100);
        QLineEdit* box = w.panel().row(row).file;
        // The box only takes the focus, and so the typed keys, while the window is active.
        QApplication::setActiveWindow(w.window.get());
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, file);
        // Scrolling commits the typed name to slot 100 before the row is refilled with slot 103.
        w.panel().set_scroll_position(3);
        QCOMPARE(qs(w.project().sound(100).file), file);
        QCOMPARE(w.project().sound(100).samples, 44100u);
        QCOMPARE(w.panel().row_slot(row), 103);
        // The row now shows slot 103, and its box is empty instead of still holding the typed
        // text.
        QCOMPARE(w.panel().row(row).file->text(), QString());
        QCOMPARE(qs(w.project().sound(103).file), QString());

        // A bare name lies in the project's folder.
        w.window->settings.project_file = ss(w.sound_file(QStringLiteral("truck.zor")));
        QLineEdit* other = w.panel().row(row).file;
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QTest::keyClicks(other, QStringLiteral("typed.wav"));
        QTest::keyClick(other, Qt::Key_Return);
        QCOMPARE(qs(w.project().sound(103).file), file);
        other->clearFocus();
        // After the focus leaves and the panel refreshes, a file in the project's folder shows by
        // its bare name. A file elsewhere shows its full path.
        w.panel().refresh();
        QCOMPARE(other->text(), QStringLiteral("typed.wav"));
    }

    void volume_box_takes_10_to_300_and_refuses_the_rest() {
        SoundWindow w;
        QLineEdit* volume = w.panel().row(0).volume;
        volume->setFocus();
        // selectAll lets the typed digits replace the box's content instead of being added to it.
        volume->selectAll();
        QTest::keyClicks(volume, QStringLiteral("150"));
        QTest::keyClick(volume, Qt::Key_Return);
        QCOMPARE(w.project().sound(1).volume, 150);
        QVERIFY(w.window->project_changed);
        QVERIFY(w.panel().sounds_changed());

        volume->selectAll();
        // 5 is below the range, so the volume keeps 150 and one message names the range.
        QTest::keyClicks(volume, QStringLiteral("5"));
        QTest::keyClick(volume, Qt::Key_Return);
        QCOMPARE(w.project().sound(1).volume, 150);
        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(w.dialogs->shown[0].contains(QStringLiteral("10 - 300")));
        QCOMPARE(volume->text(), QStringLiteral("5"));  // the wrong text stays to be mended
    }

    void boxes_set_the_slots_outputs_and_sequences() {
        SoundWindow w;
        const int row = w.show_slot(3, 110);
        // The strip holds the row's sixteen output boxes; box i sets bit i of the slot's outputs.
        ControlStrip* boxes = w.panel().row(row).boxes;
        QTest::mouseClick(boxes, Qt::LeftButton, {}, boxes->box_rect(2).center());
        QTest::mouseClick(boxes, Qt::LeftButton, {}, boxes->box_rect(14).center());
        // Boxes 2 and 14 give bits 2 and 14, which is 0x4004.
        QCOMPARE(w.project().sound(110).outputs, static_cast<std::uint16_t>((1u << 2) | (1u << 14)));
        // A second click on box 2 clears its bit again.
        QTest::mouseClick(boxes, Qt::LeftButton, {}, boxes->box_rect(2).center());
        QCOMPARE(w.project().sound(110).outputs, static_cast<std::uint16_t>(1u << 14));
        // Between two boxes a click changes nothing.
        QTest::mouseClick(boxes, Qt::LeftButton, {}, QPoint(boxes->box_rect(3).right() + 2, boxes->box_rect(3).center().y()));
        QCOMPARE(w.project().sound(110).outputs, static_cast<std::uint16_t>(1u << 14));
        // The fourth mode option sets mode 3.
        w.panel().row(row).modes[3]->click();
        QCOMPARE(w.project().sound(110).mode, 3);
        QVERIFY(w.window->project_changed);

        // A named output is named in the box's hint and the column heading.
        w.project().output(3).name = "Horn";
        // edited() signals the change, so the hint and the heading take up the new name.
        w.window->document().edited();
        // Pointing off the cells leaves the label empty, so the hint below comes from pointing at
        // box 2.
        point_at_cell(boxes, -1);
        QCOMPARE(w.panel().info_label()->text(), QString());  // off the boxes
        point_at_cell(boxes, 2);
        // Box 2 stands for output 3. The hint joins the output's number and name with the row's
        // caption, minus its colon, between German text pieces.
        const QString hint = de(191) + de(51) + QStringLiteral(" 3 (Horn)") + de(192) + QStringLiteral("Zusatzsound 7") + de(193);
        QCOMPARE(w.panel().info_label()->text(), hint);
        // The heading for output 3 is found by its object name.
        auto* heading = w.panel().findChild<QLabel*>(QStringLiteral("lab_ausgang_3"));
        QVERIFY(heading != nullptr);
        QCOMPARE(heading->toolTip(), de(51) + QStringLiteral(" 3 (Horn)"));
        // Each box stands under its heading.
        const QRect under = heading->geometry();
        // Box 2's rect is mapped into the heading's parent so that both centres use one coordinate
        // system.
        const QRect box(boxes->mapTo(heading->parentWidget(), boxes->box_rect(2).topLeft()), boxes->box_rect(2).size());
        // Centres within one pixel count as aligned.
        QVERIFY2(qAbs(box.center().x() - under.center().x()) <= 1, qPrintable(QStringLiteral("%1 %2").arg(box.center().x()).arg(under.center().x())));

        // A screen reader sees sixteen check boxes, each named by the first line of its hint.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(boxes);
        QVERIFY(face != nullptr);
        QCOMPARE(face->childCount(), 16);
        QAccessibleInterface* third = face->child(2);
        QVERIFY(third != nullptr);
        QCOMPARE(third->role(), QAccessible::CheckBox);
        // The accessible name is the hint's first line, trimmed; the description is the whole
        // hint.
        QCOMPARE(third->text(QAccessible::Name), hint.section(QLatin1Char('\n'), 0, 0).trimmed());
        QCOMPARE(third->text(QAccessible::Description), hint);
        QCOMPARE(third->parent(), face);
        QCOMPARE(face->indexOfChild(third), 2);
        QVERIFY(!third->state().checked);
        // Hit-testing the child's centre must give back the same child.
        QCOMPARE(face->childAt(third->rect().center().x(), third->rect().center().y()), third);
        // Its toggle action works the box.
        QAccessibleActionInterface* actions = third->actionInterface();
        QVERIFY(actions != nullptr);
        // Toggling through the accessibility action sets bit 2 again, beside bit 14.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(third->state().checked);
        QCOMPARE(w.project().sound(110).outputs, static_cast<std::uint16_t>((1u << 2) | (1u << 14)));
    }

    // A row's mode options, made when the row first shows a slot that has them,
    // come between its volume and its boxes for Tab, as if made in between.
    void tab_goes_through_the_mode_options() {
        SoundWindow w;
        // The window is shown and exposed so that Tab actually moves the focus between its
        // widgets.
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        // Showing slot 106 is what creates this row's mode options.
        const int r = w.show_slot(3, 106);
        const SoundPanel::Row& row = w.panel().row(r);
        const auto on_option = [&] {
            // True while the focus is on one of the row's mode options.
            return std::find(row.modes.begin(), row.modes.end(), QApplication::focusWidget()) != row.modes.end();
        };
        row.volume->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(row.volume, Qt::Key_Tab);
        QVERIFY(on_option());
        // Tabs through at most four options; after that the focus must be on the boxes.
        for (int i = 0; i < 4 && on_option(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(row.boxes));
        // Backtab from the boxes goes back into the options.
        QTest::keyClick(row.boxes, Qt::Key_Backtab);
        QVERIFY(on_option());
    }

    // The keyboard works the boxes and buttons as controls of their own: Tab
    // comes in at the first and goes from one to the next, Shift+Tab comes in at
    // the last, Space works the one with the focus, the arrows go on as Tab does.
    void keyboard_goes_from_box_to_box() {
        SoundWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        // The slot shown by row 4 is kept so its outputs can be read after the key presses.
        const int slot = w.panel().row_slot(4);
        ControlStrip* boxes = w.panel().row(4).boxes;
        QLineEdit* volume = w.panel().row(4).volume;
        volume->setFocus(Qt::OtherFocusReason);
        // Tab from the volume enters the strip at its first box.
        QTest::keyClick(volume, Qt::Key_Tab);
        QVERIFY(boxes->hasFocus());
        QCOMPARE(boxes->current_box(), 0);
        // Space sets bit 0. Right then moves to box 1, and Tab moves on to box 2.
        QTest::keyClick(boxes, Qt::Key_Space);
        QTest::keyClick(boxes, Qt::Key_Right);
        QTest::keyClick(boxes, Qt::Key_Tab);
        QCOMPARE(boxes->current_box(), 2);
        QTest::keyClick(boxes, Qt::Key_Space);
        // Bits 0 and 2 are set, which is 0b101.
        QCOMPARE(w.project().sound(slot).outputs, static_cast<std::uint16_t>(0b101));
        // Left goes back one box, as Shift+Tab does.
        QTest::keyClick(boxes, Qt::Key_Left);
        QCOMPARE(boxes->current_box(), 1);
        // Fourteen Tabs go from box 1 to box 15, the last box.
        for (int box = 1; box < 15; ++box) QTest::keyClick(boxes, Qt::Key_Tab);
        QCOMPARE(boxes->current_box(), 15);
        // Tab past the last box leaves the strip for the next row's file box.
        QTest::keyClick(boxes, Qt::Key_Tab);
        QVERIFY(!boxes->hasFocus());
        QCOMPARE(QApplication::focusWidget(), w.panel().row(5).file);
        // Backtab comes back in at the last box, not the first.
        QTest::keyClick(w.panel().row(5).file, Qt::Key_Backtab);
        QVERIFY(boxes->hasFocus());
        QCOMPARE(boxes->current_box(), 15);
        QTest::keyClick(boxes, Qt::Key_Space);
        // Bit 15 is added to bits 0 and 2.
        QCOMPARE(w.project().sound(slot).outputs, static_cast<std::uint16_t>(0b1000000000000101));
        QVERIFY(w.window->project_changed);

        // The open, delete and play buttons likewise, between the file name and the volume.
        w.project().sound(slot).file = "motor.wav";
        w.panel().refresh();
        ControlStrip* buttons = w.panel().row(4).buttons;
        QLineEdit* file = w.panel().row(4).file;
        file->setFocus(Qt::OtherFocusReason);
        // Tab from the file box enters the buttons at the open button.
        QTest::keyClick(file, Qt::Key_Tab);
        QVERIFY(buttons->hasFocus());
        QCOMPARE(buttons->current_box(), static_cast<int>(SoundPanel::row_open));
        QTest::keyClick(buttons, Qt::Key_Right);
        QCOMPARE(buttons->current_box(), static_cast<int>(SoundPanel::row_delete));
        // Space on the delete button empties the slot.
        QTest::keyClick(buttons, Qt::Key_Space);
        QCOMPARE(qs(w.project().sound(slot).file), QString());
        QTest::keyClick(buttons, Qt::Key_Tab);
        // From delete, one Tab reaches the play button and the next Tab leaves for the row's
        // volume box.
        QTest::keyClick(buttons, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), volume);

        // A screen reader sees three buttons named by their hints, and presses them.
        w.project().sound(slot).file = "motor.wav";
        w.panel().refresh();
        // The delete button's accessible child is looked up by its index.
        QAccessibleInterface* remove = QAccessible::queryAccessibleInterface(buttons)->child(SoundPanel::row_delete);
        QVERIFY(remove != nullptr);
        QCOMPARE(remove->role(), QAccessible::Button);
        QCOMPARE(remove->text(QAccessible::Name), w.panel().button_hint(4, SoundPanel::row_delete));
        QVERIFY(!remove->text(QAccessible::Name).isEmpty());
        // Pressing through the accessibility action deletes the file, as a click would.
        remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(qs(w.project().sound(slot).file), QString());
    }

    // Each cell looks as a plain check box or push button in the same state.
    void cells_look_like_their_controls_data() {
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("held");
        QTest::newRow("box unchecked") << false << false << true << false << false;
        QTest::newRow("box checked") << false << true << true << false << false;
        QTest::newRow("box checked, disabled") << false << true << false << false << false;
        QTest::newRow("box unchecked, focused") << false << false << true << true << false;
        QTest::newRow("box checked, focused") << false << true << true << true << false;
        QTest::newRow("box held down by Space") << false << false << true << true << true;
        QTest::newRow("button") << true << false << true << false << false;
        QTest::newRow("button, disabled") << true << false << false << false << false;
        QTest::newRow("button, focused") << true << false << true << true << false;
        QTest::newRow("button held down by Space") << true << false << true << true << true;
    }
    void cells_look_like_their_controls() {
        QFETCH(bool, buttons);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QFETCH(bool, focused);
        QFETCH(bool, held);
        QWidget window;
        // The plain control and the strip share one window and grid, so both get the same style,
        // palette and active state.
        auto* grid = new QGridLayout(&window);
        const QIcon icon = window.style()->standardIcon(QStyle::SP_MediaPlay);
        const QSize size(22, 19);
        QAbstractButton* plain = nullptr;
        ControlStrip* strip = nullptr;
        if (buttons) {
            auto* button = new QPushButton(&window);
            button->setIcon(icon);
            button->setFixedSize(size);
            button->setFocusPolicy(Qt::TabFocus);
            plain = button;
            // The strip has two cells. The second, box_rect(1), is the one compared; the first
            // lets Tab move onto it.
            strip = new ControlStrip({icon, icon}, size, grid, 0, 1, &window);
            // Reserves the strip's columns so each cell is the plain button's size.
            ControlStrip::reserve_columns(grid, 1, 1, 2, size);
            grid->addWidget(plain, 0, 0);
        } else {
            plain = new QCheckBox(&window);
            // A check-box strip of two cells, with columns reserved the same way; the plain box is
            // centred in its cell like a cell's box.
            strip = new ControlStrip(2, grid, 0, 1, &window);
            ControlStrip::reserve_columns(grid, 1, 1, 2);
            grid->addWidget(plain, 0, 0, Qt::AlignCenter);
        }
        grid->addWidget(strip, 0, 1, 1, 2);
        auto* other = new QLineEdit(&window);  // holds the focus while neither has it
        grid->addWidget(other, 2, 0, 1, 3);
        window.show();
        window.activateWindow();
        // The test waits for the window to become active, since focus drawing depends on it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::TabFocusReason);
        window.setAttribute(Qt::WA_KeyboardFocusChange);  // focus shown, as after a Tab
        // Drawn once as it starts, so that a kept picture of another look exists.
        const QImage before = strip->grab(strip->box_rect(1)).toImage();
        if (!buttons) {
            plain->setChecked(checked);
            // 0b10 checks only the second cell, the one compared.
            strip->set_bits(checked ? 0b10 : 0);
        }
        plain->setEnabled(enabled);
        // The strip gets the same enabled state as the plain control.
        strip->setEnabled(enabled);
        const auto picture = [&](QWidget* widget, const QRect& area) {
            if (focused) {
                // Focus enters the strip at its first cell; the Tab then moves it to the second
                // cell.
                widget->setFocus(Qt::TabFocusReason);
                if (widget == strip) QTest::keyClick(strip, Qt::Key_Tab);  // on to the second cell
            }
            // Space held down draws the pressed look; the key is released only after the picture
            // is grabbed.
            if (held) QTest::keyPress(widget, Qt::Key_Space);
            // Lets the repaints from the focus and key changes happen before grabbing.
            QCoreApplication::processEvents();
            const QImage image = widget->grab(area).toImage();
            if (held) QTest::keyRelease(widget, Qt::Key_Space);
            return image;
        };
        const QImage expected = picture(plain, plain->rect());
        // The sizes must be equal for the two pictures to match pixel for pixel.
        QCOMPARE(strip->box_rect(1).size(), plain->size());
        const QImage drawn = picture(strip, strip->box_rect(1));
        QCOMPARE(drawn, expected);
        // Any look other than the starting one must change the picture, so a kept picture of the
        // starting look would fail.
        if (checked || !enabled || focused) QVERIFY(drawn != before);
    }

    // The program's style draws a field's frame from a kept picture: each look
    // as Fusion draws it (within one level of 255, where the picture's edge is
    // blended), one after the other, so that a picture of another look is kept
    // already and a look kept for the wrong state would show.
    void field_frames_look_as_fusion_draws_them() {
        KeptPictureStyle kept;
        // Fusion draws the reference field. The unique_ptr owns the style, since setStyle does not
        // pass ownership to the widget.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QWidget window;
        // Focus frames are drawn as they are after a Tab.
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        auto* layout = new QVBoxLayout(&window);
        auto* drawn = new QLineEdit(QStringLiteral("motor.wav"), &window);
        auto* plain = new QLineEdit(QStringLiteral("motor.wav"), &window);
        auto* other = new QLineEdit(&window);  // takes the focus away
        drawn->setStyle(&kept);
        plain->setStyle(fusion.get());
        for (QLineEdit* edit : {drawn, plain, other}) layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->setFocus(Qt::TabFocusReason);
        // Each colour channel may differ by one level, where blended edges round differently.
        const auto same_within_a_level = [](const QImage& a, const QImage& b) {
            if (a.size() != b.size()) return false;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    if (qAbs(qRed(p) - qRed(q)) > 1 || qAbs(qGreen(p) - qGreen(q)) > 1 || qAbs(qBlue(p) - qBlue(q)) > 1)
                        return false;
                }
            return true;
        };
        // The looks apply in order and each change stays in effect for the next; "wider"
        // re-enables the field before widening it.
        const std::pair<const char*, std::function<void(QLineEdit*)>> looks[] = {
            {"plain", [](QLineEdit*) {}},
            {"focused", [](QLineEdit* edit) { edit->setFocus(Qt::TabFocusReason); }},
            {"plain again", [other](QLineEdit*) { other->setFocus(Qt::TabFocusReason); }},
            {"disabled", [](QLineEdit* edit) { edit->setEnabled(false); }},
            {"wider", [](QLineEdit* edit) { edit->setEnabled(true); edit->setFixedWidth(220); }},
        };
        QImage first;
        for (const auto& [name, change] : looks) {
            QImage pictures[2];
            for (QLineEdit* edit : {drawn, plain}) {
                // Each look is applied to the kept-picture field and then to the Fusion field, and
                // each is grabbed after its repaint.
                change(edit);
                QCoreApplication::processEvents();
                // pictures[0] is the kept-picture field and pictures[1] the Fusion field; RGB32
                // leaves alpha out of the comparison.
                pictures[edit == plain] = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
            }
            QVERIFY2(same_within_a_level(pictures[0], pictures[1]), name);
            if (first.isNull()) first = pictures[0];
            else if (QByteArray(name) != "plain again") QVERIFY2(pictures[0] != first, name);
        }
    }

    void delete_button_empties_the_slot() {
        SoundWindow w;
        // 88200 bytes of 16-bit mono are one second at 44100 Hz.
        const QString file = w.write_wav(QStringLiteral("a.wav"), 1, 44100, 16, 88200);
        w.sounds->set_file_chooser([file](int) { return file; });
        click_row_button(w.panel(), 3, SoundPanel::row_open);
        const int slot = w.panel().row_slot(3);
        // A non-default volume is set directly, so the test can see delete reset it to 100.
        w.project().sound(slot).volume = 220;
        click_row_button(w.panel(), 3, SoundPanel::row_delete);
        QCOMPARE(qs(w.project().sound(slot).file), QString());
        QCOMPARE(w.project().sound(slot).volume, 100);
        // The length falls back to zero, and the memory figure falls back to 0,00 %.
        QCOMPARE(w.panel().row(3).texts->text(SoundPanel::row_length), QStringLiteral("0:00,000"));
        QCOMPARE(w.panel().row(3).file->text(), QString());
        QCOMPARE(w.window->card_frame()->memory_label()->text(), QStringLiteral("0,00 %"));
    }

    void a_refused_file_is_reported_and_the_slot_stays_empty() {
        SoundWindow w;
        const QString file = w.write_wav(QStringLiteral("hifi.wav"), 2, 48000, 16, 1000);
        w.sounds->set_file_chooser([file](int) { return file; });
        click_row_button(w.panel(), 0, SoundPanel::row_open);
        QCOMPARE(qs(w.project().sound(1).file), QString());
        // Where the file can be imported, the refusal offers it; declined, the slot stays empty.
        const QStringList& told = orbelle::audio_libraries_available() ? w.dialogs->asked : w.dialogs->shown;
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].contains(file));
        QVERIFY(told[0].contains(QStringLiteral("48000")));
    }

    void information_label_tells_what_starts_the_sound() {
        SoundWindow w;
        w.project().functions[0].code = 6;  // switch input 1 plays additional sound 6 (slot 109)
        const int row = w.show_slot(3, 109);
        // Pointing at the caption shows the slot's caption, text 180, and the switch input that
        // starts the sound.
        point_at_cell(w.panel().row(row).texts, SoundPanel::row_caption);
        const QString shown = w.panel().info_label()->text();
        QCOMPARE(shown, QStringLiteral("Zusatzsound 6") + de(180) + QStringLiteral("\n\n") + de(1150) +
                            QStringLiteral(" 1"));
        // The play button's hint names the sound.
        point_at_cell(w.panel().row(row).buttons, SoundPanel::row_play);
        QCOMPARE(w.panel().info_label()->text(), de(186) + QStringLiteral("Zusatzsound 6") + de(187));
        // The length cell has no hint, so the label empties.
        point_at_cell(w.panel().row(row).texts, SoundPanel::row_length);
        QCOMPARE(w.panel().info_label()->text(), QString());
    }

    void playing_without_an_audio_device_says_so_once() {
        SoundWindow w;
        // The test only makes sense where no audio output exists.
        if (w.sounds->player().has_audio_output()) QSKIP("this machine has an audio output");
        const QString file = w.write_wav(QStringLiteral("a.wav"), 1, 44100, 16, 88200);
        w.sounds->set_file_chooser([file](int) { return file; });
        click_row_button(w.panel(), 0, SoundPanel::row_open);
        click_row_button(w.panel(), 0, SoundPanel::row_play);
        QCOMPARE(w.window->status_label()->text(), de(1170));
        // The status is cleared and play is pressed again, to show the notice does not come back.
        w.window->set_status({});
        click_row_button(w.panel(), 0, SoundPanel::row_play);
        QCOMPARE(w.window->status_label()->text(), QString());
        // Neither press of play shows a message box.
        QVERIFY(w.dialogs->shown.isEmpty());
    }

    void the_file_dialog_offers_the_preview_box_and_plays_a_clicked_file() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("horn.wav"));
        // 100 bytes of 16-bit mono behind a complete header.
        write_file(path, wav_bytes(1, 44100, 16, 100));
        SoundFileRequest request{QStringLiteral("Sounddatei öffnen (Horn)"), dir.path(), QStringLiteral("WAV (*.wav)"),
                                 de(543), true};
        QStringList played;
        bool stopped = false;
        bool box_found = false;
        // choose_sound_file runs the dialog's own event loop; this lambda runs from that loop once
        // the dialog is shown.
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(top); d != nullptr && d->isVisible()) dialog = d;
            if (dialog == nullptr) return;
            auto* preview = dialog->findChild<QCheckBox*>(QStringLiteral("chk_preview"));
            box_found = preview != nullptr && preview->isChecked() && preview->text() == de(543);
            // With the preview box checked, selecting the file plays it once.
            Q_EMIT dialog->currentChanged(path);  // a click on the file
            if (preview != nullptr) preview->setChecked(false);
            // With the box cleared, the same selection plays nothing, so played holds a single
            // path.
            Q_EMIT dialog->currentChanged(path);  // no preview any more
            dialog->selectFile(path);
            // accept is invoked through the meta-object, closing the dialog with the selected
            // file.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const SoundFileChoice choice = choose_sound_file(
            nullptr, request, [&](const QString& p) { played << p; }, [&] { stopped = true; });
        QVERIFY(box_found);
        QCOMPARE(played, QStringList{path});
        QCOMPARE(choice.path, path);
        // The choice carries the preview box's final state, which was cleared above.
        QVERIFY(!choice.preview);
        // The stop callback must have run by the time choose_sound_file returns.
        QVERIFY(stopped);
    }

    void captions_follow_the_language() {
        SoundWindow w;
        // An English table is copied next to the settings, as the fixture does with the German
        // one.
        QFile::remove(w.shell.file(QStringLiteral("English.lang")));
        QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/English.lang"), w.shell.file(QStringLiteral("English.lang")));
        w.window->settings.language = "English";
        // Reloading the language relabels the rows already made.
        w.window->load_language();
        QCOMPARE(w.panel().row(0).texts->text(SoundPanel::row_caption), QStringLiteral("Start-up sound (cold start):"));
        const int row = w.show_slot(3, 101);
        QCOMPARE(w.panel().row(row).texts->text(SoundPanel::row_caption), QStringLiteral("Additional sound 1 loop:"));
        // A screen reader reads the caption and the length as texts of their own.
        QAccessibleInterface* texts = QAccessible::queryAccessibleInterface(w.panel().row(row).texts);
        QCOMPARE(texts->childCount(), 2);
        QCOMPARE(texts->child(SoundPanel::row_caption)->role(), QAccessible::StaticText);
        QCOMPARE(texts->child(SoundPanel::row_caption)->text(QAccessible::Name), QStringLiteral("Additional sound 1 loop:"));
        // Lengths follow the language: English shows a decimal point even with the German locale
        // set in init.
        QCOMPARE(texts->child(SoundPanel::row_length)->text(QAccessible::Name), QStringLiteral("0:00.000"));
        point_at_cell(w.panel().row(row).buttons, SoundPanel::row_delete);
        QCOMPARE(w.panel().info_label()->text(), QStringLiteral("Remove the sound file of 'Additional sound 1 loop'"));

        // Every caption fits its column; a longer one ("Gear change Stage 4 <-- Stage 5 reverse:")
        // is shortened and its hover hint holds it whole.
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.window->main_tabs()->setCurrentIndex(0);
        int shortened = 0;
        // Visits every scroll position of page 1, so every caption is laid out once.
        for (int position = 0; position <= w.panel().scroll_bar()->maximum(); ++position) {
            w.panel().set_scroll_position(position);
            for (int r = 0; r < sound_rows_visible; ++r) {
                ControlStrip* texts = w.panel().row(r).texts;
                const QString caption = texts->text(SoundPanel::row_caption);
                if (texts->isHidden() || caption.isEmpty()) continue;
                // The caption's width in the strip's font must fit inside its cell.
                QVERIFY2(texts->fontMetrics().horizontalAdvance(caption) <= texts->box_rect(SoundPanel::row_caption).width(),
                         qPrintable(caption));
                // A caption that differs from its tooltip has been shortened and must contain the
                // ellipsis character.
                if (caption != texts->tool_tip(SoundPanel::row_caption)) {
                    ++shortened;
                    QVERIFY(caption.contains(QChar(0x2026)));
                }
            }
        }
        // At least one caption on page 1 is too long for its column.
        QVERIFY(shortened > 0);
    }

    void memory_use_counts_the_backup_twice() {
        // 1e9 bytes on a 2e9 card are 50 %; counting the backup doubles the space to 100 %.
        QCOMPARE(memory_use(1000000000, false, 2e9, ',').percent_text, QStringLiteral("50,00 %"));
        QCOMPARE(memory_use(1000000000, true, 2e9, ',').percent_text, QStringLiteral("100,00 %"));
        QCOMPARE(memory_use(1000000000, true, 2e9, ',').ratio, 1.0);
        // The ratio is not capped at 1, so 3e9 bytes on 2e9 give 1.5. The last argument sets the
        // decimal sign of the text.
        QCOMPARE(memory_use(3000000000, false, 2e9, '.').ratio, 1.5);
    }
};

QTEST_MAIN(SoundPagesTest)
#include "sound_pages_test.moc"
