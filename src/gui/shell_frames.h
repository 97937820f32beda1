#pragma once
// The three frames below the pages: status with progress, SD card, data cable.
#include <QGroupBox>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace orbelle::gui {

class MemoryBar;

// fra_status: the status label and the file and overall progress bars.
class StatusFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit StatusFrame(QWidget* parent = nullptr);

    QLabel* status_label() const { return status_; }
    // 0 = file, 1 = overall.
    QProgressBar* bar(int index) const { return bars_[index]; }
    // 0, 1 = value labels of the bars; 2 = "Datei:", 3 = "Gesamt:".
    QLabel* progress_label(int index) const { return labels_[index]; }

    // Shows or hides bar index with its value and caption labels.
    void show_progress(int index, bool visible);

    // The Cancel button beside the bars (cmd_abbrechen): shown with the job's
    // stop request while a cable transfer or card write runs; empty hides it.
    QPushButton* cancel_button() const { return cancel_; }
    void offer_cancel(std::function<void()> on_cancel);

private:
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::function<void()> on_cancel_;
    QProgressBar* bars_[2] = {};
    QLabel* labels_[4] = {};
};

// fra_sdcard: card label, memory use, the hidden size list and the card-write button.
class CardFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit CardFrame(QWidget* parent = nullptr);

    QLabel* card_label() const { return card_; }
    QLabel* memory_caption() const { return memory_caption_; }
    MemoryBar* memory_bar() const { return memory_bar_; }
    QLabel* memory_label() const { return memory_; }
    QComboBox* size_list() const { return sizes_; }
    QPushButton* write_button() const { return write_; }

private:
    QLabel* card_ = nullptr;
    QLabel* memory_caption_ = nullptr;
    MemoryBar* memory_bar_ = nullptr;
    QLabel* memory_ = nullptr;
    QComboBox* sizes_ = nullptr;
    QPushButton* write_ = nullptr;
};

// fra_datenkabel: port list, cable-transfer button and data-cable button.
class CableFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit CableFrame(QWidget* parent = nullptr);

    QComboBox* port_list() const { return ports_; }
    QPushButton* transfer_button() const { return transfer_; }
    QPushButton* cable_button() const { return cable_; }

private:
    QComboBox* ports_ = nullptr;
    QPushButton* transfer_ = nullptr;
    QPushButton* cable_ = nullptr;
};

}  // namespace orbelle::gui
