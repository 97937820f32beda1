/*
 * Shows a sequence's core grid in a Qt table view. SequenceGridModel reads every cell through a
 * GridAccess and shifts rows by two, so grid row 0 becomes the header and grid row 1 is hidden.
 * SequenceListDelegate puts a combo box into list cells and stores a choice as soon as it is made.
 * SequenceGridView sends clicks, Space and Enter to a toggle, to the function picker or to the
 * in-cell list, and sizes the columns after each model reset.
 */
#include "gui/sequences/sequence_grid_view.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>

#include "gui/qt_text.h"
#include "gui/widgets/widget_texts.h"

namespace orbelle::gui {

namespace {

// The fixed step-row height is one pixel more than the converted twips; for example, 240 twips
// would give (240+7)/15 = 16 px, so rows would be 17 px.
constexpr int row_height = twips_to_pixels(sequence_grid::step_row_height_twips) + 1;

// Picker cells count as list cells, so they are editable and fall back to the in-cell list when no
// picker is set.
bool has_list(CellEditor editor) { return editor == CellEditor::list || editor == CellEditor::function_picker; }

}  // namespace

// ------------------------------------------------------------------ model ----

SequenceGridModel::SequenceGridModel(std::unique_ptr<GridAccess> access, QObject* parent)
    : QAbstractTableModel(parent), access_(std::move(access)) {}

void SequenceGridModel::set_access(std::unique_ptr<GridAccess> access) {
    // The reset wraps the swap so that views drop every index into the old access before it is
    // destroyed.
    beginResetModel();
    access_ = std::move(access);
    endResetModel();
}

void SequenceGridModel::reload() {
    beginResetModel();
    endResetModel();
}

int SequenceGridModel::rowCount(const QModelIndex& parent) const {
    // Leaves out the header row and the hidden row 1: a grid of 10 rows gives 8 view rows. The
    // result is clamped at 0 for smaller grids.
    return parent.isValid() ? 0 : std::max(0, access_->rows() - 2);
}

int SequenceGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : access_->columns();
}

QVariant SequenceGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = grid_row(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole: return shown_number(access_->text(row, column));
        case Qt::TextAlignmentRole: return QVariant::fromValue(access_->alignment(row, column) | Qt::AlignVCenter);
        case Qt::BackgroundRole: {
            const CellShade shade = access_->shade(row, column);
            // Header-shaded cells take the system button colour; every other shade maps to a fixed
            // RGB colour.
            if (shade == CellShade::header) return QBrush(QApplication::palette().color(QPalette::Button));
            return QBrush(QColor::fromRgb(rgb_of(shade)));
        }
        case Qt::ForegroundRole: return QBrush(Qt::black);
        default: return {};
    }
}

QVariant SequenceGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // There is only a horizontal header; the vertical one is hidden by the view.
    if (orientation != Qt::Horizontal) return {};
    switch (role) {
        case Qt::DisplayRole: return qs(access_->text(sequence_grid::header_row, section));
        case Qt::ToolTipRole: {
            const QString tip = access_->header_tooltip(section);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignCenter);
        default: return {};
    }
}

Qt::ItemFlags SequenceGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only list and picker cells are editable. Toggle cells change through cell_clicked, not
    // through an editor.
    if (has_list(access_->editor(grid_row(index.row()), index.column()))) f |= Qt::ItemIsEditable;
    return f;
}

bool SequenceGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    bool ok = false;
    // The value is the chosen list position. A non-number, or a choice the access refuses, leaves
    // the grid unchanged and emits nothing.
    const int position = value.toInt(&ok);
    if (!ok || !access_->choose(grid_row(index.row()), index.column(), position)) return false;
    Q_EMIT dataChanged(index, index);
    Q_EMIT edited();
    return true;
}

bool SequenceGridModel::toggle(const QModelIndex& index) {
    // Only a flip the access accepts repaints the cell and signals an edit.
    if (!index.isValid() || !access_->toggle(grid_row(index.row()), index.column())) return false;
    Q_EMIT dataChanged(index, index);
    Q_EMIT edited();
    return true;
}

// --------------------------------------------------------------- delegate ----

QWidget* SequenceListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
    // Any model other than SequenceGridModel gets no editor.
    const auto* model = qobject_cast<const SequenceGridModel*>(index.model());
    if (model == nullptr) return nullptr;
    auto& access = const_cast<SequenceGridModel*>(model)->access();
    const int row = SequenceGridModel::grid_row(index.row());
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("cell_list"));
    list->setMaxVisibleItems(16);
    // Entries are added in the access's order, so a combo index is the same list position that
    // position() and choose() use.
    for (const std::string& entry : access.entries(row, index.column())) list->addItem(shown_number(entry));
    // The choice is stored the moment it is made, so nothing waits in the list.
    connect(list, &QComboBox::currentIndexChanged, this, [this, list](int) {
        auto* self = const_cast<SequenceListDelegate*>(this);
        Q_EMIT self->commitData(list);
    });
    // Remembered so close_list can close it; the QPointer becomes null if the combo is destroyed.
    open_ = list;
    return list;
}

void SequenceListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* list = qobject_cast<QComboBox*>(editor);
    const auto* model = qobject_cast<const SequenceGridModel*>(index.model());
    if (list == nullptr || model == nullptr) return;
    const auto position =
        const_cast<SequenceGridModel*>(model)->access().position(SequenceGridModel::grid_row(index.row()), index.column());
    const QSignalBlocker block(list);
    // With no stored position the combo shows no entry. The blocker keeps this initial selection
    // from firing currentIndexChanged and committing it.
    list->setCurrentIndex(position.value_or(-1));
}

void SequenceListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* list = qobject_cast<QComboBox*>(editor);
    // An empty selection stores nothing.
    if (list == nullptr || list->currentIndex() < 0) return;
    const auto* grid = qobject_cast<SequenceGridModel*>(model);
    if (grid == nullptr) return;
    // Only a position the user changed is stored; leaving the list untouched changes nothing.
    const auto stored =
        const_cast<SequenceGridModel*>(grid)->access().position(SequenceGridModel::grid_row(index.row()), index.column());
    if (stored && *stored == list->currentIndex()) return;
    model->setData(index, list->currentIndex(), Qt::EditRole);
}

void SequenceListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void SequenceListDelegate::close_list() {
    if (!open_) return;
    QComboBox* list = open_;
    // open_ is cleared first, so a second call does nothing. NoHint closes the list without
    // another commit.
    open_ = nullptr;
    Q_EMIT closeEditor(list, QAbstractItemDelegate::NoHint);
}

// ------------------------------------------------------------------- view ----

SequenceGridView::SequenceGridView(SequenceGridModel* model, QWidget* parent)
    : QTableView(parent), model_(model), delegate_(new SequenceListDelegate(this)) {
    // Reparenting makes the view own the model.
    model_->setParent(this);
    setModel(model_);
    setItemDelegate(delegate_);
    // Only the edit key opens an editor through Qt; mouse clicks are routed by cell_clicked.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(row_height);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The selection only marks the current cell; the loop colours stay readable.
    QPalette p = palette();
    p.setColor(QPalette::Highlight, QColor(0, 0, 0, 40));
    p.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(p);

    connect(this, &QAbstractItemView::clicked, this, &SequenceGridView::cell_clicked);
    // A right click makes the cell under the pointer current and closes any open list before the
    // menu is requested at a screen position.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = indexAt(pos);
        if (index.isValid()) setCurrentIndex(index);
        delegate_->close_list();
        Q_EMIT context_menu_requested(viewport()->mapToGlobal(pos));
    });
    // Widths are applied again after each reset, because a new access may have other columns.
    connect(model_, &QAbstractItemModel::modelReset, this, &SequenceGridView::apply_column_widths);
    apply_column_widths();
}

void SequenceGridView::apply_column_widths() {
    // The old widths in twips, but never narrower than the header's caption.
    const QFontMetrics metrics(horizontalHeader()->font());
    for (int c = 0; c < model_->columnCount(); ++c) {
        const QString caption = model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The 12 px pad keeps a caption off the edges; for example, 600 twips gives 40 px, but a
        // 50 px caption raises the width to 62.
        setColumnWidth(c, std::max(twips_to_pixels(model_->access().width_twips(c)),
                                   metrics.horizontalAdvance(caption) + 12));
    }
}

void SequenceGridView::reload() {
    const int row = current_grid_row();
    const int column = current_grid_column();
    delegate_->close_list();
    model_->reload();
    // A row of 0 means no cell was current, so none is restored. Otherwise the row and column are
    // clamped: grid row 9 in a grid that now has 7 rows becomes row 6.
    if (row > 0) set_current_cell(std::min(row, model_->access().rows() - 1), std::min(column, model_->columnCount() - 1));
}

int SequenceGridView::current_grid_row() const {
    const QModelIndex index = currentIndex();
    // Step rows start at grid row 2, so 0 cannot be mistaken for a real cell.
    return index.isValid() ? SequenceGridModel::grid_row(index.row()) : 0;
}

int SequenceGridView::current_grid_column() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : 0;
}

void SequenceGridView::set_current_cell(int grid_row, int column) {
    const QModelIndex index = model_->index(SequenceGridModel::view_row(grid_row), column);
    // A cell outside the grid leaves the current cell unchanged.
    if (index.isValid()) setCurrentIndex(index);
}

void SequenceGridView::enter_cell(int grid_row, int column) {
    const QModelIndex index = model_->index(SequenceGridModel::view_row(grid_row), column);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    // Acts exactly like a mouse click on that cell.
    cell_clicked(index);
}

void SequenceGridView::cell_clicked(const QModelIndex& index) {
    const CellEditor editor = model_->access().editor(SequenceGridModel::grid_row(index.row()), index.column());
    // A function_picker cell with no choose_function set falls through to the in-cell list. Cells
    // with any other editor ignore the click.
    if (editor == CellEditor::toggle)
        model_->toggle(index);
    else if (editor == CellEditor::function_picker && choose_function)
        choose_function(SequenceGridModel::grid_row(index.row()), index.column());
    else if (has_list(editor))
        edit(index);
}

bool SequenceGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // When a picker is set, a picker cell never opens the in-cell list. The edit key goes to the
    // picker, other triggers are dropped, and false reports that no editor was opened.
    if (index.isValid() && choose_function &&
        model_->access().editor(SequenceGridModel::grid_row(index.row()), index.column()) ==
            CellEditor::function_picker) {
        // F2 leads to the picker as well; a click comes through cell_clicked.
        if (trigger == QAbstractItemView::EditKeyPressed) {
            delegate_->close_list();
            choose_function(SequenceGridModel::grid_row(index.row()), index.column());
        }
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void SequenceGridView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    // Space, Return and Enter act as a click on the current cell; all other keys keep the table's
    // own navigation.
    if (index.isValid() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                            event->key() == Qt::Key_Enter)) {
        cell_clicked(index);
        return;
    }
    QTableView::keyPressEvent(event);
}

int SequenceGridView::wanted_width() const {
    // The frame on both sides, plus the vertical scroll bar unless it is always off, plus the sum
    // of the column widths.
    int width = 2 * frameWidth();
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) width += verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model_->columnCount(); ++c) width += columnWidth(c);
    return width;
}

}  // namespace orbelle::gui
