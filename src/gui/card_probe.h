#pragma once
// What the one-second card watcher asks about the card drive. On this platform a
// card is a mounted removable volume and sd_drive holds its mount path.
#include <QString>
#include <QStringList>

namespace orbelle::gui {

struct CardInfo {
    // "Missing", "Unknown", "Removable", "Fixed", "Remote", "CDRom" or "RAMDisk".
    QString drive_type_name = QStringLiteral("Missing");
    QString label;          // volume label, may be empty
    double capacity = 0;    // total bytes; 0 when the volume cannot report it
};

// A card counts as present when it is a removable volume with a capacity.
bool card_is_present(const CardInfo& info);

class CardProbe {
public:
    virtual ~CardProbe() = default;
    virtual CardInfo probe(const QString& drive) = 0;
    // The drives the "SD-Karte" menu offers: mount paths of the volumes that
    // could hold a card.
    virtual QStringList candidate_drives() { return {}; }
};

// Probes a mount path with QStorageInfo. Only the root of a mounted, ready
// volume other than "/" can be a card; its block device decides "Removable"
// (read from /sys where the system offers it).
class StorageCardProbe : public CardProbe {
public:
    CardInfo probe(const QString& drive) override;
    // Every mounted, ready volume but the root, sorted by path.
    QStringList candidate_drives() override;
};

// The removable flag of a block device such as "/dev/sdb1"; -1 when unknown.
int block_device_removable(const QString& device);

}  // namespace orbelle::gui
