#pragma once
// The waveform window: a slot's sound as the module plays it, the whole sound
// small at the top and the loop join (the end running into the start) large
// below it, so a click at the loop point shows before the card is written.
#include <QDialog>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/sounds/waveform.h"

class QComboBox;
class QLabel;

namespace orbelle::gui {

// Paints one Waveform: the overview in the upper third, the join below.
class WaveformWidget : public QWidget {
    Q_OBJECT
public:
    explicit WaveformWidget(QWidget* parent = nullptr);
    void set_waveform(std::optional<Waveform> wave, const QString& join_caption, const QString& empty_text);
    const std::optional<Waveform>& waveform() const { return wave_; }
    QSize sizeHint() const override { return {720, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Waveform> wave_;
    QString join_caption_;
    QString empty_text_;
};

struct WaveformSlot {
    int slot = 0;
    QString name;  // the row's description
    QString path;
};

class WaveformDialog : public QDialog {
    Q_OBJECT
public:
    WaveformDialog(QWidget* parent, std::vector<WaveformSlot> slots, int first_slot, TextLookup text,
                   char decimal_separator);
    void show_slot(int index);
    WaveformWidget* view() const { return view_; }
    QLabel* join_label() const { return join_label_; }

private:
    std::vector<WaveformSlot> slots_;
    TextLookup text_;
    char decimal_separator_;
    QComboBox* choice_ = nullptr;
    WaveformWidget* view_ = nullptr;
    QLabel* join_label_ = nullptr;
};

}  // namespace orbelle::gui
