/*
 * Forwards each load, write and update to the settings-file functions with the stored path; a
 * store with no path loads an empty file and reports writes as failed.
 */
#include "gui/settings_store.h"

#include "gui/qt_text.h"

namespace orbelle::gui {

IniFile SettingsStore::load(std::string* problem) const {
    if (path_.isEmpty()) return {};
    SettingsFile file = settings_file_load(ss(path_));
    if (problem) *problem = file.problem;
    return std::move(file.ini);
}

bool SettingsStore::write(const Settings& settings, std::string* error) const {
    // Without a path this returns false and leaves *error as it was.
    if (path_.isEmpty()) return false;
    return settings_save(ss(path_), settings, error);
}

bool SettingsStore::update(const std::function<void(IniFile&)>& change, std::string* error) const {
    if (path_.isEmpty()) return false;
    return settings_update(ss(path_), change, error);
}

}  // namespace orbelle::gui
