// The sound simulation window, driven through its real widgets offscreen. These
// machines have no audio device: the window must say so and go on silently.
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>

#include "../delivered_texts.h"
#include "core/model/list_controls.h"
#include "core/project/startup_project.h"
#include "core/simulation/offline_render.h"
#include "gui/media/media_loader.h"
#include "gui/qt_text.h"
#include "gui/simulation/simulation_command.h"
#include "gui/simulation/simulation_window.h"
#include "shell_fixture.h"

using namespace orbelle;
using namespace orbelle::gui;

namespace {

// Records each message as "title|text", answers every question with no, and hands out the queued
// file names first in, first out; an empty queue yields an empty string.
struct Dialogs : ProjectDialogs {
    QStringList shown;
    QStringList save_names;
    QStringList open_names;
    orbelle::Answer ask(QWidget*, const QString&, const QString&, AskButtons, MessageIcon) override {
        return orbelle::Answer::no;
    }
    void show(QWidget*, const QString& title, const QString& text, MessageIcon) override {
        shown << title + QStringLiteral("|") + text;
    }
    QString open_file_name(QWidget*, const QString&, const QString&) override {
        return open_names.isEmpty() ? QString() : open_names.takeFirst();
    }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override {
        return save_names.isEmpty() ? QString() : save_names.takeFirst();
    }
};

// Expected texts come from the delivered English table through en(id), so the tests follow its
// wording instead of repeating it.
const TextTable& english() { return delivered::english(); }
QString en(int id) { return qs(english()[id]); }

// Synthetic sounds for a project: constant buffers of the given length.
struct Sounds {
    Project project = startup_new_project();
    std::map<int, std::size_t> lengths;
    // A second add for the same slot overwrites its length.
    void add(int slot, std::size_t length = 44100, int mode = 0) {
        project.sound(slot).file = "/nowhere/s" + std::to_string(slot) + ".wav";
        project.sound(slot).mode = mode;
        lengths[slot] = length;
    }
    // Derived again on each call, so fields set on the project before window_for are the ones the
    // window sees.
    SimulationSettings settings() const { return simulation_setup(project).settings; }
    // Slots are written into the array by number, so each slot added must be a valid index of
    // buffers.
    SimulationSounds buffers() const {
        SimulationSounds s;
        for (const auto& [slot, length] : lengths)
            s.buffers[static_cast<std::size_t>(slot)] = std::make_shared<const SampleBuffer>(length, 2000);
        return s;
    }
};

// With the timer off, time moves only through advance(), so tick counts in the tests are exact.
// Audio is off unless asked for, so a missing device changes nothing. The window is shown so that
// its widgets get real sizes, which the marker test measures.
std::unique_ptr<SimulationWindow> window_for(const Sounds& sounds, std::shared_ptr<Dialogs> dialogs,
                                             bool audio = false) {
    SimulationWindowOptions options;
    options.dialogs = dialogs;
    options.audio = audio;
    options.timer = false;
    auto w = std::make_unique<SimulationWindow>(sounds.settings(), sounds.buffers(), english(), options);
    w->show();
    return w;
}

}  // namespace

