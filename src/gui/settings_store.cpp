#include "gui/settings_store.h"

#include "gui/qt_text.h"

namespace orbelle::gui {

IniFile SettingsStore::load() const {
    if (path_.isEmpty()) return {};
    return IniFile::load(ss(path_)).value_or(IniFile{});
}

bool SettingsStore::write(const Settings& settings) const {
    if (path_.isEmpty()) return false;
    return settings_save(ss(path_), settings);
}

bool SettingsStore::update(const std::function<void(IniFile&)>& change) const {
    if (path_.isEmpty()) return false;
    return settings_update(ss(path_), change);
}

}  // namespace orbelle::gui
