// The cable commands in the window against the emulator: the transfer on its
// worker with the commands locked and everything restored, the port list, the
// remote-function window and the DuverIRO test window.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>

#include "../core/cable_test_support.h"
#include "../core/temp_dir.h"
#include "gui/cable/bus_test_window.h"
#include "gui/cable/cable_commands.h"
#include "core/ini/ini_file.h"
#include "gui/cable/remote_function_button.h"
#include "gui/cable/remote_function_window.h"
#include "gui/qt_text.h"
#include "gui/widgets/function_picker_dialog.h"
#include "gui/shell_frames.h"
#include "shell_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

// The delivered language files, so the window says what a user reads.
void use_delivered_texts(const ShellFolder& folder) {
    // Each run copies both language files over whatever the folder already holds, so the window's
    // texts are always the files from ORBELLE_LANG_DIR; QFile::copy does not overwrite, which is
    // why the target is removed first.
    for (const char* name : {"Deutsch.lang", "English.lang"}) {
        const QString target = folder.file(QString::fromLatin1(name));
        QFile::remove(target);
        QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/") + QString::fromLatin1(name), target);
    }
}

// Each test builds its own Setup, so no emulator, folder or window is shared between tests.
class CableWindowTest : public QObject {
    Q_OBJECT

    struct Setup {
        // The shell folder in which the window keeps its settings and language files.
        ShellFolder folder;
        // The emulator's --dir folder; the tests look there for the files a transfer wrote, such
        // as config.cfg and sounds.cfg.
        orbelle::test::TempDir card;
        std::unique_ptr<orbelle::test::EmulatorProcess> emulator;
        std::unique_ptr<MainWindow> window;
        CableCommands* commands = nullptr;
        // Collects the text of every box that the commands show, in order, so a test can count and
        // read them without a real dialog.
        QStringList shown;
        // Collects the text of every question; the question handler always answers no.
        QStringList asked;

        // The extra arguments go to the emulator after the fixed ones; for example {"--fault",
        // "lost-reply@3"} becomes "--dir <card> --verbose --fault lost-reply@3".
        explicit Setup(std::vector<std::string> arguments = {}) {
            arguments.insert(arguments.begin(), {"--dir", card.path().string(), "--verbose"});
            emulator = std::make_unique<orbelle::test::EmulatorProcess>(arguments);
            use_delivered_texts(folder);
            window = folder.start();
            commands = install_cable_commands(*window);
            // Set once here, before any transfer starts, so every test runs with the same value.
            commands->pause_scale = 0.3;
            commands->show = [this](const Message& m) { shown << QString::fromStdString(m.message); };
            // Every question is recorded and answered no, so a transfer never waits on a user.
            commands->ask = [this](const Question& q) {
                asked << QString::fromStdString(q.message);
                return orbelle::Answer::no;
            };
            // Points the commands at the emulator's device, so every transfer and port check in
            // these tests talks to the emulator unless a test chooses another port.
            commands->choose_port(QString::fromStdString(emulator->device()));
        }
    };

private Q_SLOTS:
    void transfer_runs_locked_and_restores_the_window() {
        Setup s;
        bool locked_during = false;
        QObject::connect(s.commands, &CableCommands::transfer_finished, [&](bool) {});
        // dispatch returns while the worker is still running, so the lock and the stopped card
        // watcher are checked during the transfer, not after it.
        s.window->dispatch(Command::send_by_cable);
        locked_during = s.window->commands_locked();
        QVERIFY(locked_during);
        QVERIFY(!s.window->card_watcher_running());
        // The window keeps answering while the worker talks to the module.
        QTRY_VERIFY_WITH_TIMEOUT(!s.commands->busy(), 20000);
        QVERIFY(!s.window->commands_locked());
        QVERIFY(s.window->card_watcher_running());
        // A new project's first stage has no steady sound: the stage table's
        // warning. The module had no sound table yet: normal for a first
        // transfer, a status line and no box.
        QCOMPARE(s.shown.size(), 1);
        // The one box must not contain "507"; qPrintable puts the box's text into the failure
        // message.
        QVERIFY2(!s.shown.first().contains("507"), qPrintable(s.shown.first()));
        QVERIFY(std::filesystem::exists(s.card.file("sounds.cfg")));
        for (const char* name : {"config.cfg", "a_seq.cfg", "f_seq.cfg"})
            QVERIFY2(std::filesystem::exists(s.card.file(name)), name);
        // Both progress bars of the status frame are hidden again once the transfer ends.
        QVERIFY(!s.window->status_frame()->bar(0)->isVisible());
        QVERIFY(!s.window->status_frame()->bar(1)->isVisible());
    }

