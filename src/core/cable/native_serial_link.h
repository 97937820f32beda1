#pragma once
// The serial link of the platform the program runs on: termios on Linux and
// the other POSIX systems, COM ports through Win32 on Windows.
#ifdef _WIN32
#include "core/cable/windows_serial_link.h"
namespace orbelle::cable {
using NativeSerialLink = WindowsSerialLink;
}
#else
#include "core/cable/posix_serial_link.h"
namespace orbelle::cable {
using NativeSerialLink = PosixSerialLink;
}
#endif
