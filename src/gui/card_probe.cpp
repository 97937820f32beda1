#include "gui/card_probe.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orbelle::gui {

bool card_is_present(const CardInfo& info) {
    return info.drive_type_name == QLatin1String("Removable") && info.capacity > 0;
}

namespace {

int read_flag(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = file.read(16).trimmed();
    if (text == "1") return 1;
    if (text == "0") return 0;
    return -1;
}

bool is_network_fs(const QByteArray& type) {
    static const char* const kinds[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "afs"};
    for (const char* kind : kinds)
        if (type == kind) return true;
    return false;
}

}  // namespace

int block_device_removable(const QString& device) {
    const QString real = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(real.isEmpty() ? device : real).fileName();
    if (name.isEmpty()) return -1;
    // Built-in card readers report removable=0 although the card can be taken out.
    if (name.startsWith(QLatin1String("mmcblk"))) return 1;
    // A partition has no flag of its own; its disk (the parent folder in /sys) has.
    const QString node = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (node.isEmpty()) return -1;
    int flag = read_flag(node + QStringLiteral("/removable"));
    if (flag < 0) flag = read_flag(QFileInfo(node).path() + QStringLiteral("/removable"));
    return flag;
}

CardInfo StorageCardProbe::probe(const QString& drive) {
    CardInfo info;
    if (drive.trimmed().isEmpty()) return info;
    const QString wanted = QDir::cleanPath(QFileInfo(drive).absoluteFilePath());
    if (!QFileInfo(wanted).isDir()) return info;

    QStorageInfo volume(wanted);
    if (!volume.isValid() || !volume.isReady()) {
        info.drive_type_name = QStringLiteral("Unknown");
        return info;
    }
    info.label = volume.name();
    info.capacity = static_cast<double>(std::max<qint64>(volume.bytesTotal(), 0));

    const QByteArray type = volume.fileSystemType();
    const QString device = QString::fromLocal8Bit(volume.device());
    if (volume.isRoot() || QDir::cleanPath(volume.rootPath()) != wanted) {
        // A folder inside another volume is no card.
        info.drive_type_name = QStringLiteral("Fixed");
    } else if (is_network_fs(type)) {
        info.drive_type_name = QStringLiteral("Remote");
    } else if (type == "tmpfs" || type == "ramfs") {
        info.drive_type_name = QStringLiteral("RAMDisk");
    } else if (type == "iso9660" || type == "udf") {
        info.drive_type_name = QStringLiteral("CDRom");
#ifdef Q_OS_WIN
    } else {
        // Windows names volumes by GUID, not by a device node: it tells the drive type itself.
        Q_UNUSED(device);
        switch (GetDriveTypeW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(volume.rootPath()).utf16()))) {
        case DRIVE_REMOVABLE: info.drive_type_name = QStringLiteral("Removable"); break;
        case DRIVE_FIXED: info.drive_type_name = QStringLiteral("Fixed"); break;
        case DRIVE_REMOTE: info.drive_type_name = QStringLiteral("Remote"); break;
        case DRIVE_CDROM: info.drive_type_name = QStringLiteral("CDRom"); break;
        case DRIVE_RAMDISK: info.drive_type_name = QStringLiteral("RAMDisk"); break;
        default: info.drive_type_name = QStringLiteral("Unknown"); break;
        }
    }
#else
    } else if (!device.startsWith(QLatin1String("/dev/"))) {
        info.drive_type_name = QStringLiteral("Unknown");
    } else {
        // Where the system does not tell, a mounted volume of its own is taken as a card.
        info.drive_type_name = block_device_removable(device) == 0 ? QStringLiteral("Fixed")
                                                                    : QStringLiteral("Removable");
    }
#endif
    return info;
}

QStringList StorageCardProbe::candidate_drives() {
    QStringList drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isRoot()) continue;
        const QByteArray type = volume.fileSystemType();
        if (type == "tmpfs" || type == "ramfs" || type == "overlay" || type == "squashfs" || is_network_fs(type))
            continue;
        drives << QDir::cleanPath(volume.rootPath());
    }
    drives.removeDuplicates();
    drives.sort();
    return drives;
}

}  // namespace orbelle::gui