// Each test builds its own project, dialogs and window; only the audio test shares a dialogs
// object between two windows on purpose.
class SimulationWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Field 44 sets where the slider starts (128 here), and slots 3 and 21 give the idle and the
    // first driving sound audible names.
    void drive_button_starts_the_idle_and_the_slider_drives() {
        Sounds sounds;
        sounds.project.set_field(44, "128");
        sounds.project.set_field(10, "5");
        sounds.add(3);
        sounds.add(21);
        auto dialogs = std::make_shared<Dialogs>();
        auto w = window_for(sounds, dialogs);
        QCOMPARE(w->drive_button(1)->text(), en(362));
        QTest::mouseClick(w->drive_button(1), Qt::LeftButton);
        QCOMPARE(w->drive_button(1)->text(), en(363));
        // Three ticks are enough for the idle sound to take over the label.
        w->advance(3);
        QCOMPARE(w->sound_label(1)->text(), en(361) + QStringLiteral(" s3.wav"));
        QCOMPARE(w->slider(1)->value(), 128);
        w->slider(1)->setValue(180);  // as a drag of the user
        w->advance(20);
        // Twenty ticks and the skipped shift step out of idle.
        QCOMPARE(w->speed_label(1)->text(), en(228) + QStringLiteral(" 21"));
        QCOMPARE(w->sound_label(1)->text(), en(361) + QStringLiteral(" s21.wav"));
        QCOMPARE(w->slider(1)->value(), 181);  // pushed on past the silent shift step
        QVERIFY(w->simulation().is_playing(21));
        QVERIFY(dialogs->shown.isEmpty());
        // The screenshot is written only when SIM_SHOT names a file, so normal runs leave nothing
        // behind.
        if (qEnvironmentVariableIsSet("SIM_SHOT")) w->grab().save(qEnvironmentVariable("SIM_SHOT"));
    }

    // The tolerance is a twentieth of the width. For a 400-pixel slider the first line must lie
    // strictly within 20 px of x = 100. Integer division leaves no tolerance below 20 px.
    void neutral_markers_sit_at_the_neutral_positions() {
        Sounds sounds;
        sounds.project.set_field(44, "64");
        sounds.project.set_field(96, "1,50");
        auto w = window_for(sounds, std::make_shared<Dialogs>());
        QCOMPARE(w->neutral_marker(1)->neutral(), 64);
        QCOMPARE(w->neutral_marker(2)->neutral(), 128);
        // A quarter of the way along the first slider, half way along the second.
        const int width = w->slider(1)->width();
        QVERIFY(std::abs(w->neutral_marker(1)->line_x() - width / 4) < width / 20);
        QVERIFY(std::abs(w->neutral_marker(2)->line_x() - width / 2) < width / 20);
    }

    // Slot 106 (mode 0) is bound to F3 and slot 114 (mode 3) to the key 1.
    void keys_press_the_buttons_and_repeats_do_not_restart() {
        Sounds sounds;
        sounds.add(106, 44100, 0);  // button 3, F3
        sounds.add(114, 44100, 3);  // button 11, key 1
        auto w = window_for(sounds, std::make_shared<Dialogs>());
        QTest::keyPress(w.get(), Qt::Key_F3);
        w->advance(10);
        QVERIFY(w->simulation().is_playing(106));
        QCOMPARE(w->sound_label(3)->text(), en(361) + QStringLiteral(" s106.wav"));
        // at(0) is the F3 voice, the only one playing at this point.
        const auto before = w->simulation().mixer().playing_voices().at(0).position;
        // The last argument marks the event as an auto-repeat.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w.get(), &repeat);
        w->advance(1);
        // A restart would put the voice back at its start. The position still growing after one
        // tick shows that the repeat was ignored.
        QVERIFY(w->simulation().mixer().playing_voices().at(0).position > before);
        QTest::keyPress(w.get(), Qt::Key_1);
        w->advance(2);
        QVERIFY(w->simulation().is_playing(114));
        QTest::keyRelease(w.get(), Qt::Key_1);  // mode 3: stops on release
        QVERIFY(!w->simulation().is_playing(114));
        // The number pad's digits are no buttons.
        QTest::keyPress(w.get(), Qt::Key_1, Qt::KeypadModifier);
        QVERIFY(!w->simulation().is_playing(114));
    }

    // The short buffers (2205 samples) keep the run small. The checks show that slot 101 plays
    // while the button is held and slot 102 replaces it on release.
    void mouse_on_a_button_holds_the_sound() {
        Sounds sounds;
        sounds.add(100, 2205);
        sounds.add(101, 2205);
        sounds.add(102, 2205);
        auto w = window_for(sounds, std::make_shared<Dialogs>());
        QTest::mousePress(w->sound_button(1), Qt::LeftButton);
        w->advance(10);
        QVERIFY(w->simulation().is_playing(101));
        QTest::mouseRelease(w->sound_button(1), Qt::LeftButton);
        QVERIFY(w->simulation().is_playing(102));
        QVERIFY(!w->simulation().is_playing(101));
    }

    // Rows follow slot order. The third column shows the buffer length with its share in percent.
    void live_view_lists_what_plays() {
        Sounds sounds;
        sounds.add(3);
        sounds.add(11);
        auto w = window_for(sounds, std::make_shared<Dialogs>());
        QTest::mouseClick(w->drive_button(1), Qt::LeftButton);
        QTest::mouseClick(w->drive_button(2), Qt::LeftButton);
        w->advance(20);
        QTableWidget* view = w->live_view();
        QCOMPARE(view->rowCount(), 2);
        QCOMPARE(view->item(0, 0)->text(), QStringLiteral("3"));
        QVERIFY(view->item(0, 1)->text().startsWith(QStringLiteral("s3.wav")));
        QCOMPARE(view->item(0, 2)->text(), QStringLiteral("44100 (100 %)"));
        QCOMPARE(view->item(1, 0)->text(), QStringLiteral("11"));
    }

    // The check runs only where no default output exists, since with a device the notice would not
    // appear.
    void without_audio_device_the_window_says_so_and_works_silently() {
        if (media_backend() && media_backend()->default_output()) QSKIP("this machine has an audio device");
        Sounds sounds;
        sounds.add(3);
        auto dialogs = std::make_shared<Dialogs>();
        auto w = window_for(sounds, dialogs, true);
        // QTRY_COMPARE keeps processing events until its timeout, so a notice that arrives after
        // construction is still counted.
        QTRY_COMPARE(dialogs->shown.size(), 1);
        QVERIFY(dialogs->shown[0].contains(en(439)));
        QVERIFY(dialogs->shown[0].contains(en(1530)));
        QVERIFY(!w->audio_running());
        QTest::mouseClick(w->drive_button(1), Qt::LeftButton);
        w->advance(5);
        QVERIFY(w->simulation().is_playing(3));

        // Opened again in the same session: the label says it, no second box.
        w.reset();
        auto again = window_for(sounds, dialogs, true);
        // The wait gives a deferred notice the chance to appear before the count is checked.
        QTest::qWait(100);
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(!again->audio_running());
    }

    // The flag is set on the settings directly, and no buffers are passed. The window still names
    // the sound's file from the settings when the button is pressed.
    void too_large_sound_is_reported() {
        Sounds sounds;
        sounds.add(110);
        SimulationSettings settings = sounds.settings();
        settings.slots[110].too_large = true;
        auto dialogs = std::make_shared<Dialogs>();
        SimulationWindowOptions options;
        options.dialogs = dialogs;
        options.audio = false;
        options.timer = false;
        SimulationWindow w(settings, SimulationSounds{}, english(), options);
        QTest::mouseClick(w.sound_button(7), Qt::LeftButton);
        w.advance(1);
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(dialogs->shown[0].contains(en(259)));
        QVERIFY(dialogs->shown[0].contains(QStringLiteral("/nowhere/s110.wav")));
    }

    void renders_the_drive_to_a_wav_file() {
        Sounds sounds;
        sounds.add(3);
        auto dialogs = std::make_shared<Dialogs>();
        auto w = window_for(sounds, dialogs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("drive.wav"));
        dialogs->save_names << path;
        // The buttons are found by object name. The save dialog returns the queued path.
        w->findChild<QPushButton*>(QStringLiteral("cmd_render_wav"))->click();
        // The standard drive lasts 30 s.
        QCOMPARE(QFileInfo(path).size(), 44 + 2 * 30 * 44100);
        QCOMPARE(w->status_label()->text(), en(1522) + path);
        // A script file with an error is named with its line.
        const QString script = dir.filePath(QStringLiteral("bad.txt"));
        // "1 press 99" is the second line, so that is the line the error must name.
        test::write_file(script, "0 on 1\n1 press 99\n2 end\n");
        dialogs->open_names << script;
        w->findChild<QPushButton*>(QStringLiteral("cmd_render_script"))->click();
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(dialogs->shown[0].contains(QStringLiteral("bad.txt, line 2")));
    }

    // run_command opens the window modally and blocks, so the checks run from a timer inside that
    // modal loop. seen proves that the timer fired, because a QVERIFY in the lambda only leaves
    // the lambda.
    void command_opens_the_window_with_the_converted_sounds() {
        test::ShellFolder shell;
        auto window = shell.start();
        auto dialogs = std::make_shared<Dialogs>();
        install_sound_simulation(*window, dialogs);
        QTemporaryDir dir;
        const QString idle = dir.filePath(QStringLiteral("idle.wav"));
        const std::vector<std::int16_t> samples(4410, 5000);
        const std::string bytes = wav_file_bytes(samples);
        test::write_file(idle, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        window->document().project().sound(3).file = ss(idle);
        window->document().project().sound(3).volume = 50;
        bool seen = false;
        QTimer::singleShot(100, [&] {
            auto* sim = qobject_cast<SimulationWindow*>(QApplication::activeModalWidget());
            QVERIFY(sim);
            seen = true;
            QTest::mouseClick(sim->drive_button(1), Qt::LeftButton);
            sim->advance(3);
            QVERIFY(sim->simulation().is_playing(3));
            // The raw conversion's volume reached the buffer: half of 5000, then -10 dB.
            std::array<std::int16_t, 100> out{};
            sim->simulation().render(out);
            // 5000 × 0.5 = 2500, and −10 dB multiplies by 10^−0.5 ≈ 0.3162, which gives 790.57;
            // lround makes that 791.
            QCOMPARE(static_cast<int>(out[50]), static_cast<int>(std::lround(2500 * std::pow(10.0, -0.5))));
            // Rejecting ends the modal loop so that run_command returns.
            sim->reject();
        });
        window->run_command(Command::sound_simulation);
        QVERIFY(seen);
    }

    void command_reports_a_sound_that_cannot_be_loaded() {
        test::ShellFolder shell;
        auto window = shell.start();
        auto dialogs = std::make_shared<Dialogs>();
        install_sound_simulation(*window, dialogs);
        // The handler must be registered before running, or run_command would have nothing to
        // open.
        QVERIFY(window->has_command_handler(Command::sound_simulation));
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.wav"));
        test::write_file(bad, "this is no WAV file");
        window->document().project().sound(3).file = ss(bad);
        window->run_command(Command::sound_simulation);
        // First the stage table's warning: stage 1 has no steady sound (slot 21).
        QCOMPARE(dialogs->shown.size(), 2);
        QVERIFY(!dialogs->shown[0].contains(QStringLiteral("State:")));
        QVERIFY(dialogs->shown[1].contains(QStringLiteral("State: 2")));
        QVERIFY(dialogs->shown[1].contains(bad));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SimulationWindowTest)
#include "simulation_window_test.moc"
