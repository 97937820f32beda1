// Free baud rates through termios2. Kept apart: the kernel's termios2 header
// and the C library's termios.h cannot be included together.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "core/cable/posix_serial_link.h"

namespace orbelle::cable {

int set_terminal_rate(int fd, int baud) {
    if (fd < 0) return error_port_not_open;
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return error_read_state;
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_cflag &= ~(CBAUD << IBSHIFT);
    tio.c_cflag |= BOTHER << IBSHIFT;
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &tio) != 0) return error_set_rate;
    struct termios2 check {};
    if (ioctl(fd, TCGETS2, &check) != 0) return error_read_state;
    // A driver that cannot reach the rate rounds it; more than 3 % off would garble the line.
    const double ratio = static_cast<double>(check.c_ospeed) / baud;
    if (ratio < 0.97 || ratio > 1.03) return error_set_rate;
    return 0;
}

int terminal_rate(int fd) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return 0;
    return static_cast<int>(tio.c_ospeed);
}

}  // namespace orbelle::cable
