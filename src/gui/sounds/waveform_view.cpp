/*
 * Shows a slot's decoded sound in a dialog: a combo box picks one of the given slots, and each
 * change of choice reads that slot's file with read_waveform into 1000 overview columns. The
 * dialog formats the loop join's jump as a percentage using the caller's decimal separator for the
 * label below. It hands the wave and its captions to WaveformWidget, which repaints. The widget
 * draws the whole sound in its upper third as one min-to-max line per pixel column, and the join
 * samples below it as a path with a dashed marker at the loop point.
 */
#include "gui/sounds/waveform_view.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "gui/qt_text.h"
#include "gui/sounds/sound_loudness.h"

namespace orbelle::gui {

namespace {

// Text-table ids for the window's title and captions.
constexpr int text_waveform_title = 1194;
constexpr int text_join_caption = 1195;
constexpr int text_join_jump = 1199;
constexpr int text_empty_slot = 1586;
// The number of low/high columns requested from read_waveform for the overview.
constexpr int overview_columns = 1000;

}  // namespace

WaveformWidget::WaveformWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pic_waveform"));
    setMinimumSize(360, 240);
    setAutoFillBackground(true);
}

void WaveformWidget::set_waveform(std::optional<Waveform> wave, const QString& join_caption, const QString& empty_text) {
    wave_ = std::move(wave);
    join_caption_ = join_caption;
    empty_text_ = empty_text;
    update();
}

void WaveformWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    // With no wave, or with a wave of zero samples, only the centred empty-slot text is drawn.
    if (!wave_ || wave_->samples == 0) {
        p.setPen(palette().text().color());
        p.drawText(rect(), Qt::AlignCenter, empty_text_);
        return;
    }
    const QColor ink = palette().text().color();
    const QColor line = palette().mid().color();
    const int w = width();
    const QRect top(0, 0, w, height() / 3);
    // The join area starts 20 pixels below the overview, leaving the 18-pixel strip drawn at
    // top.bottom() + 2 for the join caption.
    const QRect bottom(0, top.bottom() + 20, w, height() - top.height() - 20);

    // Overview: one vertical line from the lowest to the highest sample per column.
    p.setPen(line);
    p.drawLine(top.left(), top.center().y(), top.right(), top.center().y());
    p.setPen(ink);
    const auto& cols = wave_->columns;
    const auto y_of = [](const QRect& r, int sample) {
        // Scales a 16-bit sample to half the rect height less a 2-pixel margin, with positive
        // samples upward. For a 100-pixel rect, 16384 lands 16384 / 32768 * 48 = 24 pixels above
        // the centre.
        return r.center().y() - static_cast<int>(static_cast<double>(sample) / 32768.0 * (r.height() / 2 - 2));
    };
    for (int x = 0; x < w && !cols.empty(); ++x) {
        // Pixel x covers columns [from, to). With 1000 columns and w = 500, x = 3 gives columns 6
        // and 7. When the widget is wider than the column count, from + 1 still gives each pixel
        // one column: with w = 2000, x = 3 gives column 1.
        const std::size_t from = static_cast<std::size_t>(x) * cols.size() / static_cast<std::size_t>(w);
        const std::size_t to = std::max(from + 1, static_cast<std::size_t>(x + 1) * cols.size() / static_cast<std::size_t>(w));
        // Starting at the opposite extremes lets the first column set both bounds.
        int low = 32767;
        int high = -32768;
        for (std::size_t i = from; i < std::min(to, cols.size()); ++i) {
            low = std::min<int>(low, cols[i].low);
            high = std::max<int>(high, cols[i].high);
        }
        p.drawLine(x, y_of(top, high), x, y_of(top, low));
    }

    // The join, sample by sample: the end left of the middle line, the start right of it.
    p.drawText(QRect(0, top.bottom() + 2, w, 18), Qt::AlignCenter, join_caption_);
    const auto& join = wave_->join;
    // Fewer than two join samples draws no join, since step divides by join.size() - 1.
    if (join.size() < 2) return;
    p.setPen(line);
    p.drawLine(bottom.left(), bottom.center().y(), bottom.right(), bottom.center().y());
    // Spreads the samples over the full width; for example, w = 721 with 9 samples gives 90 pixels
    // per sample.
    const double step = static_cast<double>(w - 1) / static_cast<double>(join.size() - 1);
    // The marker sits half a step before join_at, between the last end sample and the first start
    // sample; join_at 4 with step 90 gives x = 315.
    const int join_x = static_cast<int>((static_cast<double>(wave_->join_at) - 0.5) * step);
    p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
    p.drawLine(join_x, bottom.top(), join_x, bottom.bottom());
    QPainterPath path;
    path.moveTo(0, y_of(bottom, join[0]));
    // Fractional x positions let the antialiased path fall between pixels.
    for (std::size_t i = 1; i < join.size(); ++i) path.lineTo(static_cast<double>(i) * step, y_of(bottom, join[i]));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.5));
    p.drawPath(path);
}

