#pragma once
// The card commands of the main window: the card write (toolbar "SD_Card", the
// card frame's button, F11 for the quick write) on a worker thread with file
// and overall progress, the firmware file chosen from the "SD-Karte" menu,
// formatting through the desktop's disk utility, and the card-size list.
#include <QObject>
#include <QString>
#include <memory>

#include "core/interaction.h"
#include "gui/project/project_dialogs.h"

class QAction;
class QThread;

namespace orbelle::gui {

class MainWindow;
class MarshalledInteraction;
class WindowInteraction;

// The desktop's disk utility, when one is installed: program and arguments.
struct DiskUtility {
    QString program;
    QStringList arguments;
};
// `device` is the card's block device (e.g. /dev/sdb1), empty when unknown.
DiskUtility find_disk_utility(const QString& device);

class CardCommands : public QObject {
    Q_OBJECT
public:
    CardCommands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs);
    ~CardCommands() override;

    // Starts the card write; false when it could not start (no card, running).
    bool card_write(bool quick);
    bool running() const { return worker_ != nullptr; }

    // "SD-Karte formatieren": the disk utility, or how to format as FAT32.
    void format_card();

    // [SD-CARD] FIRMWARE of soundmodul.ini: the firmware image the card write copies.
    QString firmware_file() const;
    void set_firmware_file(const QString& path);
    // The menu item that chooses it.
    QAction* firmware_action() const { return firmware_action_; }
    // "SD-Karte" menu item of the card write.
    QAction* write_action() const { return write_action_; }

    // Card size entry i of the size list (1 GB .. 128 GB).
    void choose_card_size(int index);
    // Shows the size list (otherwise hidden) with the focus on it: a click on the
    // card frame's caption or the "SD-Karte" menu item, for the keyboard.
    void offer_card_sizes();

Q_SIGNALS:
    // The card write ended (the window is unlocked again); ok when every step succeeded.
    void card_write_finished(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose_firmware_file();
    void finish(bool ok);
    char decimal_separator() const;

    MainWindow& window_;
    std::shared_ptr<ProjectDialogs> dialogs_;
    std::unique_ptr<WindowInteraction> window_ui_;
    std::unique_ptr<MarshalledInteraction> worker_ui_;
    QThread* worker_ = nullptr;
    QAction* firmware_action_ = nullptr;
    QAction* write_action_ = nullptr;
    QAction* size_action_ = nullptr;
    double shown_card_size_ = 0;
    struct Outcome;
    std::shared_ptr<Outcome> outcome_;
};

// Registers the card commands with `window`; call before window.start_up().
CardCommands* install_card_commands(MainWindow& window, std::shared_ptr<ProjectDialogs> dialogs = {});

}  // namespace orbelle::gui
