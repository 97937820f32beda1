#pragma once
// The diagnose commands of the main window: live diagnose over the data cable
// (menu, F6, the cable frame's button, F12 for the test program) and the
// recorded diagnose from the card.
#include <QString>

namespace orbelle::gui {

class MainWindow;

// Registers the handlers with the window.
void install_diagnose_commands(MainWindow& window);

// The device of the port chosen in the cable frame; empty: search for the module.
QString diagnose_port_device(const MainWindow& window);

// The recorded file on the card drive (`settings.sd_drive`).
QString card_diagnose_file(const MainWindow& window);

// The upload address the user set in soundmodul.ini ([DIAGNOSE] UPLOAD); empty
// when none is set, as delivered.
QString diagnose_upload_base(const MainWindow& window);

}  // namespace orbelle::gui
