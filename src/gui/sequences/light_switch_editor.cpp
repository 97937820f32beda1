/*
 * Shows the light switch table and its two step lists, and writes each cell click, list choice or
 * reset into the project through the core light switch functions. After each such edit it marks
 * the document changed and redraws from the project. The table is a fixed grid of items: a name
 * column plus the core's light switch columns, with check marks taken from the project and rows
 * hidden when the core says so. Its header writes column captions upwards. The own_edit_ flag
 * keeps the document's changed signal from redrawing twice after this editor's own edits, while
 * changes from elsewhere and replaced projects redraw it.
 */
#include "gui/sequences/light_switch_editor.h"

#include "gui/config/page_texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/model/list_controls.h"
#include "core/sequences/light_switch.h"
#include "core/sequences/sequence_captions.h"
#include "gui/project_document.h"
#include "gui/qt_text.h"
#include "gui/sequences/sequence_grid_view.h"

namespace orbelle::gui {

namespace {

constexpr int frame_text_id = 534;
// One column more than the core has, for the row names in column 0.
constexpr int table_columns = light_switch_columns + 1;

// Column captions are long and the columns narrow: the header writes them upwards.
class UpwardHeader : public QHeaderView {
public:
    explicit UpwardHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    QSize sizeHint() const override {
        int longest = 0;
        for (int c = 0; c < count(); ++c)
            longest = std::max(longest, fontMetrics().horizontalAdvance(text(c)));
        // Rotated captions run along the header's height, so the height fits the widest caption
        // plus 12 pixels.
        return {QHeaderView::sizeHint().width(), longest + 12};
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logical;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        painter->restore();
        painter->save();
        painter->setPen(palette().color(QPalette::ButtonText));
        // Column 0 is drawn level and centred rather than rotated.
        if (logical == 0) {
            painter->drawText(rect, Qt::AlignCenter, text(logical));
        } else {
            // With the origin at the section's bottom-left and a turn of -90 degrees, x runs up
            // the section and y to the right, so the text rect is the section's height long and
            // its width wide, starting 6 pixels above the bottom.
            painter->translate(rect.left(), rect.bottom());
            painter->rotate(-90);
            painter->drawText(QRect(6, 0, rect.height() - 8, rect.width()), Qt::AlignLeft | Qt::AlignVCenter,
                              text(logical));
        }
        painter->restore();
    }

private:
    QString text(int column) const {
        return model() != nullptr ? model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    }
};

}  // namespace

QString LightSwitchEditor::mark() { return QString(QChar(0x2714)); }  // heavy check mark

LightSwitchEditor::LightSwitchEditor(ProjectDocument& document, const TextTable& texts, QWidget* parent)
    : QWidget(parent), document_(document), texts_(texts) {
    setObjectName(QStringLiteral("page_lichtschalter"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 4, 0, 0);
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("fra_lichtschalter"));
    outer->addWidget(frame_);
    auto* layout = new QHBoxLayout(frame_);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(16);

    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    up_label_ = new QLabel(QStringLiteral("Stufen +:"), frame_);
    down_label_ = new QLabel(QStringLiteral("Stufen -:"), frame_);
    up_ = new QComboBox(frame_);
    down_ = new QComboBox(frame_);
    up_->setObjectName(QStringLiteral("cmb_lichtschalter_0"));
    down_->setObjectName(QStringLiteral("cmb_lichtschalter_1"));
    for (const std::string& entry : light_switch_up_entries()) up_->addItem(qs(entry));
    for (const std::string& entry : light_switch_down_entries()) down_->addItem(qs(entry));
    auto* lists = new QGridLayout;
    lists->addWidget(up_label_, 0, 0);
    lists->addWidget(up_, 0, 1);
    lists->addWidget(down_label_, 1, 0);
    lists->addWidget(down_, 1, 1);
    side->addLayout(lists);
    reset_ = new QPushButton(QStringLiteral("Zurücksetzen"), frame_);
    reset_->setObjectName(QStringLiteral("cmd_lichtschalter_reset"));
    side->addWidget(reset_);
    side->addStretch(1);
    layout->addLayout(side);

    table_ = new QTableWidget(light_switch_row_count, table_columns, frame_);
    table_->setObjectName(QStringLiteral("tab_lichtschalter"));
    table_->setHorizontalHeader(new UpwardHeader(table_));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row heights keep the table height computed in refresh exact.
    table_->verticalHeader()->setDefaultSectionSize(twips_to_pixels(light_switch_row_height_twips) + 1);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab reaches the table; the arrows move among its cells and Space toggles one.
    table_->setFocusPolicy(Qt::TabFocus);
    // Without edit triggers or selection, keys reach the filter, which turns Space, Return and
    // Enter into a click on the current cell.
    table_->installEventFilter(this);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setColumnWidth(0, twips_to_pixels(light_switch_name_column_width_twips) + 10);
    for (int c = 1; c < table_columns; ++c) table_->setColumnWidth(c, twips_to_pixels(light_switch_column_width_twips));
    for (int r = 0; r < light_switch_row_count; ++r)
        for (int c = 0; c < table_columns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled);
            // Name cells are painted in the palette's button colour, like header cells.
            if (c == 0) item->setBackground(palette().color(QPalette::Button));
            table_->setItem(r, c, item);
        }
    // The fixed width is the sum of all columns plus both frame edges and 2 pixels, so no
    // horizontal scrolling is needed.
    int width = 2 * table_->frameWidth() + 2;
    for (int c = 0; c < table_columns; ++c) width += table_->columnWidth(c);
    table_->setFixedWidth(width);
    layout->addWidget(table_, 0, Qt::AlignTop | Qt::AlignLeft);
    layout->addStretch(1);

