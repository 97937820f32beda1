// The card write from the window: a real click on the card frame's button
// writes into a temporary folder that stands for the card, on a worker thread,
// with the commands locked and the card watcher stopped until it ends; F11
// leaves the sound table alone; a write-protected card shows the error box and
// the window is unlocked again; the format question answered Yes tells how to
// format when no disk utility is installed.
//
// Folder permissions do not stop root, so the whole program runs as the user
// "nobody" when it is started as root.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/shell_frames.h"
#include "sound_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

QByteArray synthetic_firmware() {
    QByteArray image("160b");
    for (int i = 0; i < 2000; ++i) image.append(static_cast<char>(i * 7));
    return image;
}

// A window with one sound and a firmware file, ready to write.
struct CardWindow : SoundWindow {
    CardWindow() {
        wav = write_wav(QStringLiteral("horn.wav"), 1, 22050, 8, 22050);  // 44100 samples
        sounds->set_file_chooser([this](int) { return wav; });
        click_row_button(panel(), 0, SoundPanel::row_open);
        // Stage 1's steady sound, so that the stage table has nothing to warn about.
        window->document().project().sound(21).file = wav.toStdString();
        firmware = shell.file(QStringLiteral("firmware_160b.bin"));
        write_file(firmware, synthetic_firmware());
        card->set_firmware_file(firmware);
    }
    void click_write() const { QTest::mouseClick(window->card_frame()->write_button(), Qt::LeftButton); }
    bool wait_until_done() const {
        return QTest::qWaitFor([this] { return !card->running() && !window->commands_locked(); }, 60000);
    }
    QString wav;
    QString firmware;
};

}  // namespace

class CardWriteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void a_click_writes_the_card_on_a_worker_while_the_window_is_locked() {
        CardWindow w;
        QVERIFY(w.window->card_present);
        QVERIFY(w.window->card_frame()->write_button()->isEnabled());
        QSignalSpy finished(w.card, &CardCommands::card_write_finished);

