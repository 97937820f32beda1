#pragma once
// A row of caption-less check boxes, icon buttons or texts drawn by one
// control: each sound row has sixteen output and sequence boxes, three
// buttons and two texts, and one control costs a fraction of sixteen (or
// three) when the page is built, shown and drawn.
//
// Texts look as labels in their grid cells would (the strip lies under the
// row's other controls); a screen reader reads each as a text of its own.
// Each other cell looks and behaves as a check box or push button of its own would:
// a click or Space works it, Tab and the arrow keys go from cell to cell and
// on to the next control, a pointed-at cell shows the hover look, and a
// screen reader sees each cell as a check box or button of its own (name and
// description from `set_describer`). Where the cells lie comes from the grid
// the strip spans: cell i sits centred in the grid cell (row, first_column + i),
// so headings in those columns stay above them; `reserve_columns` gives the
// columns their width.
#include <QIcon>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QGridLayout;
class QStyleOptionButton;

namespace orbelle::gui {

class ControlStrip : public QWidget {
    Q_OBJECT
public:
    // `count` check boxes (at most 32) in the grid cells (row, first_column ...).
    ControlStrip(int count, QGridLayout* grid, int row, int first_column, QWidget* parent = nullptr);
    // One push button of `size` per icon, showing the icon.
    ControlStrip(std::vector<QIcon> icons, QSize size, QGridLayout* grid, int row, int first_column,
                 QWidget* parent = nullptr);
    // One text per cell, each in its grid column with its alignment, as a label there.
    struct TextCell {
        int column;
        Qt::Alignment alignment;
        int width = 0;  // a fixed width, kept where the column is squeezed; 0: the column's
    };
    ControlStrip(std::vector<TextCell> cells, QGridLayout* grid, int row, QWidget* parent = nullptr);

    int count() const { return count_; }
    bool buttons() const { return !icons_.empty(); }
    bool texts() const { return !alignments_.empty(); }
    // A text cell's text and tool tip.
    void set_text(int cell, const QString& text);
    QString text(int cell) const;
    void set_tool_tip(int cell, const QString& tip);
    QString tool_tip(int cell) const;
    bool is_checked(int cell) const { return !buttons() && !texts() && ((bits_ >> cell) & 1u); }
    // Sets the boxes from bit i of `bits` without reporting a change.
    void set_bits(std::uint32_t bits);
    std::uint32_t bits() const { return bits_; }

    // The cell's rectangle in the strip (as big as a check box or the button
    // size); empty before the grid has laid the strip out.
    QRect box_rect(int cell) const;
    // The cell at `point` (where a click works it); -1 for none.
    int box_at(QPoint point) const;
    // The cell that has the keyboard focus while the strip has it.
    int current_box() const { return current_; }
    void set_current_box(int cell);
    // The cell under the mouse; -1 for none.
    int hovered_box() const { return hovered_; }

    // What a cell is, for a screen reader: the first line is its name, all of
    // it the description. Asked when a screen reader asks.
    void set_describer(std::function<QString(int cell)> describer) { describer_ = std::move(describer); }
    QString description(int cell) const { return describer_ ? describer_(cell) : QString(); }

    // Works a cell as a click does: toggles a box (reports toggled) or presses
    // a button (reports clicked).
    void activate(int cell);

    // The size of one cell: a check box without caption, or the button size.
    QSize box_size() const {
        if (texts()) return {0, fontMetrics().height()};
        return buttons() ? button_size_ : box_size(this);
    }
    static QSize box_size(const QWidget* widget);
    // Makes grid column `column` at least `width` wide: a fixed width, or one
    // the column may grow beyond, with an empty item in `row`. Once per grid.
    static void reserve_column(QGridLayout* grid, int row, int column, int width, bool fixed);
    // Makes `count` grid columns from `first_column` on take the room controls
    // of `size` (by default check boxes) of their own would take (at least one
    // cell wide, and sharing a spanning heading out as such controls do), with
    // an empty item each in `row`. Once per grid.
    static void reserve_columns(QGridLayout* grid, int row, int first_column, int count, QSize size = {});
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void toggled(int box, bool on);
    void clicked(int button);
    // The mouse went onto another cell, or off the cells (-1).
    void hovered(int cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

private:
    void set_up();
    void option_for(int cell, QStyleOptionButton& option) const;
    void set_hovered(int cell);
    void set_pressed(int cell);
    void tell_focus() const;

    int count_;
    QGridLayout* grid_;
    int row_;
    std::vector<int> columns_;  // each cell's grid column
    std::vector<QIcon> icons_;  // buttons only
    std::vector<Qt::Alignment> alignments_;  // texts only
    std::vector<int> widths_;                // texts only
    std::vector<QString> texts_, tips_;
    QSize button_size_;
    std::uint32_t bits_ = 0;
    int current_ = 0;
    int hovered_ = -1;
    int pressed_ = -1;  // the cell held down (mouse or Space)
    bool pressed_by_key_ = false;
    std::function<QString(int)> describer_;
};

}  // namespace orbelle::gui
