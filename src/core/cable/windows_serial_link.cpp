/*
 * Implements SerialLink over a Windows COM handle with the Win32 comm calls, and lists the
 * system's COM ports from the registry. Reads never block: fill_buffer drains whatever the driver
 * holds into pending_, which bytes_waiting and read_all serve. Blocking happens only in
 * wait_for_input, which briefly switches the timeouts to a waiting read and back. Writes loop
 * until all bytes have gone. A call that fails with a code is_gone recognizes sets lost_, after
 * which write and fill_buffer do nothing until the next open clears it.
 */
#include "core/cable/windows_serial_link.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace orbelle::cable {
namespace {

HANDLE as_handle(void* h) { return static_cast<HANDLE>(h); }

// Two passes: the first call asks for the UTF-16 length, the second fills a buffer of that size.
// Empty input returns at once without calling it.
std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string last_error_text() {
    const DWORD code = GetLastError();
    char* buffer = nullptr;
    // FormatMessageA allocates the buffer itself, and it is released with LocalFree; the text is
    // requested in English.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                                   reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = n && buffer ? std::string(buffer, n) : std::string();
    if (buffer) LocalFree(buffer);
    // Trailing line breaks, spaces and periods are cut so the text reads well after "device: ". If
    // nothing is left, the bare code is given, e.g. "error 5".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : text;
}

// A port that went away (USB cable pulled) fails its calls with one of these.
bool is_gone(DWORD code) {
    // ERROR_ACCESS_DENIED and ERROR_FILE_NOT_FOUND count too, so any read, write or status call
    // failing with them marks the link lost.
    return code == ERROR_BAD_COMMAND || code == ERROR_ACCESS_DENIED || code == ERROR_DEVICE_NOT_CONNECTED ||
           code == ERROR_GEN_FAILURE || code == ERROR_OPERATION_ABORTED || code == ERROR_INVALID_HANDLE ||
           code == ERROR_FILE_NOT_FOUND;
}

// Reads return at once with whatever has arrived; wait_for_input does the waiting.
COMMTIMEOUTS immediate_reads(double write_time_limit) {
    COMMTIMEOUTS timeouts{};
    // A MAXDWORD interval with zero totals makes ReadFile return at once with whatever is
    // buffered, even nothing. Writes get write_time_limit in milliseconds, e.g. 5.0 gives 5000.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(write_time_limit * 1000);
    return timeouts;
}

}  // namespace

std::string windows_port_path(const std::string& device) {
    // A name already prefixed is returned unchanged, so the prefix is never doubled; "COM12"
    // becomes "\\.\COM12".
    if (device.rfind("\\\\.\\", 0) == 0) return device;
    return "\\\\.\\" + device;
}

std::vector<std::string> windows_serial_ports() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    // Values are enumerated until ERROR_NO_MORE_ITEMS; entries that fail or are not strings are
    // skipped rather than ending the loop. The sizes are declared inside the loop because
    // RegEnumValueW overwrites them on each call.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD name_size = 256;
        wchar_t value[256];
        DWORD value_size = sizeof value;
        DWORD type = 0;
        const LONG rc = RegEnumValueW(key, index, name, &name_size, nullptr, &type,
                                      reinterpret_cast<BYTE*>(value), &value_size);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        std::string port;
        // Only ASCII characters are kept, and copying stops at the first null or at the stored
        // size.
        for (std::size_t i = 0; i < value_size / sizeof(wchar_t) && value[i]; ++i)
            if (value[i] < 128) port += static_cast<char>(value[i]);
        if (!port.empty()) ports.push_back(port);
    }
    RegCloseKey(key);
    // The number is read after the first three characters, so "COM10" sorts after "COM9". Names
    // with equal or no number fall back to plain string order.
    const auto number = [](const std::string& p) { return std::atoi(p.c_str() + std::min<std::size_t>(3, p.size())); };
    std::sort(ports.begin(), ports.end(), [&](const std::string& a, const std::string& b) {
        return number(a) != number(b) ? number(a) < number(b) : a < b;
    });
    return ports;
}

WindowsSerialLink::~WindowsSerialLink() { close(); }

bool WindowsSerialLink::open(const std::string& device, std::string& error) {
    // Reopening first closes any current handle and resets the lost flag, the open error and
    // pending input.
    close();
    device_ = device;
    lost_ = false;
    open_error_ = 0;
    pending_.clear();
    // No sharing: the port is this program's alone while it is open.
    HANDLE h = CreateFileW(widen(windows_port_path(device)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Access denied and sharing violations are both reported through open_error() as
        // error_port_in_use; other failures leave it 0.
        if (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION)
            open_error_ = error_port_in_use;
        error = device + ": " + last_error_text();
        return false;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) {
        // A handle on which GetCommState fails is treated as not being a serial port, and it is
        // closed before returning.
        error = device + ": not a serial port";
        CloseHandle(h);
        return false;
    }
    // 115200 8N1, raw: no flow control, no character translation.
    dcb.BaudRate = 115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    // DTR and RTS are held on, and no handshake gates output.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(h, &dcb)) {
        error = device + ": " + last_error_text();
        CloseHandle(h);
        return false;
    }
    COMMTIMEOUTS timeouts = immediate_reads(write_time_limit);
    SetCommTimeouts(h, &timeouts);
    SetupComm(h, 65536, 65536);
    // Anything queued before the open is dropped, so the first read sees only new bytes.
    PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    // The handle is stored only after every step succeeded, so is_open() stays false after any
    // earlier return.
    handle_ = h;
    baud_ = 115200;
    return true;
}

