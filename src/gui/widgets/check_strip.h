#pragma once
// A row of check boxes without captions drawn by one control: the sound rows
// have sixteen output and sequence boxes each, and one control per row costs
// a fraction of sixteen when the page is built, shown and drawn.
//
// Each box looks and behaves as a check box would: a click or Space toggles
// it, Tab and the arrow keys go from box to box and on to the next control,
// a pointed-at box shows the hover look, and a screen reader sees each box as
// a check box of its own (name and description from `set_describer`). Where
// the boxes lie comes from the grid the strip spans: box i sits centred in
// the grid cell (row, first_column + i), so headings in those columns stay
// above their boxes; `reserve_columns` gives the columns their width.
#include <QWidget>
#include <cstdint>
#include <functional>

class QGridLayout;
class QStyleOptionButton;

namespace orbelle::gui {

class CheckStrip : public QWidget {
    Q_OBJECT
public:
    // `count` boxes (at most 32) in the grid cells (row, first_column ...).
    CheckStrip(int count, QGridLayout* grid, int row, int first_column, QWidget* parent = nullptr);

    int count() const { return count_; }
    bool is_checked(int box) const { return (bits_ >> box) & 1u; }
    // Sets the boxes from bit i of `bits` without reporting a change.
    void set_bits(std::uint32_t bits);
    std::uint32_t bits() const { return bits_; }

    // The box's rectangle in the strip (its look, as big as a check box);
    // empty before the grid has laid the strip out.
    QRect box_rect(int box) const;
    // The box at `point` (where a click toggles it); -1 for none.
    int box_at(QPoint point) const;
    // The box that has the keyboard focus while the strip has it.
    int current_box() const { return current_; }
    void set_current_box(int box);
    // The box under the mouse; -1 for none.
    int hovered_box() const { return hovered_; }

    // What a box is, for a screen reader: the first line is its name, all of
    // it the description. Asked when a screen reader asks.
    void set_describer(std::function<QString(int box)> describer) { describer_ = std::move(describer); }
    QString description(int box) const { return describer_ ? describer_(box) : QString(); }

    // Toggles a box as a click does (reports toggled).
    void toggle(int box);

    // The size of one box: a check box without caption.
    QSize box_size() const { return box_size(this); }
    static QSize box_size(const QWidget* widget);
    // Makes `count` grid columns from `first_column` on take the room check
    // boxes of their own would take (at least one box wide, and sharing a
    // spanning heading out as such boxes do), with an empty item each in
    // `row`. Once per grid, before the strips are laid out.
    static void reserve_columns(QGridLayout* grid, int row, int first_column, int count);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void toggled(int box, bool on);
    // The mouse went onto another box, or off the boxes (-1).
    void hovered(int box);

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
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

private:
    void option_for(int box, QStyleOptionButton& option) const;
    void set_hovered(int box);
    void set_pressed(int box);
    void tell_focus() const;

    int count_;
    QGridLayout* grid_;
    int row_;
    int first_column_;
    std::uint32_t bits_ = 0;
    int current_ = 0;
    int hovered_ = -1;
    int pressed_ = -1;           // the box held down (mouse or Space)
    bool pressed_by_key_ = false;
    std::function<QString(int)> describer_;
};

}  // namespace orbelle::gui