    // The emulator starts with an injected fault, so the first transfer fails and the second, on
    // the same emulator, must still succeed.
    void failed_transfer_shows_the_state_and_unlocks() {
        Setup s({"--fault", "lost-reply@3"});
        // Starts at true, so the check below proves that the signal delivered false.
        bool finished_ok = true;
        QObject::connect(s.commands, &CableCommands::transfer_finished, [&](bool ok) { finished_ok = ok; });
        s.window->dispatch(Command::cable_transfer);
        QTRY_VERIFY_WITH_TIMEOUT(!s.commands->busy(), 20000);
        QVERIFY(!finished_ok);
        QVERIFY(!s.window->commands_locked());
        QVERIFY(!s.shown.isEmpty());
        QVERIFY2(s.shown.last().contains("State: 403"), qPrintable(s.shown.last()));
        // The next transfer works.
        s.shown.clear();
        // Reset to false, so only a true from the second transfer's signal can make the next check
        // pass.
        finished_ok = false;
        s.window->dispatch(Command::send_by_cable);
        QTRY_VERIFY_WITH_TIMEOUT(!s.commands->busy(), 20000);
        QVERIFY(finished_ok);
        QVERIFY(std::filesystem::exists(s.card.file("config.cfg")));
    }

    // The sound file is refused before anything goes over the cable, so config.cfg must not reach
    // the emulator's folder.
    void refused_sound_stops_the_transfer_before_anything_is_sent() {
        Setup s;
        orbelle::test::TempDir sounds;
        const std::string bad = sounds.write("idle.wav", "not a wav file");
        // Slot 3 gets a file that holds plain text under a .wav name.
        s.window->document().project().sound(3).file = bad;
        bool finished_ok = true;
        QObject::connect(s.commands, &CableCommands::transfer_finished, [&](bool ok) { finished_ok = ok; });
        s.window->dispatch(Command::cable_transfer);
        QTRY_VERIFY_WITH_TIMEOUT(!s.commands->busy(), 20000);
        QVERIFY(!finished_ok);
        QVERIFY(!std::filesystem::exists(s.card.file("config.cfg")));
        // The last status line says why nothing went.
        QVERIFY2(s.window->status_label()->text().contains("idle.wav"), qPrintable(s.window->status_label()->text()));
        // The window's project shows what the check left, as after a card write.
        QVERIFY(!s.window->document().project().sound(3).has_file());
    }

    // Entry 0 of the list is the search entry, whose text is window text 579; choosing it clears
    // the chosen device.
    void port_list_offers_search_and_keeps_the_chosen_device() {
        Setup s;
        QComboBox* ports = s.window->cable_frame()->port_list();
        s.commands->refresh_ports();
        QCOMPARE(ports->itemText(0), s.window->text(579));
        QCOMPARE(ports->currentText(), QString::fromStdString(s.emulator->device()));
        QCOMPARE(s.commands->port_device(), QString::fromStdString(s.emulator->device()));
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it by hand to reach the commands' handler.
        ports->setCurrentIndex(0);
        Q_EMIT ports->activated(0);
        QCOMPARE(s.commands->port_device(), QString());
    }

    // Checks that a device stored in the settings file is taken up during start-up, both in the
    // list and in the commands.
    void port_list_after_start_up_shows_the_stored_device() {
        ShellFolder folder;
        use_delivered_texts(folder);
        const QString stored = folder.file(QStringLiteral("zor-tty"));
        folder.write_settings("[RS232]\r\nPORT_NAME=" + stored.toUtf8() + "\r\n");
        // The window is built by hand instead of with folder.start(), so the cable commands can be
        // installed before start_up reads the stored port.
        MainWindow window(folder.environment());
        CableCommands* commands = install_cable_commands(window);
        window.start_up();
        QComboBox* ports = window.cable_frame()->port_list();
        QCOMPARE(ports->itemText(0), window.text(579));
        QCOMPARE(ports->currentText(), stored);
        QCOMPARE(commands->port_device(), stored);
        // No numbered ports: only devices, each a path.
        for (int i = 1; i < ports->count(); ++i)
            QVERIFY2(ports->itemText(i).startsWith(QLatin1Char('/')), qPrintable(ports->itemText(i)));
    }

