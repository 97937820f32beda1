#pragma once
// soundmodul.ini on disk: every access loads the file afresh and writes it back
// whole, so keys the program does not know survive. A file that exists but
// cannot be read is never replaced.
#include <QString>
#include <functional>

#include "core/ini/ini_file.h"
#include "core/settings/settings.h"

namespace orbelle::gui {

class SettingsStore {
public:
    SettingsStore() = default;
    explicit SettingsStore(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // The file as it is now; empty when missing, unreadable or damaged
    // (*problem then says why, empty otherwise).
    IniFile load(std::string* problem = nullptr) const;

    // All keys settings_write covers; the result says whether the file was
    // written (*error says why not). A failure never stops the program.
    bool write(const Settings& settings, std::string* error = nullptr) const;

    // Single-key writes (PORT, BAUDRATE, FUNCTION_n) and other changes.
    bool update(const std::function<void(IniFile&)>& change, std::string* error = nullptr) const;

private:
    QString path_;
};

}  // namespace orbelle::gui
