#include "core/platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "core/text/paths.h"

namespace orbelle::platform {
namespace {

namespace fs = std::filesystem;

// Paths go through std::filesystem's own conversion, so a name means the same
// file here as in every other file call of the program.
std::wstring wide(const std::string& path) { return fs::path(path).wstring(); }

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The C library's text where the error has an errno counterpart, so a
// message reads (and is recognised) the same as on other systems.
std::string error_text(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    default: break;
    }
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
                                   reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? "error " + std::to_string(code) : utf8(text);
}

std::string folder_of(const std::string& target) {
    const fs::path p(target);
    return p.parent_path().empty() ? std::string(".") : p.parent_path().string();
}

// Creates a new file beside target; named after it so a leftover shows what it belonged to.
HANDLE create_temporary(const std::string& target, std::string& temp_path) {
    std::random_device random;
    // The same ".NAME.tmp" + 8 hex digits as elsewhere, so a leftover is recognised and removed.
    const std::string stem = temporary_name_stem(fs::path(target).filename().string(), ".tmp", 8);
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temp_path = join_path(folder_of(target), stem + suffix);
        HANDLE file = CreateFileW(wide(temp_path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// MoveFileEx with write-through already makes the rename durable.
void sync_folder(const std::string&) {}

bool write_file_replacing(const std::string& path, std::string_view bytes, std::string& error) {
    std::string temp_path;
    HANDLE file = create_temporary(path, temp_path);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot create a temporary file beside \"" + path + "\": " + error_text(GetLastError());
        return false;
    }
    const auto fail = [&](const std::string& what, DWORD code) {
        DeleteFileW(wide(temp_path).c_str());
        error = what + " \"" + path + "\": " + error_text(code);
        return false;
    };
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), want, &written, nullptr) || written == 0) {
            const DWORD code = GetLastError();
            CloseHandle(file);
            return fail("cannot write", code);
        }
        bytes.remove_prefix(written);
    }
    if (!FlushFileBuffers(file)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        return fail("cannot flush", code);
    }
    if (!CloseHandle(file)) return fail("cannot close", GetLastError());
    // A read-only old file refuses to be replaced, as a read-only file should.
    if (!MoveFileExW(wide(temp_path).c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("cannot replace", GetLastError());
    return true;
}

std::error_code replace_file(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.wstring().c_str(), to.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

bool folder_marked_read_only(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(wide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool can_create_file_in(const std::string& folder) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string probe = join_path(folder, "orbelle-write-test-" + std::to_string(random()) + ".tst");
        // Removed by the system when closed, so even a crash leaves nothing behind.
        HANDLE file = CreateFileW(wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        return CloseHandle(file) != 0;
    }
    return false;
}

bool may_write_in_folder(const std::string& folder, const std::string& file) {
    // Windows grants writing through access lists that only a real attempt
    // shows; the read-only attribute of the settings file is what stops it here.
    if (GetFileAttributesW(wide(folder).c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    const DWORD attributes = GetFileAttributesW(wide(file).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
}

std::string user_settings_folder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n >= buffer.size()) return {};
    return (fs::path(std::wstring(buffer.data(), n)) / "orbelle").string();
}

std::string program_folder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return ".";
        if (n < buffer.size()) return fs::path(std::wstring(buffer.data(), n)).parent_path().string();
        if (buffer.size() >= 32768) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

bool local_time(std::time_t t, std::tm& out) { return localtime_s(&out, &t) == 0; }

}  // namespace orbelle::platform