    connect(table_, &QTableWidget::cellClicked, this, &LightSwitchEditor::cell_clicked);
    // activated fires only on user choices, so the index set in refresh is never written back.
    connect(up_, &QComboBox::activated, this, [this](int index) {
        document_.project().set_list(ListControl::lichtschalter_up, index);
        user_edited();
        refresh();
    });
    connect(down_, &QComboBox::activated, this, [this](int index) {
        document_.project().set_list(ListControl::lichtschalter_down, index);
        user_edited();
        refresh();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        reset_light_switch(document_.project());
        user_edited();
        refresh();
    });
    // This editor's own edits already refresh right after user_edited(), so the changed signal
    // they raise is ignored here; changes from other pages redraw it.
    connect(&document_, &ProjectDocument::changed, this, [this] {
        if (!own_edit_) refresh();
    });
    connect(&document_, &ProjectDocument::replaced, this, &LightSwitchEditor::refresh);
    retranslate();
}

void LightSwitchEditor::cell_clicked(int row, int column) {
    // The core decides whether the cell can be toggled; false leaves the project and the display
    // as they are.
    if (!toggle_light_switch_cell(document_.project(), row, column)) return;
    user_edited();
    refresh();
}

bool LightSwitchEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = table_->currentIndex();
        // Keys act only when a current cell exists; other keys go on to the default filter.
        if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            cell_clicked(current.row(), current.column());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LightSwitchEditor::user_edited() {
    // own_edit_ is true only for the span of edited(), which emits changed synchronously.
    own_edit_ = true;
    document_.edited();
    own_edit_ = false;
}

void LightSwitchEditor::refresh() {
    const Project& project = document_.project();
    {
        const QSignalBlocker b1(up_), b2(down_);
        up_->setCurrentIndex(project.list(ListControl::lichtschalter_up));
        down_->setCurrentIndex(project.list(ListControl::lichtschalter_down));
    }
    const SequenceCaptions captions = sequence_captions(texts_);
    int shown = 0;
    for (int r = 0; r < light_switch_row_count; ++r) {
        table_->item(r, 0)->setText(qs(light_switch_row_label(captions, r)));
        for (int c = 1; c < table_columns; ++c)
            table_->item(r, c)->setText(light_switch_cell(project, r, c) ? mark() : QString());
        // Hidden rows are left out of the count that sizes the table.
        const bool visible = light_switch_row_shown(project, r);
        table_->setRowHidden(r, !visible);
        if (visible) ++shown;
    }
    // The height fits the header, the shown rows and both frame edges, e.g. a 60-pixel header, 5
    // shown rows of 16 pixels and a 1-pixel frame give 60 + 80 + 2 = 142.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                           shown * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth());
}

void LightSwitchEditor::retranslate() {
    frame_->setTitle(texts_[frame_text_id].empty() ? QStringLiteral("Lichtschalter") : qs(texts_[frame_text_id]));
    up_label_->setText(caption_text(texts_, {page_text::steps_up, -1, "Stufen +:"}));
    down_label_->setText(caption_text(texts_, {page_text::steps_down, -1, "Stufen -:"}));
    reset_->setText(caption_text(texts_, {page_text::reset, -1, "Zurücksetzen"}));
    // Column 0 gets an empty caption; each other column takes the core's header text, repeated as
    // its tooltip.
    QStringList headers{QString()};
    for (int c = 1; c < table_columns; ++c) headers << qs(light_switch_column_header(texts_, c));
    table_->setHorizontalHeaderLabels(headers);
    for (int c = 1; c < table_columns; ++c)
        table_->horizontalHeaderItem(c)->setToolTip(headers.at(c));
    // Row labels come from the language texts too, so a language change also redraws the rows.
    refresh();
}

}  // namespace orbelle::gui
