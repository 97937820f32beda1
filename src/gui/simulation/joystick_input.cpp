/*
 * Keeps the joystick assignment, reads joysticks through a table of SDL functions and applies
 * their movements to a simulation window. JoystickAssignment maps axis and button numbers to
 * target names and reads and writes them in the [JOYSTICK] section. JoystickInput polls SDL every
 * 20 ms once its joystick subsystem has started, and turns SDL's events into axis_moved,
 * button_changed and devices_changed signals. SimulationJoystick listens to those signals and,
 * while enabled, moves the assigned slider or clicks the assigned button.
 */
#include "gui/simulation/joystick_input.h"

#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>

#include "gui/qt_text.h"
#include "gui/simulation/simulation_window.h"

#ifdef ORBELLE_HAVE_SDL2
#include "gui/simulation/sdl_library.h"
#endif

namespace orbelle::gui {

namespace {
constexpr const char* section = "JOYSTICK";
// This is the number of sound targets, sound1 to sound30.
constexpr int sound_buttons = 30;
}  // namespace

// ------------------------------------------------------------- assignment ----

QStringList JoystickAssignment::slider_targets() {
    return {QStringLiteral("slider1"), QStringLiteral("slider2")};
}

QStringList JoystickAssignment::button_targets() {
    QStringList targets{QStringLiteral("drive1"), QStringLiteral("drive2")};
    for (int k = 1; k <= sound_buttons; ++k) targets << QStringLiteral("sound%1").arg(k);
    return targets;
}

JoystickAssignment JoystickAssignment::load(const IniFile& ini) {
    JoystickAssignment a;
    const QStringList sliders = slider_targets();
    const QStringList buttons = button_targets();
    // Only AXIS0..AXIS63 and BUTTON0..BUTTON63 are read, and a key naming no known target is
    // skipped. Because assign_axis takes a target away from earlier axes, AXIS0=slider1 together
    // with AXIS3=slider1 ends with axis 3 alone.
    for (int n = 0; n < 64; ++n) {
        const QString axis = qs(ini.get(section, "AXIS" + std::to_string(n))).trimmed();
        if (sliders.contains(axis)) a.assign_axis(n, axis);
        const QString button = qs(ini.get(section, "BUTTON" + std::to_string(n))).trimmed();
        if (buttons.contains(button)) a.assign_button(n, button);
    }
    return a;
}

void JoystickAssignment::save(IniFile& ini) const {
    for (int n = 0; n < 64; ++n) {
        const std::string axis_key = "AXIS" + std::to_string(n);
        const std::string button_key = "BUTTON" + std::to_string(n);
        // A key for an unassigned index is blanked only if the file already has it. A stale entry
        // therefore cannot come back on load, and keys that are absent are not added.
        const auto axis = axes.find(n);
        if (axis != axes.end()) ini.set(section, axis_key, ss(axis->second));
        else if (ini.has(section, axis_key)) ini.set(section, axis_key, "");
        const auto button = buttons.find(n);
        if (button != buttons.end()) ini.set(section, button_key, ss(button->second));
        else if (ini.has(section, button_key)) ini.set(section, button_key, "");
    }
}

void JoystickAssignment::clear(const QString& target) {
    // Removes the target from both maps, whichever kind of input held it.
    std::erase_if(axes, [&](const auto& entry) { return entry.second == target; });
    std::erase_if(buttons, [&](const auto& entry) { return entry.second == target; });
}

void JoystickAssignment::assign_axis(int axis, const QString& target) {
    // Clearing first keeps each target on at most one axis or button; the axis entry is then
    // overwritten, dropping whatever target it drove before.
    clear(target);
    axes[axis] = target;
}

void JoystickAssignment::assign_button(int button, const QString& target) {
    clear(target);
    buttons[button] = target;
}

// ------------------------------------------------------------------ input ----

bool JoystickInput::sdl_available() {
#ifdef ORBELLE_HAVE_SDL2
    return sdl_joystick_api() != nullptr;
#else
    return false;
#endif
}

JoystickInput::JoystickInput(QObject* parent) : QObject(parent) {
#ifdef ORBELLE_HAVE_SDL2
    const SdlJoystickApi* sdl = sdl_joystick_api();
    if (!sdl) return;
    // The simulation window has the focus, not SDL: read the sticks anyway.
    sdl->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL_InitSubSystem returns 0 on success. On failure running_ stays false, no timer starts,
    // and every query reports nothing.
    running_ = sdl->InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!running_) return;
    // Devices present at the start arrive as "added" events on the first poll.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &JoystickInput::poll);
    timer_->start(20);
#endif
}

