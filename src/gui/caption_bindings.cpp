/*
 * Keeps an ordered list of bindings, each holding a text id, a prefix, a suffix and a setter.
 * Every helper guards its target with QPointer, so a setter whose widget or action has been
 * deleted does nothing. apply runs every setter with prefix + table text + suffix. apply_from
 * starts at a given index, so bindings registered by a part built later get their texts without
 * the earlier ones being set again.
 */
#include "gui/caption_bindings.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QTabBar>

#include "gui/qt_text.h"

namespace orbelle::gui {

void CaptionBindings::add(int id, Setter set, const QString& prefix, const QString& suffix) {
    bindings_.push_back({id, prefix, suffix, std::move(set)});
}

void CaptionBindings::menu(QMenu* menu, int id) {
    QPointer<QMenu> guard(menu);
    // Menu titles get a leading "&", which makes the first letter of the text the menu's access
    // key.
    add(id, [guard](const QString& t) { if (guard) guard->setTitle(t); }, QStringLiteral("&"));
}

void CaptionBindings::action(QAction* action, int id) {
    QPointer<QAction> guard(action);
    add(id, [guard](const QString& t) { if (guard) guard->setText(t); });
}

void CaptionBindings::tooltip(QAction* action, int id) {
    QPointer<QAction> guard(action);
    // Tooltips share their texts with menu items; the access-key marks are not shown. The
    // action's own text shows where the toolbar folds its entries into a menu.
    add(id, [guard](const QString& t) {
        if (!guard) return;
        const QString plain = qs(strip_access_keys(ss(t)));
        guard->setText(plain);
        guard->setToolTip(plain);
    });
}

void CaptionBindings::tab(QTabBar* bar, int index, int id, const QString& suffix) {
    QPointer<QTabBar> guard(bar);
    add(id, [guard, index](const QString& t) {
        // A tab index past the bar's current count is skipped, not set.
        if (guard && index < guard->count()) guard->setTabText(index, t);
    }, {}, suffix);
}

void CaptionBindings::apply(const TextTable& texts) const {
    apply_from(texts, 0);
}

void CaptionBindings::apply_from(const TextTable& texts, int first) const {
    // A negative first counts as 0, and a first at or beyond size() sets nothing.
    for (int i = std::max(0, first); i < bindings_.size(); ++i) {
        const Binding& binding = bindings_[i];
        binding.set(binding.prefix + qs(texts[binding.id]) + binding.suffix);
    }
}

}  // namespace orbelle::gui
