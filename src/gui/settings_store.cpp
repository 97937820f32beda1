#include "gui/settings_store.h"

#include "gui/qt_text.h"

namespace orbelle::gui {

IniFile SettingsStore::load() const {
    if (path_.isEmpty()) return {};
    return IniFile::load(ss(path_)).value_or(IniFile{});
}

Settings SettingsStore::read(const QString& program_folder) const {
    return settings_read(load(), ss(program_folder));
}

bool SettingsStore::write(const Settings& settings) const {
    if (path_.isEmpty()) return false;
    IniFile ini = load();
    settings_write(ini, settings);
    return ini.save(ss(path_));
}

bool SettingsStore::write_key(const char* section, const char* key, const QString& value) const {
    if (path_.isEmpty()) return false;
    IniFile ini = load();
    ini.set(section, key, ss(value));
    return ini.save(ss(path_));
}

}  // namespace orbelle::gui