JoystickInput::~JoystickInput() {
#ifdef ORBELLE_HAVE_SDL2
    // Only a started subsystem has devices to close and a subsystem to quit.
    if (!running_) return;
    const SdlJoystickApi* sdl = sdl_joystick_api();
    // Each device index is mapped to its instance id. JoystickFromInstanceID gives a handle only
    // for an open device, and that handle is closed before the subsystem quits.
    for (int i = 0; i < sdl->NumJoysticks(); ++i)
        if (SDL_Joystick* stick = sdl->JoystickFromInstanceID(sdl->JoystickGetDeviceInstanceID(i)))
            sdl->JoystickClose(stick);
    sdl->QuitSubSystem(SDL_INIT_JOYSTICK);
#endif
}

int JoystickInput::device_count() const {
#ifdef ORBELLE_HAVE_SDL2
    return running_ ? sdl_joystick_api()->NumJoysticks() : 0;
#else
    return 0;
#endif
}

QString JoystickInput::device_names() const {
    QStringList names;
#ifdef ORBELLE_HAVE_SDL2
    for (int i = 0; i < device_count(); ++i)
        if (const char* name = sdl_joystick_api()->JoystickNameForIndex(i)) names << QString::fromUtf8(name);
#endif
    return names.join(QStringLiteral(", "));
}

void JoystickInput::poll() {
#ifdef ORBELLE_HAVE_SDL2
    if (!running_) return;
    const SdlJoystickApi* sdl = sdl_joystick_api();
    // JoystickUpdate refreshes device state before the event queue is drained, so one poll
    // delivers everything since the last one.
    sdl->JoystickUpdate();
    SDL_Event event;
    while (sdl->PollEvent(&event)) {
        switch (event.type) {
        case SDL_JOYDEVICEADDED:
            // Opening the device is what makes SDL report its axis and button events.
            sdl->JoystickOpen(event.jdevice.which);
            Q_EMIT devices_changed();
            break;
        case SDL_JOYDEVICEREMOVED:
            if (SDL_Joystick* stick = sdl->JoystickFromInstanceID(event.jdevice.which)) sdl->JoystickClose(stick);
            Q_EMIT devices_changed();
            break;
        case SDL_JOYAXISMOTION:
            // SDL's axis values run from -32768 to 32767. Dividing by 32767 gives slightly less
            // than -1 at the low end, which the clamp pins to -1.
            Q_EMIT axis_moved(event.jaxis.axis, std::clamp(event.jaxis.value / 32767.0, -1.0, 1.0));
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            Q_EMIT button_changed(event.jbutton.button, event.jbutton.state == SDL_PRESSED);
            break;
        default:
            break;
        }
    }
#endif
}

// ------------------------------------------------------------ the window ----

SimulationJoystick::SimulationJoystick(SimulationWindow& window, JoystickInput& input, JoystickAssignment assignment,
                                       QObject* parent)
    : QObject(parent), window_(window), assignment_(std::move(assignment)) {
    connect(&input, &JoystickInput::axis_moved, this, &SimulationJoystick::axis_moved);
    connect(&input, &JoystickInput::button_changed, this, &SimulationJoystick::button_changed);
}

void SimulationJoystick::axis_moved(int axis, double value) {
    const auto it = assignment_.axes.find(axis);
    if (!enabled_ || it == assignment_.axes.end()) return;
    // Any target other than slider2 drives slider 1.
    QSlider* slider = window_.slider(it->second == QStringLiteral("slider2") ? 2 : 1);
    // A missing or disabled slider is left alone.
    if (!slider || !slider->isEnabled()) return;
    // The stick's whole travel is the slider's whole range.
    const double share = (value + 1.0) / 2.0;
    // For example, with a slider from 0 to 100 and the stick at 0.5, share is 0.75 and the value
    // is 0 + round(75) = 75. Full left gives the minimum and full right the maximum.
    slider->setValue(slider->minimum() + static_cast<int>(std::lround(share * (slider->maximum() - slider->minimum()))));
}

void SimulationJoystick::button_changed(int button, bool pressed) {
    const auto it = assignment_.buttons.find(button);
    // Only presses act; a release does nothing.
    if (!enabled_ || !pressed || it == assignment_.buttons.end()) return;
    const QString& target = it->second;
    QPushButton* b = nullptr;
    // The number follows the five-letter prefix: "drive2" gives 2, "sound12" gives 12.
    if (target.startsWith(QStringLiteral("drive"))) b = window_.drive_button(target.mid(5).toInt());
    else if (target.startsWith(QStringLiteral("sound"))) b = window_.sound_button(target.mid(5).toInt());
    // click() acts as a mouse click would, which is why a disabled button is skipped first.
    if (b && b->isEnabled()) b->click();
}

}  // namespace orbelle::gui
