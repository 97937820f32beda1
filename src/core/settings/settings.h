#pragma once
// soundmodul.ini: the program's own settings (last project, recent files,
// folders, language, card, update mode, serial port and baud rate).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/ini/ini_file.h"

namespace orbelle {

struct Settings {
    std::string project_file;                // [FILES] LASTFILE, made absolute on read
    std::array<std::string, 8> recent_files; // [FILES] RECENT_1 .. RECENT_8, newest first
    std::string project_path;                // [PATH] PROJECT
    std::string sound_path;                  // [PATH] SOUND
    std::string sequence_path;               // [PATH] SEQUENCE
    std::string language;                    // [SETTINGS] LANGUAGE (digits mapped to names)
    bool sound_preview = false;              // [SETTINGS] SOUND-PREVIEW
    std::string sd_drive;                    // [SD-CARD] DRIVE: a drive letter or, here, a mount path
    double sd_size = 1e9;                    // [SD-CARD] SIZE in bytes
    bool auto_update = true;                 // [UPDATES] MODE == 0
    std::uint8_t com_port_index = 0;         // [RS232] PORT
    std::int32_t baud = 0;                   // [RS232] BAUDRATE
    // A path value was longer than settings_value_limit (so not written by
    // this program) and was cut on read; told to the user once.
    bool values_cut = false;
};

// Path values (LASTFILE, RECENT_n, PATH, DRIVE) read back as long as they were
// written, up to the longest path a system accepts; what is longer is cut.
inline constexpr std::size_t settings_value_limit = 32767;

// Reads every key but the remote-control functions, applying defaults as
// documented for each key. program_folder ends without a separator.
Settings settings_read(const IniFile& ini, const std::string& program_folder);
// The same into existing settings: a PORT outside 0..255 keeps the port index
// the settings already hold; every other key takes its value or its default.
void settings_read(const IniFile& ini, const std::string& program_folder, Settings& settings);

// Writes LASTFILE, PROJECT, SEQUENCE, SOUND, LANGUAGE, DRIVE, SIZE, MODE,
// SOUND-PREVIEW and RECENT_1..8, in that order; PORT, BAUDRATE and FUNCTION_n
// are written only by their own single-key writes.
void settings_write(IniFile& ini, const Settings& settings);

// The single-key writes: the port list choice, the baud rate chosen with
// Alt+1..9, and function n (1..3) of the remote-control window.
void com_port_write(IniFile& ini, std::uint8_t com_port_index);
void baud_write(IniFile& ini, std::int32_t baud);
void remote_function_write(IniFile& ini, int n, int function_code);

// File-level helpers. settings_load reads the file at ini_path (defaults when it
// is missing or unreadable). settings_save and settings_update compose the new
// contents on top of what the file holds, so other keys survive, and replace it
// atomically; they return false (and a description in error) when that fails.
// A missing file is created.
Settings settings_load(const std::string& ini_path, const std::string& program_folder);

// The settings file as the program starts from it. A file that exists but
// cannot be used (unreadable, too large, not a file, or bytes without a single
// section) gives an empty IniFile, so every key takes its default, and
// `problem` names the file and the cause. A missing file is no problem: that
// is a first start.
struct SettingsFile {
    IniFile ini;
    std::string problem;
};
SettingsFile settings_file_load(const std::string& ini_path);
bool settings_save(const std::string& ini_path, const Settings& settings, std::string* error = nullptr);
bool settings_update(const std::string& ini_path, const std::function<void(IniFile&)>& change,
                     std::string* error = nullptr);

// Moves project_file to the top of the recent list. Returns false, changing
// nothing, when it already is first (then nothing is to be written).
bool recent_files_update(Settings& settings);

// Menu caption of recent entry n (1..8): "n: path" with every '&' doubled.
std::string recent_file_caption(int n, const std::string& path);

// The three function codes of the remote-control window ([RS232] FUNCTION_1..3;
// 66, 1 and 31 when absent or 0).
std::array<int, 3> remote_functions_read(const IniFile& ini);

// Where soundmodul.ini lives: beside the program when that folder is writable,
// otherwise in the per-user configuration folder (created when needed).
std::string settings_file_path(const std::string& program_folder, const std::string& user_config_folder);

}  // namespace orbelle
