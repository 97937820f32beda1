/*
 * Finds the manual for a language and opens it with the desktop, and builds and starts the command
 * line of the external updater. The builders only assemble strings; open_manual and start_updater
 * are the only calls that reach the desktop or start a process.
 */
#include "gui/help_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "core/version.h"
#include "gui/qt_text.h"

namespace orbelle::gui {

namespace {

struct ManualFile {
    const char* language;
    const char* file;
};
// Only these exact language names have a manual; any other name, or one in a different case, gets
// an empty file name.
constexpr ManualFile manual_files[] = {
    {"Deutsch", "Soundmodul_ZOR-TK-4.pdf"},
    {"English", "Soundmodul_ZOR-TK-4_GB.pdf"},
    {"Francais", "Soundmodul_ZOR-TK-4_FR.pdf"},
};

}  // namespace

QString manual_file_name(const QString& language) {
    for (const auto& entry : manual_files)
        if (language == QLatin1String(entry.language)) return QString::fromLatin1(entry.file);
    return {};
}

QString manual_path(const QString& program_folder, const QString& language) {
    const QString name = manual_file_name(language);
    if (name.isEmpty()) return {};
    return QDir(program_folder).filePath(name);
}

QString manual_error_text(const TextTable& texts, const QString& path) {
    const QString cr = QStringLiteral("\r");
    // Lines are split by bare CR, and the path is shown with native separators between texts 325
    // and 326.
    return qs(texts[322]) + cr + cr + qs(texts[323]) + cr + qs(texts[324]) + cr + cr + qs(texts[325]) +
           QDir::toNativeSeparators(path) + qs(texts[326]);
}

bool open_manual(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString updater_command_line(const QString& language, quint64 window_id, const QString& update_base,
                             int mode) {
    // Trailing slashes are cut because update_path starts with "/", so a base ending in "//" still
    // gives exactly one slash at the join.
    QString base = update_base.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QStringList fields = {
        QStringLiteral("*") + QString::fromLatin1(module_name) + QLatin1Char(' ') + QString::fromLatin1(program_name),
        qs(version_text()),
        QString::fromLatin1(module_name) + QLatin1Char(' ') + QString::fromLatin1(program_name) + QStringLiteral(".exe"),
        QString::number(window_id),
        base + QString::fromLatin1(update_path),
        QString::number(mode & 0xFF),
        language == QLatin1String("Deutsch") ? QStringLiteral("de") : QStringLiteral("gb"),
    };
    // The first field carries its own "*", so after joining every field, the first included, is
    // preceded by "*", which is what the updater splits on.
    return fields.join(QStringLiteral(" *"));
}

QString updater_program(const QString& program_folder) {
    const QDir folder(program_folder);
    const QString hidden = folder.filePath(QStringLiteral("U_p_d_a_t_e_r.exe"));
    if (QFileInfo(hidden).isFile()) return hidden;
    return folder.filePath(QStringLiteral("Updater.exe"));
}

bool start_updater(const QString& program_folder, const QString& command_line) {
    const QString program = updater_program(program_folder);
    if (!QFileInfo(program).isFile()) return false;
    QProcess process;
    process.setProgram(program);
#ifdef Q_OS_WIN
    // The updater splits the raw command line at " *" itself; no quoting added.
    process.setNativeArguments(command_line);
#else
    // Outside Windows the whole line goes to the updater as one argument and is not split.
    process.setArguments({command_line});
#endif
    process.setWorkingDirectory(program_folder);
    // The updater runs on its own after this returns; the result only tells whether it started.
    return process.startDetached();
}

}  // namespace orbelle::gui
