#pragma once
// Transmitters and joysticks for the sound simulation, through SDL2 where the
// build has its headers and the machine its library (opened on first use):
// many model builders connect their transmitter to the PC as a USB joystick.
// Each axis can drive a speed slider, each button one of the
// simulation's buttons; the assignment is kept in the settings file.
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

#include "core/ini/ini_file.h"

class QTimer;

namespace orbelle::gui {

class SimulationWindow;

// Which axis drives which slider and which button presses which button of the
// simulation. Targets: "slider1", "slider2", "drive1", "drive2", "sound1".."sound30".
struct JoystickAssignment {
    std::map<int, QString> axes;     // axis index (0..) -> slider target
    std::map<int, QString> buttons;  // button index (0..) -> button target

    // [JOYSTICK] AXIS<n>=target, BUTTON<n>=target; unknown targets are ignored.
    static JoystickAssignment load(const IniFile& ini);
    void save(IniFile& ini) const;
    // Gives `target` to this axis or button alone.
    void assign_axis(int axis, const QString& target);
    void assign_button(int button, const QString& target);
    void clear(const QString& target);

    static QStringList slider_targets();
    static QStringList button_targets();
};

// The joysticks SDL sees, read every 20 ms. Without SDL, or without a device,
// it reports nothing (and the simulation offers no joystick).
class JoystickInput : public QObject {
    Q_OBJECT
public:
    explicit JoystickInput(QObject* parent = nullptr);
    ~JoystickInput() override;

    static bool sdl_available();  // opens libSDL2 if not yet done
    bool running() const { return running_; }  // SDL's joystick part started
    int device_count() const;
    QString device_names() const;

    // Reads what happened since the last call (the timer calls it).
    void poll();

Q_SIGNALS:
    void axis_moved(int axis, double value);  // -1 .. 1
    void button_changed(int button, bool pressed);
    void devices_changed();

private:
    bool running_ = false;
    QTimer* timer_ = nullptr;
};

// Drives a simulation window from a JoystickInput by an assignment.
class SimulationJoystick : public QObject {
    Q_OBJECT
public:
    SimulationJoystick(SimulationWindow& window, JoystickInput& input, JoystickAssignment assignment,
                       QObject* parent = nullptr);
    void set_assignment(JoystickAssignment assignment) { assignment_ = std::move(assignment); }
    const JoystickAssignment& assignment() const { return assignment_; }
    // Off while the assignment dialog listens.
    void set_enabled(bool on) { enabled_ = on; }

private:
    void axis_moved(int axis, double value);
    void button_changed(int button, bool pressed);

    SimulationWindow& window_;
    JoystickAssignment assignment_;
    bool enabled_ = true;
};

}  // namespace orbelle::gui
