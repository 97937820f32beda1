#pragma once
#include <QHash>
// A program folder of its own for each window test: small language files,
// a settings file, a fake card drive and scripted answers to questions.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/text/cp1252.h"
#include "gui/card_probe.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/shell_dialogs.h"

namespace orbelle::gui::test {

// Writes "id=text" lines in Windows-1252 with CR LF, as the delivered files are.
inline void write_language(const QString& folder, const QString& language, const QMap<int, QString>& texts) {
    std::string bytes;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        bytes += std::to_string(it.key()) + "=" + utf8_to_cp1252(ss(it.value())) + "\r\n";
    QFile file(QDir(folder).filePath(language + QStringLiteral(".lang")));
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

inline QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The title as the window manager shows it: "[*]" is "*" while the window is modified.
inline QString shown_title(const QWidget& window) {
    QString title = window.windowTitle();
    title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

// The texts a German and an English file give the shell; the tests compare with them.
inline QMap<int, QString> german_texts() {
    return {{0, "Datei"}, {1, "SD-Karte"}, {2, "Sprache"}, {3, "Hilfe"}, {4, "&Neues Projekt"},
            {5, "Projekt ö&ffnen"}, {12, "&Beenden"}, {16, "&Bedienungsanleitung"}, {19, "Fahrsound"},
            {20, "Zusatzsounds"}, {21, "Notizen"}, {22, "Zusatzsounds 2"}, {23, "Konfiguration"},
            {24, "Allgemein"}, {30, "Status"}, {43, "Auf SD-Karte schreiben"}, {271, "Projekt speichern?"},
            {272, "Das Projekt wurde geändert. Speichern?"}, {273, "Änderungen in '"},
            {274, "' speichern?"}, {322, "Die Bedienungsanleitung"}, {323, "konnte nicht"}, {324, "geöffnet werden."},
            {325, "Datei: "}, {326, " fehlt."}, {327, "Bedienungsanleitung"}, {333, "SD-Karte"},
            {340, "keine Karte"}, {347, "Karte fehlt"}, {449, "Schreibschutz?"}, {450, "Karte prüfen"},
            {451, "Nochmals versuchen"}, {489, "Zusatzsounds 3"}, {579, "Automatisch"}, {1050, ": noch nicht verfügbar."},
            {1053, "Baudrate: "}};
}
inline QMap<int, QString> english_texts() {
    return {{0, "File"}, {1, "SD card"}, {2, "Language"}, {3, "Help"}, {4, "&New project"},
            {5, "&Open project"}, {12, "E&xit"}, {16, "&Manual"}, {19, "Driving sound"},
            {20, "Additional sounds"}, {21, "Notes"}, {22, "Additional sounds 2"}, {23, "Configuration"},
            {24, "General"}, {30, "State"}, {43, "Write to SD card"}, {271, "Save project?"},
            {272, "The project has changed. Save it?"}, {273, "Save changes to '"}, {274, "'?"},
            {327, "Manual"}, {333, "SD card"}, {340, "no card"}, {347, "card missing"},
            {579, "Automatic"}, {1053, "Baud rate: "}};
}

struct RecordingDialogs : ShellDialogs {
    Answer answer = Answer::no;
    QStringList questions;
    QStringList errors;  // title + "|" + text
    Answer ask_yes_no_cancel(QWidget*, const QString& title, const QString& text) override {
        questions << title + QStringLiteral("|") + text;
        return answer;
    }
    void show_error(QWidget*, const QString& title, const QString& text) override {
        errors << title + QStringLiteral("|") + text;
    }
};

struct FakeProbe : CardProbe {
    CardInfo info;                        // what every probe reports ...
    QHash<QString, CardInfo> per_drive;   // ... unless a drive has its own
    QStringList drives;                   // what the drive menu offers
    QStringList probed;
    CardInfo probe(const QString& drive) override {
        probed << drive;
        return per_drive.value(drive, info);
    }
    QStringList candidate_drives() override { return drives; }
};

// A program folder with Deutsch.lang and English.lang and a settings file.
class ShellFolder {
public:
    ShellFolder() {
        write_language(path(), QStringLiteral("Deutsch"), german_texts());
        write_language(path(), QStringLiteral("English"), english_texts());
    }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString settings_file() const { return file(QStringLiteral("soundmodul.ini")); }
    void write_settings(const QByteArray& text) const { write_file(settings_file(), text); }

    ShellEnvironment environment() {
        ShellEnvironment env;
        env.program_folder = path();
        env.user_config_folder = file(QStringLiteral("user"));
        env.card_probe = probe;
        env.dialogs = dialogs;
        env.automatic_update_check = false;
        env.desktop_language = QStringLiteral("English");  // whatever the machine's locale
        return env;
    }
    std::unique_ptr<MainWindow> start() {
        auto window = std::make_unique<MainWindow>(environment());
        window->start_up();
        return window;
    }

    std::shared_ptr<FakeProbe> probe = std::make_shared<FakeProbe>();
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();

private:
    QTemporaryDir dir_;
};

}  // namespace orbelle::gui::test
