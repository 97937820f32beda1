// Joystick input for the simulation: SDL's virtual joystick stands in for a
// transmitter on the USB port, so the real SDL paths (hot-plug, axes, buttons)
// run headless.
#include <QPushButton>
#include <QSignalSpy>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "../delivered_texts.h"
#include "core/project/startup_project.h"
#include "core/simulation/offline_render.h"
#include "gui/qt_text.h"
#include "gui/simulation/joystick_dialog.h"
#include "gui/simulation/joystick_input.h"
#include "gui/simulation/simulation_window.h"

#ifdef ORBELLE_HAVE_SDL2
#include "gui/simulation/sdl_library.h"
// SDL's virtual-joystick calls, from the library the program opened.
#define SDL_CALL(name) reinterpret_cast<decltype(&SDL_##name)>(sdl_function("SDL_" #name))
#endif

using namespace orbelle;
using namespace orbelle::gui;

namespace {

const TextTable& english() { return delivered::english(); }

std::unique_ptr<SimulationWindow> simulation_window() {
    const Project project = startup_new_project();
    SimulationWindowOptions options;
    options.audio = false;
    options.timer = false;
    auto w = std::make_unique<SimulationWindow>(simulation_setup(project).settings, SimulationSounds{}, english(), options);
    w->show();
    return w;
}

}  // namespace

class JoystickTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void assignment_round_trips_through_the_settings_file() {
        JoystickAssignment a;
        a.assign_axis(2, QStringLiteral("slider1"));
        a.assign_axis(3, QStringLiteral("slider2"));
        a.assign_button(0, QStringLiteral("drive1"));
        a.assign_button(7, QStringLiteral("sound30"));
        IniFile ini;
        ini.set("SETTINGS", "LANGUAGE", "English");
        a.save(ini);
        const JoystickAssignment back = JoystickAssignment::load(ini);
        QCOMPARE(back.axes, a.axes);
        QCOMPARE(back.buttons, a.buttons);
        QCOMPARE(ini.get("SETTINGS", "LANGUAGE"), std::string("English"));  // other keys survive

        // A target belongs to one axis or button; moving it frees the old one, and clearing is saved.
        JoystickAssignment moved = back;
        moved.assign_button(4, QStringLiteral("drive1"));
        QVERIFY(!moved.buttons.contains(0));
        moved.clear(QStringLiteral("slider2"));
        moved.save(ini);
        QVERIFY(!JoystickAssignment::load(ini).axes.contains(3));
        QCOMPARE(JoystickAssignment::load(ini).buttons.at(4), QStringLiteral("drive1"));
    }

    void unknown_targets_in_the_file_are_ignored() {
        IniFile ini;
        ini.set("JOYSTICK", "AXIS0", "volume");
        ini.set("JOYSTICK", "BUTTON1", "sound31");
        ini.set("JOYSTICK", "BUTTON2", "slider1");  // a slider is no button
        const JoystickAssignment a = JoystickAssignment::load(ini);
        QVERIFY(a.axes.empty());
        QVERIFY(a.buttons.empty());
    }

#ifdef ORBELLE_HAVE_SDL2
    void virtual_transmitter_drives_the_simulation() {
        if (!JoystickInput::sdl_available()) QSKIP("libSDL2 is not installed");
        JoystickInput input;
        QVERIFY(input.running());
        auto window = simulation_window();
        JoystickAssignment assignment;
        assignment.assign_axis(1, QStringLiteral("slider1"));
        assignment.assign_button(2, QStringLiteral("drive1"));
        SimulationJoystick joystick(*window, input, assignment);
        QSignalSpy devices(&input, &JoystickInput::devices_changed);
        QSignalSpy drive_clicks(window->drive_button(1), &QPushButton::clicked);
        QSlider* slider = window->slider(1);
        const int start = slider->value();

        // Without a device nothing changes.
        input.poll();
        QCOMPARE(devices.count(), 0);
        QCOMPARE(input.device_count(), 0);
        QCOMPARE(slider->value(), start);

        // Plugging in is noticed without a restart.
        const int index = SDL_CALL(JoystickAttachVirtual)(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 6, 0);
        QVERIFY2(index >= 0, SDL_CALL(GetError)());
        input.poll();
        QCOMPARE(devices.count(), 1);
        QCOMPARE(input.device_count(), 1);
        SDL_Joystick* stick = SDL_CALL(JoystickFromInstanceID)(SDL_CALL(JoystickGetDeviceInstanceID)(index));
        QVERIFY(stick);

        // The assigned axis drives the slider over its whole range; another axis does nothing.
        SDL_CALL(JoystickSetVirtualAxis)(stick, 1, 32767);
        input.poll();
        QCOMPARE(slider->value(), slider->maximum());
        SDL_CALL(JoystickSetVirtualAxis)(stick, 1, -32768);
        input.poll();
        QCOMPARE(slider->value(), slider->minimum());
        SDL_CALL(JoystickSetVirtualAxis)(stick, 0, 32767);
        input.poll();
        QCOMPARE(slider->value(), slider->minimum());

        // The assigned button presses the simulation's button once per press.
        SDL_CALL(JoystickSetVirtualButton)(stick, 2, SDL_PRESSED);
        input.poll();
        SDL_CALL(JoystickSetVirtualButton)(stick, 2, SDL_RELEASED);
        input.poll();
        QCOMPARE(drive_clicks.count(), 1);
        SDL_CALL(JoystickSetVirtualButton)(stick, 3, SDL_PRESSED);
        input.poll();
        QCOMPARE(drive_clicks.count(), 1);

        // The dialog assigns by moving the stick and pressing the button; small moves do not count.
        JoystickDialog dialog(input, JoystickAssignment{}, english());
        QVERIFY(dialog.status()->text().contains(QStringLiteral("Connected: ")));
        dialog.listen_for(QStringLiteral("slider2"));
        SDL_CALL(JoystickSetVirtualAxis)(stick, 3, 8000);
        input.poll();
        QVERIFY(dialog.assignment().axes.empty());
        SDL_CALL(JoystickSetVirtualAxis)(stick, 3, 30000);
        input.poll();
        QCOMPARE(dialog.assignment().axes.at(3), QStringLiteral("slider2"));
        QVERIFY(dialog.listening().isEmpty());
        QCOMPARE(dialog.table()->item(1, 1)->text(), QStringLiteral("Axis 4"));
        dialog.listen_for(QStringLiteral("sound5"));
        SDL_CALL(JoystickSetVirtualButton)(stick, 5, SDL_PRESSED);
        input.poll();
        QCOMPARE(dialog.assignment().buttons.at(5), QStringLiteral("sound5"));

        // Unplugging is noticed too.
        QCOMPARE(SDL_CALL(JoystickDetachVirtual)(index), 0);
        input.poll();
        QCOMPARE(devices.count(), 2);
        QCOMPARE(input.device_count(), 0);
        QVERIFY(dialog.status()->text().startsWith(QStringLiteral("No transmitter")));
    }
#endif
};

QTEST_MAIN(JoystickTest)
#include "joystick_test.moc"
