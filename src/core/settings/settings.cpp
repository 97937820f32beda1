#include "core/settings/settings.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "core/ini/file_io.h"
#include "core/lang/text_table.h"
#include "core/platform/platform.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"


namespace orbelle {
namespace {

constexpr double default_sd_size = 1e9;
constexpr std::array<int, 3> default_remote_functions = {66, 1, 31};
constexpr int highest_function_code = 138;

std::string recent_key(int n) { return "RECENT_" + std::to_string(n); }
std::string function_key(int n) { return "FUNCTION_" + std::to_string(n); }

std::string flag_text(bool on) { return on ? "-1" : "0"; }

// A LASTFILE written as a bare name (older versions did) lives beside the
// program. Drive paths, UNC paths and, here, rooted paths are taken as they are.
bool is_relative_project_path(const std::string& path) {
    if (path.empty()) return false;
    if (path.find(":\\", 1) != std::string::npos || path.find(":/", 1) != std::string::npos) return false;
    if (path.find("\\\\") != std::string::npos) return false;
    return path.front() != '/';
}

// A value as the program wrote it, however long; only what goes beyond any
// path a system accepts (another program's doing) is cut, and cut is set.
std::string value_of(const IniFile& ini, const char* section, const char* key, bool& cut) {
    std::string value = ini.get(section, key, {}, settings_value_limit + 1);
    if (value != ini.get(section, key, {}, settings_value_limit)) {
        cut = true;
        value = ini.get(section, key, {}, settings_value_limit);
    }
    return value;
}

std::string text_or(const IniFile& ini, const char* section, const char* key, const std::string& fallback, bool& cut) {
    std::string value = value_of(ini, section, key, cut);
    return value.empty() ? fallback : value;
}

// Card sizes are whole byte counts; written without an exponent however large.
std::string size_text(double bytes) { return format_number(bytes, "0", '.'); }

bool folder_is_writable(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    return platform::may_write_in_folder(folder, join_path(folder, "soundmodul.ini"));
}

}  // namespace

void settings_read(const IniFile& ini, const std::string& program_folder, Settings& s) {
    s.values_cut = false;
    s.project_file = value_of(ini, "FILES", "LASTFILE", s.values_cut);
    if (is_relative_project_path(s.project_file)) {
        s.project_file = join_path(program_folder, s.project_file);
        // Made absolute, it would be longer than any file name can be: no file.
        if (s.project_file.size() > settings_value_limit) s.project_file.clear();
    }

    for (int n = 1; n <= 8; ++n) s.recent_files[n - 1] = value_of(ini, "FILES", recent_key(n).c_str(), s.values_cut);

    s.project_path = text_or(ini, "PATH", "PROJECT", program_folder, s.values_cut);
    s.sound_path = text_or(ini, "PATH", "SOUND", program_folder, s.values_cut);
    s.sequence_path = text_or(ini, "PATH", "SEQUENCE", s.project_path, s.values_cut);

    s.language = language_from_setting(ini.get("SETTINGS", "LANGUAGE"));
    s.sound_preview = leading_number(ini.get("SETTINGS", "SOUND-PREVIEW")) != 0;

    s.sd_drive = value_of(ini, "SD-CARD", "DRIVE", s.values_cut);
    // 0 counts as absent; a negative size is as unusable as a missing one.
    const std::int64_t size = leading_number(ini.get("SD-CARD", "SIZE"));
    s.sd_size = size > 0 ? static_cast<double>(size) : default_sd_size;

    s.auto_update = leading_number(ini.get("UPDATES", "MODE")) == 0;

    const std::int64_t port = leading_number(ini.get("RS232", "PORT"));
    if (port >= 0 && port <= 255) s.com_port_index = static_cast<std::uint8_t>(port);

    // A baud rate that no port could use reads as 0, the "not chosen yet" value.
    const std::int64_t baud = leading_number(ini.get("RS232", "BAUDRATE"));
    s.baud = baud > 0 && baud <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(baud) : 0;
}

Settings settings_read(const IniFile& ini, const std::string& program_folder) {
    Settings s;
    settings_read(ini, program_folder, s);
    return s;
}

void settings_write(IniFile& ini, const Settings& s) {
    ini.set("FILES", "LASTFILE", s.project_file);
    ini.set("PATH", "PROJECT", s.project_path);
    ini.set("PATH", "SEQUENCE", s.sequence_path);
    ini.set("PATH", "SOUND", s.sound_path);
    ini.set("SETTINGS", "LANGUAGE", s.language);
    ini.set("SD-CARD", "DRIVE", s.sd_drive);
    ini.set("SD-CARD", "SIZE", size_text(s.sd_size));
    ini.set("UPDATES", "MODE", s.auto_update ? "0" : "-1");
    ini.set("SETTINGS", "SOUND-PREVIEW", flag_text(s.sound_preview));
    for (int n = 1; n <= 8; ++n) ini.set("FILES", recent_key(n), s.recent_files[n - 1]);
}

void com_port_write(IniFile& ini, std::uint8_t com_port_index) {
    ini.set("RS232", "PORT", std::to_string(com_port_index));
}

void baud_write(IniFile& ini, std::int32_t baud) { ini.set("RS232", "BAUDRATE", std::to_string(baud)); }

void remote_function_write(IniFile& ini, int n, int function_code) {
    if (n < 1 || n > 3) return;
    ini.set("RS232", function_key(n), std::to_string(function_code));
}

bool recent_files_update(Settings& s) {
    const std::string& p = s.project_file;
    // An unnamed project has no place in the list; taking it would push out R8.
    if (p.empty() || p == s.recent_files[0]) return false;
    std::size_t k = 1;
    while (k < s.recent_files.size() && s.recent_files[k] != p) ++k;
    if (k == s.recent_files.size()) k = s.recent_files.size() - 1;  // not listed: the oldest goes
    for (; k > 0; --k) s.recent_files[k] = std::move(s.recent_files[k - 1]);
    s.recent_files[0] = p;
    return true;
}

std::string recent_file_caption(int n, const std::string& path) {
    std::string caption = std::to_string(n) + ": ";
    caption.reserve(caption.size() + path.size() + 4);
    for (char c : path) {
        caption += c;
        if (c == '&') caption += '&';
    }
    return caption;
}

std::array<int, 3> remote_functions_read(const IniFile& ini) {
    std::array<int, 3> codes = default_remote_functions;
    for (int n = 1; n <= 3; ++n) {
        // 0 counts as absent; a code the module does not know would index past its tables.
        const std::int64_t code = leading_number(ini.get("RS232", function_key(n)));
        if (code >= 1 && code <= highest_function_code) codes[n - 1] = static_cast<int>(code);
    }
    return codes;
}

std::string settings_file_path(const std::string& program_folder, const std::string& user_config_folder) {
    if (folder_is_writable(program_folder)) return join_path(program_folder, "soundmodul.ini");
    std::error_code ec;
    std::filesystem::create_directories(user_config_folder, ec);  // a failure shows when writing
    return join_path(user_config_folder, "soundmodul.ini");
}

Settings settings_load(const std::string& ini_path, const std::string& program_folder) {
    const std::optional<IniFile> ini = IniFile::load(ini_path);
    return settings_read(ini ? *ini : IniFile(), program_folder);
}

SettingsFile settings_file_load(const std::string& ini_path) {
    SettingsFile file;
    std::error_code ec;
    if (!std::filesystem::exists(ini_path, ec) && !ec) return file;
    std::string why;
    std::optional<IniFile> ini = IniFile::load(ini_path, &why);
    if (!ini) {
        file.problem = why.empty() ? "\"" + ini_path + "\" cannot be read" : why;
        return file;
    }
    bool any_section = false;
    for (const std::string& name : ini->sections()) any_section = any_section || !name.empty();
    const std::string text = ini->to_text();
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!any_section && !blank) {
        file.problem = "\"" + ini_path + "\" holds no settings (no [SECTION] line)";
        return file;
    }
    file.ini = std::move(*ini);
    return file;
}

bool settings_update(const std::string& ini_path, const std::function<void(IniFile&)>& change, std::string* error) {
    std::string why;
    std::optional<IniFile> ini = IniFile::load(ini_path, &why);
    if (!ini) {
        // A file that exists but cannot be read is kept rather than replaced blindly.
        std::error_code ec;
        if (std::filesystem::exists(ini_path, ec) || ec) {
            if (error) *error = why;
            return false;
        }
        ini.emplace();
    }
    change(*ini);
    return ini->save(ini_path, error);
}

bool settings_save(const std::string& ini_path, const Settings& settings, std::string* error) {
    return settings_update(ini_path, [&](IniFile& ini) { settings_write(ini, settings); }, error);
}

}  // namespace orbelle