        w.click_write();
        QVERIFY(w.card->running() || finished.count() == 1);
        if (finished.isEmpty()) {
            QVERIFY(w.window->commands_locked());
            QVERIFY(!w.window->card_watcher_running());
        }
        QVERIFY(w.wait_until_done());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), true);

        QCOMPARE(QFileInfo(w.card_file(QStringLiteral("config.cfg"))).size(), 2560);
        QCOMPARE(QFileInfo(w.card_file(QStringLiteral("a_seq.cfg"))).size(), 6832);
        QCOMPARE(QFileInfo(w.card_file(QStringLiteral("f_seq.cfg"))).size(), 896);
        QCOMPARE(read_file(w.card_file(QStringLiteral("firmware.bin"))), synthetic_firmware());
        QVERIFY(QFileInfo(w.card_file(QStringLiteral("zor.cfg"))).size() >= 6);
        QCOMPARE(QFileInfo(w.card_file(QStringLiteral("001.raw"))).size(), 88200);
        const QByteArray table = read_file(w.card_file(QStringLiteral("sounds.cfg")));
        QCOMPARE(table.count("\r\n"), 163);
        QVERIFY(table.contains(" 44100 100\r\n"));
        QCOMPARE(read_file(w.card_file(QStringLiteral("defrag.cfg"))).trimmed(), QByteArray("1"));

        QVERIFY(w.window->status_label()->text().startsWith(de(347)));
        QVERIFY(w.window->card_watcher_running());
        QVERIFY(w.window->status_frame()->bar(1)->isHidden());
        QVERIFY(w.dialogs->shown.isEmpty());
    }

    void a_used_stage_without_steady_sound_is_warned_and_the_card_written() {
        CardWindow w;
        w.window->document().project().sound(21).file.clear();
        w.click_write();
        QVERIFY(w.wait_until_done());
        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(QFile::exists(w.card_file(QStringLiteral("config.cfg"))));
        QVERIFY(w.window->status_label()->text().startsWith(de(347)));
    }

    void unused_gear_bounds_are_reset_in_the_window_after_a_write() {
        CardWindow w;
        w.window->document().project().set_field(19, "230");  // a fifth gear the project does not use
        w.click_write();
        QVERIFY(w.wait_until_done());
        QCOMPARE(w.window->document().project().field(19), std::string("255"));
    }

    void a_refused_sound_stops_the_write_and_the_status_line_says_why() {
        CardWindow w;
        write_file(w.wav, "not a wav file");
        w.click_write();
        QVERIFY(w.wait_until_done());
        QVERIFY(!QFile::exists(w.card_file(QStringLiteral("config.cfg"))));
        // The refusal's box, then the last status line: nothing written, and which sound.
        QVERIFY(!w.dialogs->shown.isEmpty());
        QVERIFY2(w.window->status_label()->text().contains(QFileInfo(w.wav).fileName()),
                 qPrintable(w.window->status_label()->text()));
    }

    void without_a_firmware_file_firmware_bin_stays_as_it_is() {
        CardWindow w;
        w.card->set_firmware_file({});
        write_file(w.card_file(QStringLiteral("firmware.bin")), "160aOLD");
        w.card->write_action()->trigger();  // the "SD-Karte" menu item
        QVERIFY(w.card->running());
        QVERIFY(w.wait_until_done());
        QCOMPARE(read_file(w.card_file(QStringLiteral("firmware.bin"))), QByteArray("160aOLD"));
        QVERIFY(w.window->status_label()->text().contains(de(1103)));
    }

    void f11_writes_quickly_and_leaves_the_sound_table() {
        CardWindow w;
        QTest::keyClick(w.window.get(), Qt::Key_F11);
        QVERIFY(w.wait_until_done());
        QCOMPARE(QFileInfo(w.card_file(QStringLiteral("001.raw"))).size(), 88200);
        QVERIFY(!QFile::exists(w.card_file(QStringLiteral("sounds.cfg"))));
        QVERIFY(w.window->status_label()->text().contains(de(1107)));
        QVERIFY(!w.window->quick_card_write);
    }

    void a_write_protected_card_shows_the_error_and_unlocks_the_window() {
        CardWindow w;
        QVERIFY(::chmod(QFile::encodeName(w.card_folder()).constData(), 0555) == 0);
        QSignalSpy finished(w.card, &CardCommands::card_write_finished);
        w.click_write();
        QVERIFY(w.wait_until_done());
        ::chmod(QFile::encodeName(w.card_folder()).constData(), 0755);

        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(w.dialogs->shown.size(), 1);
        const QString box = w.dialogs->shown[0];
        QVERIFY2(box.contains(QStringLiteral("Fehler: 70")), qPrintable(box));
        for (int id : {449, 450, 451}) QVERIFY(box.contains(de(id)));
        QCOMPARE(w.dialogs->locked_while_shown, QList<bool>{true});
        QVERIFY(!QFile::exists(w.card_file(QStringLiteral("config.cfg"))));
        QVERIFY(!w.window->status_label()->text().startsWith(de(347)));
        // After the box the status line tells how it ended.
        QVERIFY(w.window->status_label()->text().startsWith(de(1367)));
        QVERIFY(!w.window->commands_locked());
        QVERIFY(w.window->card_watcher_running());
        QVERIFY(w.window->card_frame()->write_button()->isEnabled());
    }

    void cancel_stops_the_write_before_the_next_file_and_says_so() {
        CardWindow w;
        // A long first sound: the click lands while it converts, whatever the machine's speed.
        w.window->document().project().sound(1).file =
            w.write_wav(QStringLiteral("long.wav"), 2, 44100, 16, 40 * 1024 * 1024).toStdString();
        QSignalSpy finished(w.card, &CardCommands::card_write_finished);
        w.click_write();
        QPushButton* cancel = w.window->status_frame()->cancel_button();
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(w.wait_until_done());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QVERIFY(w.dialogs->shown.isEmpty());
        QVERIFY(!cancel->isVisible());
        const QString status = w.window->status_label()->text();
        QVERIFY2(status.startsWith(de(1359)), qPrintable(status));
        // Nothing half-written: the sound after the cancel is not there, and a
        // sound table (when one was written) does not name it.
        QVERIFY(!QFile::exists(w.card_file(QStringLiteral("021.raw"))));
        QFile table(w.card_file(QStringLiteral("sounds.cfg")));
        if (table.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = table.readAll().split('\n');
            QVERIFY(lines.size() > 20);
            QVERIFY2(lines[20].startsWith(" 0 "), lines[20].constData());  // an empty slot's line
        }
        QVERIFY(!QFile::exists(w.card_file(QStringLiteral("defrag.cfg"))));
    }

    void the_format_question_from_the_worker_is_answered_in_the_window() {
        CardWindow w;
        if (!find_disk_utility({}).program.isEmpty()) QSKIP("a disk utility is installed here");
        write_file(w.card_file(QStringLiteral("defrag.cfg")), "100\r\n");
        w.dialogs->answers = {orbelle::Answer::yes};
        w.click_write();
        QVERIFY(w.wait_until_done());
        QCOMPARE(w.dialogs->asked.size(), 1);
        QVERIFY(w.dialogs->asked[0].contains(de(263)));
        // No disk utility: the message says how to format the card.
        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(w.dialogs->shown[0].contains(de(1178)));
        QCOMPARE(read_file(w.card_file(QStringLiteral("defrag.cfg"))).trimmed(), QByteArray("1"));
    }

    void without_a_card_nothing_is_written() {
        CardWindow w;
        w.shell.probe->info = CardInfo{};
        w.window->card_watcher_tick();
        QVERIFY(!w.window->card_present);
        w.window->run_command(Command::card_write);
        QVERIFY(!w.card->running());
        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(w.dialogs->shown[0].contains(de(339)));
        QVERIFY(!w.window->commands_locked());
        QVERIFY(!QFile::exists(w.card_file(QStringLiteral("config.cfg"))));
    }

    void a_firmware_file_without_a_version_code_is_refused_when_chosen() {
        CardWindow w;
        const QString bad = w.shell.file(QStringLiteral("bad.bin"));
        write_file(bad, QByteArray("\x01\x02\x03\x04rest", 8));
        w.dialogs->open_names << bad;
        w.card->firmware_action()->trigger();
        QCOMPARE(w.card->firmware_file(), w.firmware);
        QCOMPARE(w.dialogs->shown.size(), 1);
        QVERIFY(w.dialogs->shown[0].contains(bad));

        const QString good = w.shell.file(QStringLiteral("good.bin"));
        write_file(good, synthetic_firmware());
        w.dialogs->open_names << good;
        w.card->firmware_action()->trigger();
        QCOMPARE(w.card->firmware_file(), good);
    }
};

int main(int argc, char** argv) {
    if (::geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) return 2;
    }
    QApplication app(argc, argv);
    CardWriteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "card_write_test.moc"