void WindowsSerialLink::close() {
    // Closing an already closed link does nothing. lost_ and device_ are kept, so lost() and
    // device() still answer after close.
    if (handle_) CloseHandle(as_handle(handle_));
    handle_ = nullptr;
    baud_ = 0;
    pending_.clear();
}

int WindowsSerialLink::set_baud_rate(int baud) {
    if (!handle_) return error_port_not_open;
    // Zero or negative rates are refused before the driver is asked. Any positive rate goes into
    // DCB.BaudRate unchanged, and baud_ changes only on success.
    if (baud <= 0) return error_set_rate;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(as_handle(handle_), &dcb)) return error_read_state;
    dcb.BaudRate = static_cast<DWORD>(baud);
    if (!SetCommState(as_handle(handle_), &dcb)) return error_set_rate;
    baud_ = baud;
    return 0;
}

bool WindowsSerialLink::write(std::string_view bytes) {
    if (!handle_ || lost_) return false;
    // The deadline ends the loop only when a WriteFile call takes no bytes; as long as each call
    // writes something, the loop goes on past it.
    const double limit = now() + write_time_limit;
    while (!bytes.empty()) {
        DWORD written = 0;
        // Each WriteFile gets at most 64 KiB, and remove_prefix drops what was taken. For example,
        // 100000 bytes go as 65536, then 34464.
        if (!WriteFile(as_handle(handle_), bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 65536)),
                       &written, nullptr)) {
            if (is_gone(GetLastError())) lost_ = true;
            return false;
        }
        bytes.remove_prefix(written);
        if (written == 0 && now() > limit) return false;
    }
    return true;
}

void WindowsSerialLink::fill_buffer() {
    // With the immediate-read timeouts, each ReadFile returns at once, so the loop drains the
    // driver until a read yields 0 bytes or fails.
    if (!handle_ || lost_) return;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(as_handle(handle_), buffer, sizeof buffer, &n, nullptr)) {
            if (is_gone(GetLastError())) lost_ = true;
            return;
        }
        if (n == 0) return;
        pending_.append(buffer, n);
    }
}

std::size_t WindowsSerialLink::bytes_waiting() {
    fill_buffer();
    return pending_.size();
}

std::string WindowsSerialLink::read_all() {
    fill_buffer();
    std::string out;
    // Swapping hands over the buffer and leaves pending_ empty.
    out.swap(pending_);
    return out;
}

double WindowsSerialLink::now() const {
    using namespace std::chrono;
    // Uses steady_clock, so the value never goes back when the wall clock is changed.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void WindowsSerialLink::wait_for_input(double seconds) {
    // Bytes already in pending_ count as input, so there is no wait.
    if (!pending_.empty()) return;
    if (!handle_ || lost_) {
        // A closed or lost port sleeps the full time, so callers' timing loops still advance.
        pause(seconds);
        return;
    }
    if (seconds <= 0) return;
    // With these timeouts the driver holds the read until one byte has come
    // (then returns what is there) or the limit passes: a wait in the kernel.
    COMMTIMEOUTS waiting = immediate_reads(write_time_limit);
    // With both the interval and the multiplier at MAXDWORD and a nonzero constant, ReadFile
    // returns when any byte arrives or when the constant passes. Seconds are rounded up to whole
    // milliseconds and clamped to 1 ms..1 h; 0.0005 s gives 1 ms and 0.0012 s gives 2 ms.
    waiting.ReadTotalTimeoutMultiplier = MAXDWORD;
    waiting.ReadTotalTimeoutConstant = static_cast<DWORD>(std::clamp(seconds * 1000.0 + 0.999, 1.0, 3600e3));
    if (SetCommTimeouts(as_handle(handle_), &waiting)) {
        char buffer[65536];
        DWORD n = 0;
        // The timeouts are restored to immediate right after this read, so later reads and
        // fill_buffer do not block.
        const BOOL ok = ReadFile(as_handle(handle_), buffer, sizeof buffer, &n, nullptr);
        const DWORD code = ok ? 0 : GetLastError();
        COMMTIMEOUTS immediate = immediate_reads(write_time_limit);
        SetCommTimeouts(as_handle(handle_), &immediate);
        if (!ok && is_gone(code)) lost_ = true;
        // n stays 0 after a failed read, so nothing is appended then.
        pending_.append(buffer, n);
        return;
    }
    // A driver without that mode: watch its input count.
    const double limit = now() + seconds;
    for (;;) {
        COMSTAT status{};
        DWORD errors = 0;
        // ClearCommError reports the driver's input count without reading. The loop polls about
        // every 2 ms until bytes are queued or the time is up, and leaves them for the next
        // bytes_waiting or read_all to fetch.
        if (!ClearCommError(as_handle(handle_), &errors, &status)) {
            if (is_gone(GetLastError())) lost_ = true;
            return;
        }
        if (status.cbInQue > 0) return;
        const double left = limit - now();
        if (left <= 0) return;
        pause(std::min(left, 0.002));
    }
}

void WindowsSerialLink::pause(double seconds) {
    // Zero or negative waits return at once.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace orbelle::cable
