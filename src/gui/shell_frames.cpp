/*
 * Builds the three group boxes of the main window's lower area: a status frame with a message, two
 * progress rows and a cancel button; a card frame with a card label, a hidden size list, a memory
 * bar and a write button; and a cable frame with a port list plus transfer and cable buttons. The
 * constructors only create, name and lay out widgets, and apart from the cable frame's blank title
 * they set no captions. Only the status frame connects a signal: its cancel button calls the
 * function that offer_cancel stores.
 */
#include "gui/shell_frames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/memory_bar.h"

namespace orbelle::gui {

StatusFrame::StatusFrame(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("fra_status"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(3);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lab_status"));
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setTextFormat(Qt::PlainText);
    // Ignored horizontally so long messages wrap inside the frame instead of widening it; it takes
    // the spare height that row stretch 0 gives.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    layout->addWidget(status_, 0, 0, 1, 3);

    // Row i+1 holds labels_[i+2], bars_[i] and labels_[i]. So labels_ 2 and 3 sit left of bars 0
    // and 1, and labels_ 0 and 1 sit right of them. show_progress relies on this pairing, and both
    // rows start hidden.
    for (int i = 0; i < 2; ++i) {
        labels_[i + 2] = new QLabel(this);
        labels_[i + 2]->setObjectName(QStringLiteral("lab_fortschritt_%1").arg(i + 2));
        bars_[i] = new QProgressBar(this);
        bars_[i]->setObjectName(QStringLiteral("bar_fortschritt_%1").arg(i));
        bars_[i]->setRange(0, 100);
        bars_[i]->setTextVisible(false);
        bars_[i]->setFixedHeight(12);
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("lab_fortschritt_%1").arg(i));
        labels_[i]->setMinimumWidth(44);
        labels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(labels_[i + 2], i + 1, 0);
        layout->addWidget(bars_[i], i + 1, 1);
        layout->addWidget(labels_[i], i + 1, 2);
        show_progress(i, false);
    }
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cmd_abbrechen"));
    cancel_->setVisible(false);
    // Spans both progress rows in column 3, to the right of the value labels.
    layout->addWidget(cancel_, 1, 3, 2, 1);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Asked once: the job stops at its next file.
        cancel_->setEnabled(false);
        if (on_cancel_) on_cancel_();
    });
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
}

// Each call enables the button again, even after an earlier click disabled it; an empty function
// hides the button, so passing {} withdraws the offer.
void StatusFrame::offer_cancel(std::function<void()> on_cancel) {
    on_cancel_ = std::move(on_cancel);
    cancel_->setEnabled(true);
    cancel_->setVisible(static_cast<bool>(on_cancel_));
}

void StatusFrame::show_progress(int index, bool visible) {
    // index must be 0 or 1; the bar is shown or hidden together with both of its labels.
    bars_[index]->setVisible(visible);
    labels_[index]->setVisible(visible);
    labels_[index + 2]->setVisible(visible);
}

CardFrame::CardFrame(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("fra_sdcard"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(4);

    card_ = new QLabel(this);
    card_->setObjectName(QStringLiteral("lab_sd"));
    card_->setTextFormat(Qt::PlainText);
    card_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(card_, 0, 0, 1, 2);

    sizes_ = new QComboBox(this);
    sizes_->setObjectName(QStringLiteral("cmb_sd_size"));
    sizes_->hide();  // shown by a click into the frame caption
    layout->addWidget(sizes_, 0, 2);

    memory_caption_ = new QLabel(this);
    memory_caption_->setObjectName(QStringLiteral("lab_speicherbelegung"));
    layout->addWidget(memory_caption_, 1, 0);
    // Column 1 is the only stretched column, so the memory bar takes the spare width between its
    // caption and the value label.
    memory_bar_ = new MemoryBar(this);
    layout->addWidget(memory_bar_, 1, 1);
    memory_ = new QLabel(this);
    memory_->setObjectName(QStringLiteral("lab_speicher"));
    memory_->setMinimumWidth(56);
    memory_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(memory_, 1, 2);

    write_ = new QPushButton(this);
    write_->setObjectName(QStringLiteral("cmd_daten_uebertragen_0"));
    write_->setMinimumHeight(28);
    layout->addWidget(write_, 2, 0, 1, 3);
    layout->setColumnStretch(1, 1);
}

CableFrame::CableFrame(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("fra_datenkabel"));
    setTitle(QStringLiteral(" "));  // no caption, but aligned with the frames beside it
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    ports_ = new QComboBox(this);
    ports_->setObjectName(QStringLiteral("cmb_port"));
    ports_->setMaxVisibleItems(12);
    layout->addWidget(ports_);

    transfer_ = new QPushButton(this);
    transfer_->setObjectName(QStringLiteral("cmd_daten_uebertragen_1"));
    transfer_->setMinimumHeight(28);
    layout->addWidget(transfer_);

    cable_ = new QPushButton(this);
    cable_->setObjectName(QStringLiteral("cmd_vkl_9"));
    layout->addWidget(cable_);
}

}  // namespace orbelle::gui
