#pragma once
// Which text-table entry each caption shows. Pages register their captions once;
// load_language applies the whole table in one pass.
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

#include "core/lang/text_table.h"

class QAction;
class QMenu;
class QTabBar;
class QWidget;

namespace orbelle::gui {

class CaptionBindings {
public:
    using Setter = std::function<void(const QString&)>;

    // The caption becomes prefix + text id + suffix.
    void add(int id, Setter set, const QString& prefix = {}, const QString& suffix = {});

    void menu(QMenu* menu, int id);                  // "&" + text
    void action(QAction* action, int id);            // text alone
    void tooltip(QAction* action, int id);
    void tab(QTabBar* bar, int index, int id, const QString& suffix = {});

    // Any widget with a text/title setter: label, button, group box, check box.
    template <typename W>
    void text(W* widget, int id, const QString& prefix = {}, const QString& suffix = {}) {
        QPointer<W> guard(widget);
        add(id, [guard](const QString& t) { if (guard) guard->setText(t); }, prefix, suffix);
    }
    template <typename W>
    void title(W* widget, int id, const QString& prefix = {}, const QString& suffix = {}) {
        QPointer<W> guard(widget);
        add(id, [guard](const QString& t) { if (guard) guard->setTitle(t); }, prefix, suffix);
    }

    void apply(const TextTable& texts) const;
    // Only the bindings from index `first` on (those of a part built later).
    void apply_from(const TextTable& texts, int first) const;
    int size() const { return static_cast<int>(bindings_.size()); }

private:
    struct Binding {
        int id;
        QString prefix;
        QString suffix;
        Setter set;
    };
    QVector<Binding> bindings_;
};

}  // namespace orbelle::gui
