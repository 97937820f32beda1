#include "core/cable/posix_serial_link.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#if defined(__linux__)
#include <linux/serial.h>
#endif

namespace orbelle::cable {
namespace {

// Claims the terminal for this process: an advisory lock on the device, which
// other well-behaved programs (and a second orbelle) respect, and the
// terminal's exclusive mode, which refuses further opens outright. False when
// another process holds the lock.
bool claim_exclusive(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // File systems without locks cannot say whether the port is in use.
        if (errno == EWOULDBLOCK) return false;
        break;
    }
    ::ioctl(fd, TIOCEXCL);
    return true;
}

// Undoes claim_exclusive before the descriptor closes.
void release_exclusive(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
}

}  // namespace

namespace {

// USB serial adapters hold received bytes up to their latency timer (16 ms by
// default) before passing them on, unless the driver is asked for low latency.
// True when this switched the flag on (close switches it off again); false
// where it was on already or the driver has no such setting or refuses it (a
// pseudo-terminal does): the port works either way.
bool request_low_latency(int fd) {
#if defined(__linux__)
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0 || (serial.flags & ASYNC_LOW_LATENCY)) return false;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &serial) == 0;
#else
    (void)fd;
    return false;
#endif
}

void end_low_latency(int fd) {
#if defined(__linux__)
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
    serial.flags &= ~ASYNC_LOW_LATENCY;
    ioctl(fd, TIOCSSERIAL, &serial);
#else
    (void)fd;
#endif
}

}  // namespace

PosixSerialLink::~PosixSerialLink() { close(); }

bool PosixSerialLink::open(const std::string& device, std::string& error) {
    close();
    device_ = device;
    lost_ = false;
    open_error_ = 0;
    pending_.clear();
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A terminal in exclusive mode refuses the open itself.
        if (errno == EBUSY) open_error_ = error_port_in_use;
        error = device + ": " + std::strerror(errno);
        return false;
    }
    if (!isatty(fd)) {
        ::close(fd);
        error = device + ": not a serial port";
        return false;
    }
    // Before anything touches the settings or flushes the queues of a port
    // another transfer is using.
    if (!claim_exclusive(fd)) {
        ::close(fd);
        open_error_ = error_port_in_use;
        error = device + ": " + serial_error_text(error_port_in_use);
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        error = device + ": " + std::strerror(errno);
        release_exclusive(fd);
        ::close(fd);
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = device + ": " + std::strerror(errno);
        release_exclusive(fd);
        ::close(fd);
        return false;
    }
    tcflush(fd, TCIOFLUSH);
    low_latency_set_ = request_low_latency(fd);
    fd_ = fd;
    baud_ = 115200;
    return true;
}

void PosixSerialLink::close() {
    if (fd_ >= 0) {
        if (low_latency_set_) end_low_latency(fd_);
        release_exclusive(fd_);
        ::close(fd_);
    }
    low_latency_set_ = false;
    fd_ = -1;
    baud_ = 0;
    pending_.clear();
}

int PosixSerialLink::set_baud_rate(int baud) {
    if (fd_ < 0) return error_port_not_open;
    if (baud <= 0) return error_set_rate;
    const int result = set_terminal_rate(fd_, baud);
    if (result == 0) baud_ = baud;
    return result;
}

bool PosixSerialLink::write(std::string_view bytes) {
    if (fd_ < 0 || lost_) return false;
    const double limit = now() + write_time_limit;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            lost_ = true;
            return false;
        }
        const double left = limit - now();
        if (left <= 0) return false;
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost_ = true;
            return false;
        }
    }
    return true;
}

void PosixSerialLink::fill_buffer() {
    if (fd_ < 0 || lost_) return;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            // A terminal whose other side is gone reads EIO.
            lost_ = true;
        } else if (n == 0) {
            // Raw mode reads 0 both for "nothing yet" and for a hung-up line; poll tells them apart.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) lost_ = true;
        }
        return;
    }
}

std::size_t PosixSerialLink::bytes_waiting() {
    fill_buffer();
    return pending_.size();
}

std::string PosixSerialLink::read_all() {
    fill_buffer();
    std::string out;
    out.swap(pending_);
    return out;
}

double PosixSerialLink::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void PosixSerialLink::wait_for_input(double seconds) {
    if (!pending_.empty()) return;
    if (fd_ < 0 || lost_) {
        pause(seconds);
        return;
    }
    if (seconds <= 0) return;
    pollfd p{fd_, POLLIN, 0};
    timespec limit{};
    limit.tv_sec = static_cast<time_t>(seconds);
    limit.tv_nsec = static_cast<long>((seconds - static_cast<double>(limit.tv_sec)) * 1e9);
    const int rc = ppoll(&p, 1, &limit, nullptr);
    if (rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLIN)) {
        lost_ = true;
    }
}

void PosixSerialLink::pause(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace orbelle::cable
