#include "gui/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>

namespace orbelle::gui {
namespace {

constexpr const char* named_here = "orbelle_accessible_name_made";

QString plain(QString text) {
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

QLabel* label_at(QGridLayout* grid, int row, int column) {
    QLayoutItem* item = grid->itemAtPosition(row, column);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label && !plain(label->text()).isEmpty() ? label : nullptr;
}

// How a field is captioned in its layout: `label` is the label right before it
// (the form row's label, the grid cell to its left, the box layout's item
// before it); otherwise `name` is made of what stands around it: in a table
// (grid) the row's first label and the headings above its column, in a row
// (box) the check box it belongs to.
struct Caption {
    QLabel* label = nullptr;
    QString name;
};

Caption caption_of(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    if (!parent || !parent->layout()) return {};
    QList<QLayout*> pending{parent->layout()};
    while (!pending.isEmpty()) {
        QLayout* layout = pending.takeFirst();
        const int index = layout->indexOf(widget);
        if (index >= 0) {
            if (auto* form = qobject_cast<QFormLayout*>(layout))
                return {qobject_cast<QLabel*>(form->labelForField(widget)), {}};
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(index, &row, &column, &rows, &columns);
                if (column > 0) {
                    QLayoutItem* left = grid->itemAtPosition(row, column - 1);
                    if (auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
                        label && !plain(label->text()).isEmpty())
                        return {label, {}};
                    if (auto* button = left ? qobject_cast<QAbstractButton*>(left->widget()) : nullptr;
                        button && !plain(button->text()).isEmpty())
                        return {nullptr, plain(button->text())};
                }
                QStringList parts;
                for (int r = row - 1; r >= 0; --r)
                    if (QLabel* heading = label_at(grid, r, column)) parts.prepend(plain(heading->text()));
                if (column > 0)
                    if (QLabel* first = label_at(grid, row, 0)) parts.prepend(plain(first->text()));
                return {nullptr, parts.join(QLatin1Char(' '))};
            }
            for (int i = index - 1; i >= 0; --i) {
                QLayoutItem* item = layout->itemAt(i);
                if (!item || !item->widget()) continue;
                if (auto* button = qobject_cast<QAbstractButton*>(item->widget())) return {nullptr, plain(button->text())};
                if (auto* label = qobject_cast<QLabel*>(item->widget())) return {label, {}};
                // The second field of a line (a channel, then its share) shares the first one's name.
                return {nullptr, accessible_name(item->widget())};
            }
            return {};
        }
        for (int i = 0; i < layout->count(); ++i)
            if (QLayout* inner = layout->itemAt(i)->layout()) pending << inner;
    }
    return {};
}

}  // namespace

bool is_interactive_control(const QWidget* widget) {
    // A tab bar's tabs and a header's sections carry the names; a scroll area's
    // own scroll bars belong to the area.
    if (qobject_cast<const QTabBar*>(widget) || qobject_cast<const QHeaderView*>(widget)) return false;
    if (qobject_cast<const QScrollBar*>(widget) && widget->parentWidget() &&
        widget->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

QString accessible_name(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

void name_controls(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!is_interactive_control(widget)) continue;
        // A combo box's own line edit and the parts of a spin box belong to it.
        if (qobject_cast<QLineEdit*>(widget) &&
            (qobject_cast<QComboBox*>(widget->parentWidget()) || qobject_cast<QAbstractSpinBox*>(widget->parentWidget())))
            continue;
        // Names made here are made again, so they follow a change of language.
        const bool ours = widget->property(named_here).toBool();
        if (ours) widget->setAccessibleName({});
        if ((ours || widget->accessibleDescription().isEmpty()) && !widget->toolTip().isEmpty())
            widget->setAccessibleDescription(plain(widget->toolTip()));
        if (!widget->accessibleName().isEmpty()) continue;
        widget->setProperty(named_here, true);
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !plain(button->text()).isEmpty()) continue;
        if (!accessible_name(widget).isEmpty()) continue;
        const Caption caption = caption_of(widget);
        if (QLabel* label = caption.label; label && !plain(label->text()).isEmpty()) {
            // A buddy turns a label's "&" into a shortcut mark; labels with one keep their look.
            if (!label->buddy() && !label->text().contains(QLatin1Char('&'))) {
                label->setBuddy(widget);
                if (!accessible_name(widget).isEmpty()) continue;
            }
            // Without a buddy the label shows its "&" as it stands.
            QString shown = label->text().trimmed();
            if (shown.endsWith(QLatin1Char(':'))) shown.chop(1);
            widget->setAccessibleName(label->buddy() == widget ? plain(label->text()) : shown);
        } else if (!caption.name.isEmpty()) {
            widget->setAccessibleName(caption.name);
        } else if (!widget->toolTip().isEmpty()) {
            widget->setAccessibleName(plain(widget->toolTip()));
        } else if (auto* group = qobject_cast<QGroupBox*>(widget->parentWidget()); group && !group->title().isEmpty()) {
            widget->setAccessibleName(plain(group->title()));
        }
    }
}

namespace {

class NamingFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Windows, and pages of tab and stack widgets, which are often built when first shown.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() || qobject_cast<QStackedWidget*>(widget->parentWidget())) name_controls(widget);
        }
        return false;
    }
};

}  // namespace

void install_accessible_names(QObject* application) {
    application->installEventFilter(new NamingFilter(application));
}

}  // namespace orbelle::gui
