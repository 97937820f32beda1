#pragma once
// The step grid of a sequence page: a table view over a GridAccess. Row 0 of
// the core grid is the view's header, row 1 (never shown) is left out, so view
// row r is grid row r + 2. A click on a list cell opens the in-cell list, a
// click on a toggle cell flips it; the right button makes the cell under the
// pointer current and asks for the context menu.
#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>

#include "gui/sequences/grid_access.h"

#include <QComboBox>

namespace orbelle::gui {

class SequenceGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SequenceGridModel(std::unique_ptr<GridAccess> access, QObject* parent = nullptr);

    GridAccess& access() { return *access_; }
    void set_access(std::unique_ptr<GridAccess> access);
    // Everything may have changed: the view reads the grid anew.
    void reload();

    static int grid_row(int view_row) { return view_row + 2; }
    static int view_row(int grid_row) { return grid_row - 2; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // EditRole with the list position chosen.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    bool toggle(const QModelIndex& index);

Q_SIGNALS:
    // A user's edit reached the project.
    void edited();

private:
    std::unique_ptr<GridAccess> access_;
};

// The in-cell list: a combo box with the cell's entries; choosing an entry stores it at once.
class SequenceListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The list shown now, or null.
    QComboBox* open_list() const { return open_; }
    // Hides a shown list (its choice is already stored).
    void close_list();

private:
    mutable QPointer<QComboBox> open_;
};

class SequenceGridView : public QTableView {
    Q_OBJECT
public:
    explicit SequenceGridView(SequenceGridModel* model, QWidget* parent = nullptr);

    SequenceGridModel* grid_model() const { return model_; }
    SequenceListDelegate* list_delegate() const { return delegate_; }
    // Reads the grid anew; keeps the current cell where it still exists.
    void reload();
    // The grid row of the current cell (2.. for steps), 0 when there is none.
    int current_grid_row() const;
    int current_grid_column() const;
    // Makes a grid cell current without opening its list.
    void set_current_cell(int grid_row, int column);
    // A user's click on a grid cell: opens the list or flips the cell.
    void enter_cell(int grid_row, int column);
    // Width the grid needs to show all columns without scrolling sideways.
    int wanted_width() const;

    // Cells that choose a function open this (the function picker) instead of
    // the in-cell list, when it is set.
    std::function<void(int grid_row, int column)> choose_function;

Q_SIGNALS:
    void context_menu_requested(const QPoint& global_position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    using QTableView::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void cell_clicked(const QModelIndex& index);
    void apply_column_widths();

    SequenceGridModel* model_;
    SequenceListDelegate* delegate_;
};

// Twips as the old window measured them, at 96 dots per inch.
constexpr int twips_to_pixels(int twips) { return (twips + 7) / 15; }

}  // namespace orbelle::gui