    // A plain number typed into the list is refused: the previous device stays chosen and the
    // status line shows window text 1370.
    void a_bare_number_is_never_stored() {
        Setup s;
        QComboBox* ports = s.window->cable_frame()->port_list();
        ports->addItem(QStringLiteral("2"));
        Q_EMIT ports->activated(ports->count() - 1);
        QCOMPARE(s.commands->port_device(), QString::fromStdString(s.emulator->device()));
        QCOMPARE(ports->currentText(), QString::fromStdString(s.emulator->device()));
        QVERIFY(!s.window->text(1370).isEmpty());
        QVERIFY(s.window->status_label()->text().contains(s.window->text(1370)));
        // port_name_of returns an empty string for a bare number and trims the spaces around a
        // device path, so " /dev/ttyUSB0 " gives "/dev/ttyUSB0".
        QCOMPARE(port_name_of(QStringLiteral("2")), QString());
        QCOMPARE(port_name_of(QStringLiteral(" /dev/ttyUSB0 ")), QStringLiteral("/dev/ttyUSB0"));
    }

    // A path that exists nowhere is chosen, so opening the port fails and the commands fall back
    // to the search entry at index 0.
    void a_port_that_cannot_be_opened_gives_way_to_the_search() {
        Setup s;
        const QString missing = QString::fromStdString(s.card.file("no-such-port"));
        s.commands->choose_port(missing);
        bool finished_ok = true;
        QObject::connect(s.commands, &CableCommands::transfer_finished, [&](bool ok) { finished_ok = ok; });
        s.window->dispatch(Command::cable_transfer);
        QTRY_VERIFY_WITH_TIMEOUT(!s.commands->busy(), 20000);
        QVERIFY(!finished_ok);
        QCOMPARE(s.shown.size(), 1);
        // Exactly one box is shown, and it carries window text 264; the status line then begins
        // with window text 1366.
        QVERIFY(s.shown.first().contains(s.window->text(264)));
        QCOMPARE(s.commands->port_device(), QString());
        QCOMPARE(s.window->cable_frame()->port_list()->currentIndex(), 0);
        QVERIFY2(s.window->status_label()->text().startsWith(s.window->text(1366)),
                 qPrintable(s.window->status_label()->text() + " / " + s.window->text(1366)));
    }

    // The cancel button must be visible and enabled, and the window locked, directly after
    // dispatch, before the worker ends.
    void cancel_stops_before_the_next_part_and_everything_is_locked_meanwhile() {
        Setup s;
        s.window->dispatch(Command::cable_transfer);
        QPushButton* cancel = s.window->status_frame()->cancel_button();
        QVERIFY(cancel->isVisible());
        QVERIFY(cancel->isEnabled());
        // Every menu (Bearbeiten, Ansicht ...), the toolbar and the port list are locked.
        for (QAction* menu : s.window->menuBar()->actions()) QVERIFY2(!menu->isEnabled(), qPrintable(menu->text()));
        QVERIFY(!s.window->menus().toolbar->isEnabled());
        QVERIFY(!s.window->cable_frame()->port_list()->isEnabled());
        // The click is handled on the GUI thread while the worker runs; QTRY then spins the event
        // loop until the worker reports that it is no longer busy.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!s.commands->busy(), 20000);
        QVERIFY(!cancel->isVisible());
        // No box but the stage table's warning (a new project's stage 1 has no steady sound).
        for (const QString& box : s.shown) QVERIFY2(box.contains(s.window->text(255)), qPrintable(box));
        // After a cancel the status line starts with window text 1358 and contains 1369 without
        // its surrounding spaces; config.cfg must not have been written.
        const QString status = s.window->status_label()->text();
        QVERIFY(!s.window->text(1358).isEmpty());
        QVERIFY2(status.startsWith(s.window->text(1358)), qPrintable(status));
        QVERIFY2(status.contains(s.window->text(1369).trimmed()), qPrintable(status));
        QVERIFY(!std::filesystem::exists(s.card.file("config.cfg")));
        for (QAction* menu : s.window->menuBar()->actions()) QVERIFY(menu->isEnabled());
        QVERIFY(s.window->menus().toolbar->isEnabled());
    }

    // The picker dialog is opened by clicking row 1's picker button, and the test checks which
    // buttons it offers and what the pick stores.
    void remote_window_picks_only_the_allowed_functions() {
        Setup s;
        RemoteFunctionWindow remote(*s.window, QString::fromStdString(s.emulator->device()), 0.3);
        bool servo_enabled = true, multi_enabled = false;
        // The zero timer fires only once the click's handler runs the event loop, so the test
        // relies on the picker being open at that moment, reading its buttons and picking 124 from
        // inside it.
        QTimer::singleShot(0, [&] {
            FunctionPickerDialog& picker = FunctionPickerDialog::shared(&remote);
            // A new project has no servo output: its functions cannot be chosen.
            servo_enabled = picker.button(79)->isEnabled();
            multi_enabled = picker.button(124)->isEnabled();
            picker.pick(124);
        });
        remote.function_picker(1)->click();
        QVERIFY(!servo_enabled);
        QVERIFY(multi_enabled);
        QCOMPARE(remote.function_of_row(1), 124);
        QVERIFY(remote.function_picker(1)->text().startsWith(QStringLiteral("124 ")));
        // Row 1 is stored under FUNCTION_2: rows count from 0 while the keys count from 1, so row
        // 0 would be FUNCTION_1.
        const std::optional<IniFile> ini = IniFile::load(ss(s.window->settings_path()));
        QVERIFY(ini);
        QCOMPARE(ini->get("RS232", "FUNCTION_2"), std::string("124"));
    }

