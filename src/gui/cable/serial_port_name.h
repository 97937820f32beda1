#pragma once
// The name a serial port is listed and opened by: the device path on Linux
// ("/dev/ttyUSB0"), the COM name on Windows ("COM3"), as users know them.
#include <QSerialPortInfo>
#include <QString>

namespace orbelle::gui {

inline QString serial_port_name(const QSerialPortInfo& info) {
#ifdef Q_OS_WIN
    return info.portName();
#else
    return info.systemLocation();
#endif
}

}  // namespace orbelle::gui