WaveformDialog::WaveformDialog(QWidget* parent, std::vector<WaveformSlot> slots, int first_slot, TextLookup text,
                               char decimal_separator)
    : QDialog(parent), slots_(std::move(slots)), text_(std::move(text)), decimal_separator_(decimal_separator) {
    setObjectName(QStringLiteral("frm_waveform"));
    // Without a lookup, the title is empty.
    setWindowTitle(without_dots(text_ ? qs(text_(text_waveform_title)) : QString()));
    auto* layout = new QVBoxLayout(this);
    choice_ = new QComboBox(this);
    choice_->setObjectName(QStringLiteral("cbo_waveform_slot"));
    int first = 0;
    // Each item shows the row name, two spaces and the file name. first is the index of
    // first_slot; it stays 0 when no slot matches, and the last match wins for duplicates.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        choice_->addItem(slots_[i].name + QStringLiteral("  ") + QFileInfo(slots_[i].path).fileName());
        if (slots_[i].slot == first_slot) first = static_cast<int>(i);
    }
    layout->addWidget(choice_);
    view_ = new WaveformWidget(this);
    layout->addWidget(view_, 1);
    join_label_ = new QLabel(this);
    join_label_->setObjectName(QStringLiteral("lab_join_jump"));
    layout->addWidget(join_label_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // setCurrentIndex emits nothing when the index does not change (first is 0 after the first
    // addItem), so the explicit show_slot call ensures the view is filled.
    connect(choice_, &QComboBox::currentIndexChanged, this, &WaveformDialog::show_slot);
    choice_->setCurrentIndex(first);
    show_slot(first);
}

void WaveformDialog::show_slot(int index) {
    // Returns an empty string for every id when no lookup is set.
    const auto text = [this](int id) { return text_ ? qs(text_(id)) : QString(); };
    std::optional<Waveform> wave;
    // An out-of-range index, such as -1 from an empty combo box, leaves wave empty, so the widget
    // shows the empty-slot text.
    if (index >= 0 && static_cast<std::size_t>(index) < slots_.size())
        wave = read_waveform(ss(slots_[static_cast<std::size_t>(index)].path), overview_columns);
    QString jump;
    if (wave && wave->samples > 0) {
        char buffer[32];
        // A jump of 0.25 gives "12.5", which becomes "12,5" when the separator is ','.
        std::snprintf(buffer, sizeof buffer, "%.1f", wave->join_jump() * 50.0);  // 0..2 full-scale units -> percent
        QString value = QString::fromLatin1(buffer);
        value.replace(QLatin1Char('.'), QLatin1Char(decimal_separator_));
        // The "%1" in the text receives the value; without samples, jump stays empty and the label
        // is cleared.
        jump = text(text_join_jump).replace(QStringLiteral("%1"), value);
    }
    join_label_->setText(jump);
    view_->set_waveform(std::move(wave), text(text_join_caption), text(text_empty_slot));
}

}  // namespace orbelle::gui
