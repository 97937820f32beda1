/*
 * Opens the media module once per process. media_backend keeps the result of load in a
 * function-local static, so the search and any warning happen only on the first call. load tries
 * each path of media_module_paths in order, skips files that do not exist, and resolves the entry
 * symbol. It returns the first backend that accepts interface_version and gathers every failure
 * into one log line.
 */
#include "gui/media/media_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QtGlobal>

namespace orbelle::gui {

namespace {

media::Backend* load() {
    QString reasons;
    for (const QString& path : media_module_paths()) {
        // A missing file adds no reason, so when no candidate exists the warning ends in " not
        // found".
        if (!QFileInfo::exists(path)) continue;
        // Kept loaded to the end: the players and sinks it made live in its code.
        QLibrary library(path);
        const auto entry = reinterpret_cast<OrbelleMediaEntry>(library.resolve(ORBELLE_MEDIA_ENTRY));
        if (entry == nullptr) {
            reasons += QStringLiteral("\n  ") + library.errorString();
            continue;
        }
        // A null result means the module was built for another interface version, so the search
        // goes on to the next path.
        if (media::Backend* backend = entry(media::interface_version)) return backend;
        reasons += QStringLiteral("\n  ") + path + QStringLiteral(": made for another version of the program");
    }
    qWarning("Sound output unavailable, %s cannot be opened:%s", ORBELLE_MEDIA_MODULE,
             qUtf8Printable(reasons.isEmpty() ? QStringLiteral(" not found") : reasons));
    return nullptr;
}

}  // namespace

QStringList media_module_paths() {
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.filePath(QStringLiteral(ORBELLE_MEDIA_MODULE)),
            QDir::cleanPath(program.filePath(QStringLiteral(ORBELLE_MEDIA_MODULE_DIR "/" ORBELLE_MEDIA_MODULE)))};
}

media::Backend* media_backend() {
    // Built once, even with callers on several threads; a nullptr result is kept too, so a failed
    // search is never tried again.
    static media::Backend* const backend = load();
    return backend;
}

}  // namespace orbelle::gui
