/*
 * Lets one widget stand in for a row of grid cells: caption-less check boxes, fixed-size icon
 * buttons or plain texts, depending on which constructor built it. Each cell's rectangle comes
 * from the QGridLayout cell its column maps to, so painting, hit-testing and focus all ask the
 * grid. Check boxes and buttons are painted from a pixmap cache keyed by their look. Mouse, Space
 * and arrow keys drive hovered_, pressed_ and current_, and activate() flips a bit and emits
 * toggled, or emits clicked for buttons. An accessibility factory, installed on the first set_up,
 * exposes each cell as its own lazily created child interface.
 */
#include "gui/widgets/control_strip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSpacerItem>
#include <QToolTip>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace orbelle::gui {

namespace {

// What a cell looks like depends on: what it is, state, size, palette, pixel
// ratio, direction, style and icon.
using Look = std::tuple<int, uint, int, int, qint64, int, int, quintptr, qint64>;

// Drawing a check box or button afresh costs far more than copying a picture
// of it, and a page of rows draws several hundred cells at once.
QPixmap drawn_cell(const Look& look, QStyle::ControlElement element, const QWidget& widget,
                   const QStyleOptionButton& option, qreal ratio) {
    // Shared by every strip; the key holds every input of the look, so any change of state, size,
    // palette, ratio, direction, style or icon makes a separate entry.
    static std::map<Look, QPixmap> pictures;
    if (const auto found = pictures.find(look); found != pictures.end()) return found->second;
    // Sized in device pixels: a 20x20 cell at ratio 1.5 gives 30x30, and setDevicePixelRatio makes
    // it paint back at 20x20.
    QPixmap picture((QSizeF(option.rect.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // As a painter on a control of its own would start.
    painter.setPen(QPen(widget.palette().brush(widget.foregroundRole()), 1));
    painter.setBackground(widget.palette().brush(widget.backgroundRole()));
    painter.setFont(widget.font());
    QStyleOptionButton at_origin = option;
    // The option's rect is in strip coordinates; moving it to the origin draws the control at the
    // pixmap's top-left, and paintEvent places the pixmap at option.rect.topLeft().
    at_origin.rect.moveTo(0, 0);
    widget.style()->drawControl(element, &at_origin, &painter, &widget);
    painter.end();
    // A handful of looks in use at a time; a new palette or style starts afresh.
    if (pictures.size() >= 256) pictures.clear();
    pictures.emplace(look, picture);
    return picture;
}

// One cell, as a screen reader sees it: a check box or button of its own.
class ControlStripCell : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A QPointer, so the cell sees a null strip once the strip is destroyed; every method checks
    // it, and isValid reports it.
    ControlStripCell(ControlStrip* strip, int box) : strip_(strip), box_(box) {}

    int box() const { return box_; }
    const ControlStrip* strip() const { return strip_.data(); }

    // Only the action interface is offered beyond the base interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    bool isValid() const override { return !strip_.isNull(); }
    // The cell has no QObject of its own; its parent is the strip's interface.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(strip_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Text cells read as static text, button cells as buttons, and all others as check boxes.
    QAccessible::Role role() const override {
        if (strip_ && strip_->texts()) return QAccessible::StaticText;
        return strip_ && strip_->buttons() ? QAccessible::Button : QAccessible::CheckBox;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!strip_) {
            state.invalid = true;
            return state;
        }
        // bits_ stays zero for buttons and texts, since set_bits and activate leave it alone
        // there, so checked is false in those modes.
        state.checkable = !strip_->buttons() && !strip_->texts();
        state.checked = strip_->is_checked(box_);
        state.readOnly = strip_->texts();
        state.focusable = strip_->isEnabled() && !strip_->texts();
        state.focused = strip_->hasFocus() && strip_->current_box() == box_;
        state.disabled = !strip_->isEnabled();
        state.invisible = !strip_->isVisible();
        state.hotTracked = strip_->hovered_box() == box_;
        return state;
    }

    QRect rect() const override {
        if (!strip_) return {};
        // In global coordinates; it is empty before the grid has laid the strip out, because
        // box_rect is then empty.
        const QRect box = strip_->box_rect(box_);
        return QRect(strip_->mapToGlobal(box.topLeft()), box.size());
    }

    QString text(QAccessible::Text which) const override {
        if (!strip_) return {};
        if (strip_->texts()) {
            if (which == QAccessible::Name) return strip_->text(box_);
            if (which == QAccessible::Description) return strip_->tool_tip(box_);
            return {};
        }
        const QString hint = strip_->description(box_);
        // The name is the description's first line, trimmed: "Output 3\nPlays on ..." gives
        // "Output 3".
        if (which == QAccessible::Name) return hint.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (which == QAccessible::Description) return hint;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QStringList actionNames() const override {
        if (strip_ && strip_->texts()) return {};
        if (strip_ && strip_->buttons()) return {pressAction()};
        return {toggleAction(), pressAction()};
    }
    void doAction(const QString& name) override {
        // Text cells have no actions, so they ignore every name; a disabled strip ignores every
        // action.
        if (strip_ && strip_->isEnabled() && actionNames().contains(name)) strip_->activate(box_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ControlStrip> strip_;
    int box_;
};

// The strip: a group of check boxes, buttons or texts.
class ControlStripAccessible : public QAccessibleWidget {
public:
    // The strip reports itself as a grouping whose children are the cells.
    explicit ControlStripAccessible(ControlStrip* strip) : QAccessibleWidget(strip, QAccessible::Grouping) {}
    ~ControlStripAccessible() override {
        // Deletes the cell interfaces that child() registered.
        for (const QAccessible::Id id : std::as_const(boxes_)) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Each index gets one cell interface, created and registered on first request; later
        // requests look it up by its id.
        if (const auto found = boxes_.constFind(index); found != boxes_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* box = new ControlStripCell(strip(), index);
        boxes_.insert(index, QAccessible::registerAccessibleInterface(box));
        return box;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Interfaces that are not cells, or that are cells of another strip, get -1.
        const auto* box = dynamic_cast<const ControlStripCell*>(child);
        return box != nullptr && box->strip() == strip() ? box->box() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point arrives in global coordinates and is mapped into the strip's coordinates
        // before hit-testing.
        const int box = strip()->box_at(strip()->mapFromGlobal(QPoint(x, y)));
        return box >= 0 ? child(box) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return strip()->hasFocus() ? child(strip()->current_box()) : nullptr;
    }

private:
    ControlStrip* strip() const { return static_cast<ControlStrip*>(widget()); }
    mutable QHash<int, QAccessible::Id> boxes_;
};

// Qt offers every accessible object to the factory; anything other than a ControlStrip gets
// nullptr, so its usual interface applies.
QAccessibleInterface* strip_accessible(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String(ControlStrip::staticMetaObject.className())) return nullptr;
    auto* strip = qobject_cast<ControlStrip*>(object);
    return strip != nullptr ? new ControlStripAccessible(strip) : nullptr;
}

}  // namespace

ControlStrip::ControlStrip(int count, QGridLayout* grid, int row, int first_column, QWidget* parent)
    : QWidget(parent), count_(std::clamp(count, 1, 32)), grid_(grid), row_(row) {
    for (int cell = 0; cell < count_; ++cell) columns_.push_back(first_column + cell);
    set_up();
    // StrongFocus: both a click and Tab give the strip focus.
    setFocusPolicy(Qt::StrongFocus);
}

ControlStrip::ControlStrip(std::vector<QIcon> icons, QSize size, QGridLayout* grid, int row, int first_column,
                           QWidget* parent)
    : QWidget(parent),
      count_(std::clamp(static_cast<int>(icons.size()), 1, 32)),
      grid_(grid),
      row_(row),
      icons_(std::move(icons)),
      button_size_(size) {
    // Drops icons beyond 32; an empty vector gives one cell with a null icon.
    icons_.resize(static_cast<std::size_t>(count_));
    for (int cell = 0; cell < count_; ++cell) columns_.push_back(first_column + cell);
    set_up();
    setFocusPolicy(Qt::TabFocus);  // as push buttons: a click leaves the focus where it is
}

ControlStrip::ControlStrip(std::vector<TextCell> cells, QGridLayout* grid, int row, QWidget* parent)
    : QWidget(parent), count_(std::clamp(static_cast<int>(cells.size()), 1, 32)), grid_(grid), row_(row) {
    // Missing cells (for example, when the vector is empty) are padded as column 0 with left and
    // vertically centred alignment.
    cells.resize(static_cast<std::size_t>(count_), TextCell{0, Qt::AlignLeft | Qt::AlignVCenter});
    for (const TextCell& cell : cells) {
        columns_.push_back(cell.column);
        alignments_.push_back(cell.alignment);
        widths_.push_back(cell.width);
    }
    texts_.resize(static_cast<std::size_t>(count_));
    tips_.resize(static_cast<std::size_t>(count_));
    set_up();
    // Text cells cannot take keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

void ControlStrip::set_text(int cell, const QString& text) {
    // Ignored outside text mode or out of range; an unchanged text skips the repaint and the
    // NameChanged event.
    if (!texts() || cell < 0 || cell >= count_ || texts_[static_cast<std::size_t>(cell)] == text) return;
    texts_[static_cast<std::size_t>(cell)] = text;
    update(box_rect(cell));
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(cell);
        QAccessible::updateAccessibility(&event);
    }
}

QString ControlStrip::text(int cell) const {
    return texts() && cell >= 0 && cell < count_ ? texts_[static_cast<std::size_t>(cell)] : QString();
}

void ControlStrip::set_tool_tip(int cell, const QString& tip) {
    if (texts() && cell >= 0 && cell < count_) tips_[static_cast<std::size_t>(cell)] = tip;
}

QString ControlStrip::tool_tip(int cell) const {
    return texts() && cell >= 0 && cell < count_ ? tips_[static_cast<std::size_t>(cell)] : QString();
}

bool ControlStrip::event(QEvent* event) {
    // Only text cells have per-cell tips. Passing the cell's rect lets the tip hide when the mouse
    // leaves that cell, and returning true keeps QWidget from showing the strip's own tool tip.
    if (event->type() == QEvent::ToolTip && texts()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = box_at(help->pos());
        if (cell >= 0 && !tool_tip(cell).isEmpty()) QToolTip::showText(help->globalPos(), tool_tip(cell), this, box_rect(cell));
        else QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ControlStrip::set_up() {
    // Installs the factory once per process, on the first strip set up.
    static const bool accessible = [] {
        QAccessible::installFactory(&strip_accessible);
        return true;
    }();
    (void)accessible;
    // Mouse tracking delivers moves without a button held, which feeds hovered_; WA_Hover lets
    // option_for add the mouse-over state.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void ControlStrip::reserve_column(QGridLayout* grid, int row, int column, int width, bool fixed) {
    // As a control of fixed width, or one with a minimum width, in that column.
    grid->addItem(new QSpacerItem(width, 0, fixed ? QSizePolicy::Fixed : QSizePolicy::Minimum, QSizePolicy::Minimum),
                  row, column);
}

void ControlStrip::reserve_columns(QGridLayout* grid, int row, int first_column, int count, QSize size) {
    // A caption-less check box may grow, a button of fixed size may not.
    const bool boxes = !size.isValid();
    const int width = boxes ? box_size(grid->parentWidget()).width() : size.width();
    for (int column = first_column; column < first_column + count; ++column)
        reserve_column(grid, row, column, width, !boxes);
}

QSize ControlStrip::box_size(const QWidget* widget) {
    // What a check box without caption asks for.
    QStyleOptionButton option;
    option.initFrom(widget);
    // Measures the size of an empty caption, so the result is the size a check box without caption
    // asks for.
    const QSize text =
        widget->style()->itemTextRect(widget->fontMetrics(), QRect(), Qt::TextShowMnemonic, false, QString()).size();
    return widget->style()->sizeFromContents(QStyle::CT_CheckBox, &option, text, widget);
}

QSize ControlStrip::sizeHint() const {
    // The columns are as wide as `reserve_columns` asks; the strip asks for no
    // width of its own.
    return {0, box_size().height()};
}

void ControlStrip::set_bits(std::uint32_t bits) {
    // Buttons and texts hold no check state, so this does nothing for them.
    if (buttons() || texts()) return;
    // Drops bits beyond the count: with 16 boxes, 0x3FFFF becomes 0xFFFF. For 32 boxes the mask is
    // skipped, since 1u << 32 is undefined.
    if (count_ < 32) bits &= (1u << count_) - 1u;
    // An unchanged value skips the repaint; no toggled signal is emitted here in any case.
    if (bits == bits_) return;
    bits_ = bits;
    update();
}

QRect ControlStrip::box_rect(int box) const {
    if (box < 0 || box >= count_) return {};
    // The grid cell's rect, relative to the grid's parent widget; it is invalid before layout,
    // which gives an empty rect.
    QRect cell = grid_->cellRect(row_, columns_[static_cast<std::size_t>(box)]);
    if (!cell.isValid()) return {};
    if (layoutDirection() == Qt::RightToLeft && grid_->parentWidget() != nullptr)
        cell = QStyle::visualRect(Qt::RightToLeft, grid_->parentWidget()->rect(), cell);
    if (texts()) {
        // A label fills its cell; one of fixed width keeps it where the column is squeezed.
        if (const int width = widths_[static_cast<std::size_t>(box)]; width > 0) cell.setWidth(width);
        // Subtracting the strip's position turns the parent's coordinates into the strip's own.
        return cell.translated(-pos());
    }
    // Centred in its cell as a laid-out check box or fixed-size button is.
    const QSize size = box_size().boundedTo(cell.size());
    // Centres the box: a cell at (100, 10, 40x30) with a 20x20 box gives (110, 15), and a strip at
    // (90, 10) makes that (20, 5).
    const QPoint place(cell.x() + (cell.width() - size.width()) / 2, cell.y() + (cell.height() - size.height()) / 2);
    return QRect(place - pos(), size);
}

int ControlStrip::box_at(QPoint point) const {
    // A text cell is hit anywhere in its rect; the other modes use the style's click area, which
    // may differ from the drawn rect. The first box hit wins.
    if (texts()) {
        for (int cell = 0; cell < count_; ++cell)
            if (box_rect(cell).contains(point)) return cell;
        return -1;
    }
    for (int box = 0; box < count_; ++box) {
        QStyleOptionButton option;
        option_for(box, option);
        const QStyle::SubElement area = buttons() ? QStyle::SE_PushButtonBevel : QStyle::SE_CheckBoxClickRect;
        // Boxes not yet laid out have invalid rects and are skipped.
        if (option.rect.isValid() && style()->subElementRect(area, &option, this).contains(point)) return box;
    }
    return -1;
}

void ControlStrip::set_current_box(int box) {
    // Out-of-range or unchanged boxes are ignored. The focus frame and the accessibility focus
    // event are only updated while the strip has focus.
    if (box < 0 || box >= count_ || box == current_) return;
    const int old = std::exchange(current_, box);
    if (hasFocus()) {
        update(box_rect(old));
        update(box_rect(box));
        tell_focus();
    }
}

void ControlStrip::activate(int box) {
    // Text cells do nothing; buttons only emit clicked. Check boxes flip their bit, repaint,
    // report the checked-state change for that child, and then emit toggled with the new state.
    if (box < 0 || box >= count_ || texts()) return;
    if (buttons()) {
        Q_EMIT clicked(box);
        return;
    }
    bits_ ^= 1u << box;
    update(box_rect(box));
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        event.setChild(box);
        QAccessible::updateAccessibility(&event);
    }
    Q_EMIT toggled(box, is_checked(box));
}

void ControlStrip::option_for(int box, QStyleOptionButton& option) const {
    option.initFrom(this);
    option.rect = box_rect(box);
    // initFrom copies the whole widget's focus and hover states, so these are cleared and then set
    // for the one cell they belong to.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (hasFocus() && box == current_) option.state |= QStyle::State_HasFocus;
    if (testAttribute(Qt::WA_Hover) && box == hovered_) option.state |= QStyle::State_MouseOver;
    // A key press shows sunken throughout; a mouse press shows sunken only while the mouse is
    // still over the box, as a push button does when dragged off.
    const bool down = box == pressed_ && (pressed_by_key_ || box == hovered_);
    if (down) option.state |= QStyle::State_Sunken;
    const int icon = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
    option.iconSize = QSize(icon, icon);
    if (buttons()) {
        // As a push button outside a dialog: no default, not flat.
        option.features = QStyleOptionButton::None;
        // Raised whenever the button is not held down.
        if (!down) option.state |= QStyle::State_Raised;
        option.icon = icons_[static_cast<std::size_t>(box)];
    } else {
        // The On or Off state follows the box's bit.
        option.state |= is_checked(box) ? QStyle::State_On : QStyle::State_Off;
    }
}

void ControlStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (texts()) {
        // As a label draws its plain text.
        QStyleOption option;
        option.initFrom(this);
        for (int cell = 0; cell < count_; ++cell) {
            const QRect rect = box_rect(cell);
            // Skips cells not yet laid out or outside the area being repainted.
            if (!rect.isValid() || !event->rect().intersects(rect)) continue;
            // The alignment is mirrored under right-to-left, and the text direction is forced to
            // the layout direction.
            const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignments_[static_cast<std::size_t>(cell)])) |
                              (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
            style()->drawItemText(&painter, rect, flags, option.palette, isEnabled(), texts_[static_cast<std::size_t>(cell)],
                                  foregroundRole());
        }
        return;
    }
    const qreal ratio = devicePixelRatioF();
    for (int box = 0; box < count_; ++box) {
        QStyleOptionButton option;
        option_for(box, option);
        if (!option.rect.isValid() || !event->rect().intersects(option.rect)) continue;
        const QStyle::ControlElement element = buttons() ? QStyle::CE_PushButton : QStyle::CE_CheckBox;
        // The element is part of the key, so check boxes and buttons of one size never share a
        // picture; the icon's key separates buttons with different icons.
        const Look look{static_cast<int>(element),
                        static_cast<uint>(option.state),
                        option.rect.width(),
                        option.rect.height(),
                        option.palette.cacheKey(),
                        qRound(ratio * 100),
                        static_cast<int>(option.direction),
                        reinterpret_cast<quintptr>(style()),
                        option.icon.cacheKey()};
        painter.drawPixmap(option.rect.topLeft(), drawn_cell(look, element, *this, option, ratio));
    }
}

void ControlStrip::set_hovered(int box) {
    // Repaints the old and the new box; hovered(-1) reports that the mouse has left the boxes.
    if (box == hovered_) return;
    update(box_rect(hovered_));
    hovered_ = box;
    update(box_rect(box));
    Q_EMIT hovered(box);
}

void ControlStrip::set_pressed(int box) {
    if (box == pressed_) return;
    update(box_rect(pressed_));
    pressed_ = box;
    update(box_rect(box));
}

// Only the left button, and never on text cells, starts a press; other presses are ignored so they
// pass to the parent. The toggle waits for the release.
void ControlStrip::mousePressEvent(QMouseEvent* event) {
    const int box = event->button() == Qt::LeftButton && !texts() ? box_at(event->position().toPoint()) : -1;
    if (box < 0) {
        event->ignore();
        return;
    }
    set_hovered(box);
    set_current_box(box);
    pressed_by_key_ = false;
    set_pressed(box);
}

void ControlStrip::mouseMoveEvent(QMouseEvent* event) {
    set_hovered(box_at(event->position().toPoint()));
    // Repaints so that the sunken look follows whether the mouse is over the pressed box.
    if (pressed_ >= 0 && !pressed_by_key_) update(box_rect(pressed_));  // sunken only while over it
}

void ControlStrip::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release that matches a left-button mouse press is handled here.
    if (event->button() != Qt::LeftButton || pressed_ < 0 || pressed_by_key_) {
        event->ignore();
        return;
    }
    const int box = pressed_;
    set_pressed(-1);
    // Releasing off the pressed box cancels the press without activating it.
    if (box_at(event->position().toPoint()) == box) activate(box);
}

void ControlStrip::leaveEvent(QEvent* event) {
    set_hovered(-1);
    QWidget::leaveEvent(event);
}

void ControlStrip::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding Space presses only once.
        if (!event->isAutoRepeat()) {
            pressed_by_key_ = true;
            set_pressed(current_);
        }
        return;
    // As between check boxes or buttons of their own: the arrows go on as Tab does.
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        // Right-to-left swaps only Left and Right; Up and Down keep their direction.
        bool next = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
        if (layoutDirection() == Qt::RightToLeft && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right))
            next = !next;
        focusNextPrevChild(next);
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

void ControlStrip::keyReleaseEvent(QKeyEvent* event) {
    // Only the release of a Space press activates. The press is cleared first, so the box repaints
    // raised.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && pressed_by_key_ && pressed_ >= 0) {
        const int box = pressed_;
        set_pressed(-1);
        pressed_by_key_ = false;
        activate(box);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool ControlStrip::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        // Steps within the strip while it has focus and drops a Space press, so its release cannot
        // toggle the new box. Past either end, QWidget moves focus on: with 16 boxes, Tab from box
        // 15 leaves the strip.
        const int box = current_ + (next ? 1 : -1);
        if (box >= 0 && box < count_) {
            if (pressed_by_key_) set_pressed(-1);
            pressed_by_key_ = false;
            set_current_box(box);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void ControlStrip::focusInEvent(QFocusEvent* event) {
    // Tab comes in at the first cell, Shift+Tab at the last.
    if (event->reason() == Qt::TabFocusReason) current_ = 0;
    else if (event->reason() == Qt::BacktabFocusReason) current_ = count_ - 1;
    update(box_rect(current_));
    QWidget::focusInEvent(event);
    tell_focus();
}

void ControlStrip::focusOutEvent(QFocusEvent* event) {
    // Losing focus with Space held cancels that press, so a release elsewhere cannot toggle.
    if (pressed_by_key_) set_pressed(-1);
    pressed_by_key_ = false;
    update(box_rect(current_));
    QWidget::focusOutEvent(event);
}

void ControlStrip::changeEvent(QEvent* event) {
    // Enabling or disabling drops any press and repaints every cell in the new look.
    if (event->type() == QEvent::EnabledChange) {
        set_pressed(-1);
        update();
    }
    QWidget::changeEvent(event);
}

void ControlStrip::tell_focus() const {
    if (!QAccessible::isActive() || !hasFocus()) return;
    QAccessibleEvent event(const_cast<ControlStrip*>(this), QAccessible::Focus);
    // The focus event names the current cell as the focused child.
    event.setChild(current_);
    QAccessible::updateAccessibility(&event);
}

}  // namespace orbelle::gui