    // The emulator's log, polled with QTRY, is the only evidence of what the remote window sent.
    void remote_window_switches_on_press_and_off_on_release() {
        Setup s;
        RemoteFunctionWindow remote(*s.window, QString::fromStdString(s.emulator->device()), 0.3);
        remote.start();
        // The buttons are pressed only after the emulator has logged that remote mode is on.
        QTRY_VERIFY_WITH_TIMEOUT(s.emulator->log().find("remote mode on") != std::string::npos, 5000);
        QCOMPARE(remote.function_of_row(0), 66);
        QTest::mousePress(remote.static_button(0), Qt::LeftButton);
        QTest::mouseRelease(remote.static_button(0), Qt::LeftButton);
        // Waits for the later click's message, function 31, before the log is read, so the test
        // can then check that function 66 was logged on and off, in that order.
        QTest::mouseClick(remote.memory_on_button(2), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(s.emulator->log().find("function 31 on") != std::string::npos, 5000);
        const std::string log = s.emulator->log();
        const auto on = log.find("function 66 on");
        const auto off = log.find("function 66 off");
        QVERIFY(on != std::string::npos && off != std::string::npos && on < off);
        QTRY_VERIFY_WITH_TIMEOUT(!remote.busy(), 5000);
        remote.close();
        // Closing the window must leave remote mode on the emulator.
        QTRY_VERIFY_WITH_TIMEOUT(s.emulator->log().find("remote mode off") != std::string::npos, 5000);
    }

    // The frame is read from a pseudo-terminal peer that stands in for the bus.
    void duveriro_window_sends_its_frame_with_checksum() {
        Setup s;
        orbelle::test::PtyPeer bus;
        // The bus port is stored before the window is built, so open_port uses the peer's device.
        store_bus_test_port(*s.window, QString::fromStdString(bus.device()));
        DuverIroWindow window(*s.window);
        QStringList errors;
        window.show_error = [&](const QString& e) { errors << e; };
        QVERIFY(window.open_port());
        window.tick();
        std::string sent;
        // Reads in 10 ms steps for at most about one second, until 13 bytes have arrived, because
        // the frame may come in more than one read.
        for (int i = 0; i < 100 && sent.size() < 13; ++i) {
            QTest::qWait(10);
            sent += bus.read();
        }
        // The length 13 is passed on purpose, because the zero bytes would end a plain C string
        // early; the last byte, 3, is the sum of the other bytes, 0xAB + 0x58 = 259, modulo 256,
        // the same rule the second frame checks.
        QCOMPARE(sent, std::string("\xAB\0\0\0\0\0\0\0\x58\0\0\0\x03", 13));
        QTest::mouseClick(window.on_button(), Qt::LeftButton);
        window.volume_slider()->setValue(8);
        window.tick();
        sent.clear();
        for (int i = 0; i < 100 && sent.size() < 13; ++i) {
            QTest::qWait(10);
            sent += bus.read();
        }
        QCOMPARE(sent.size(), std::size_t(13));
        // After the on button and volume 8, bytes 8, 9 and 10 are 80, 66 and 1; the bytes are read
        // as unsigned char so that values above 127 compare correctly.
        QCOMPARE(static_cast<int>(static_cast<unsigned char>(sent[8])), 80);
        QCOMPARE(static_cast<int>(static_cast<unsigned char>(sent[9])), 66);
        QCOMPARE(static_cast<int>(sent[10]), 1);
        // Checksum traced: 0xAB + 80 + 66 + 1 = 171 + 147 = 318, and 318 modulo 256 is 62, which
        // the status box must also show after "Chksum: ".
        QCOMPARE(static_cast<int>(static_cast<unsigned char>(sent[12])), (0xAB + 80 + 66 + 1) % 256);
        QVERIFY(window.status_box()->text().contains("Chksum: " + QString::number((0xAB + 80 + 66 + 1) % 256)));
        QVERIFY(errors.isEmpty());
    }
};

QTEST_MAIN(CableWindowTest)
#include "cable_window_test.moc"
