#pragma once
// The data-cable commands of the main window: the transfer (toolbar
// "Datenkabel", F5, the data-cable frame's button), the port list, the
// remote-function window and the bus test window. Transfers run on a worker
// thread with the window's commands locked.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "core/interaction.h"
#include "gui/cable/cable_worker.h"

namespace orbelle::gui {

class MainWindow;

// Settings keys of the cable beside the module's RS232 PORT and BAUDRATE.
inline constexpr const char* cable_section = "RS232";
inline constexpr const char* port_name_key = "PORT_NAME";          // device path, empty: search
inline constexpr const char* bus_test_port_key = "BUSTEST_PORT";   // device of the bus test windows
// The firmware file the user named for the card write serves the cable too.
inline constexpr const char* firmware_section = "SD-CARD";
inline constexpr const char* firmware_image_key = "FIRMWARE";

class CableCommands : public QObject {
    Q_OBJECT
public:
    explicit CableCommands(MainWindow& window);

    // Refills the port list: automatic search, the ports present, the chosen one.
    void refresh_ports();
    // The list without looking for ports: automatic search and the chosen one.
    void show_chosen_port();
    // The chosen port's device; empty for the automatic search.
    QString port_device() const;
    void choose_port(const QString& device);

    // The transfer: open and identify, firmware check (when an image is
    // named), configuration files, sounds; everything restored at the end.
    void transfer();
    bool busy() const { return worker_.busy(); }
    void wait() { worker_.wait(); }

    // Replaced by tests: questions and message boxes.
    std::function<orbelle::Answer(const Question&)> ask;
    std::function<void(const Message&)> show;
    // Fixed pauses of the exchanges are multiplied by this (tests shorten them).
    double pause_scale = 1.0;

Q_SIGNALS:
    void transfer_finished(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill_ports(QStringList names);
    QString setting(const char* key, const char* section = cable_section) const;
    void store_setting(const char* key, const QString& value);
    // What a transfer's job leaves for the window thread.
    struct Outcome {
        bool ok = false;
        bool cancelled = false;
        bool open_failed = false;   // the chosen port could not be opened
        bool told = false;          // the opening step has said why it failed
        std::string found_port;     // the search found the module here
    };
    void progress(int file_percent, int overall_percent);
    void finish(const Outcome& outcome);

    MainWindow& window_;
    CableWorker worker_;
};

// The device a port-list entry names; empty for a bare number (or, on POSIX,
// anything but a device path). On Windows a number n names "COMn".
QString port_name_of(const QString& typed);

// Creates the cable commands, registers them with the window and returns them
// (owned by the window).
CableCommands* install_cable_commands(MainWindow& window);

}  // namespace orbelle::gui
