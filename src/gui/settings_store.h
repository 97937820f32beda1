#pragma once
// soundmodul.ini on disk: every access loads the file afresh and writes it back
// whole, so keys the program does not know survive.
#include <QString>

#include "core/ini/ini_file.h"
#include "core/settings/settings.h"

namespace orbelle::gui {

class SettingsStore {
public:
    SettingsStore() = default;
    explicit SettingsStore(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // The file as it is now; empty when missing or unreadable.
    IniFile load() const;

    Settings read(const QString& program_folder) const;

    // All keys settings_write covers. Failures are ignored by the callers;
    // the result says whether the file was written.
    bool write(const Settings& settings) const;

    // One key on its own (PORT, BAUDRATE, FUNCTION_n).
    bool write_key(const char* section, const char* key, const QString& value) const;

private:
    QString path_;
};

}  // namespace orbelle::gui
