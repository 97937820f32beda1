#include "gui/shell_access_keys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStringList>

namespace orbelle::gui {

namespace {

// Position of the "&" that marks the access key; -1 when there is none.
qsizetype mark_position(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;  // a literal "&"
            continue;
        }
        return i;
    }
    return -1;
}

QString without_mark(QString caption) {
    const qsizetype at = mark_position(caption);
    if (at >= 0) caption.remove(at, 1);
    return caption;
}

// Puts the mark before the first letter or digit not taken yet; the caption
// stays without a mark when every one is taken.
QString with_free_mark(const QString& plain, const QSet<QChar>& taken) {
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c == QLatin1Char('&')) {
            ++i;  // skip the pair of a literal "&"
            continue;
        }
        if (!c.isLetterOrNumber() || taken.contains(c.toLower())) continue;
        QString marked = plain;
        marked.insert(i, QLatin1Char('&'));
        return marked;
    }
    return plain;
}

bool kept(const QAction* action, const QStringList& keep_prefixes) {
    for (const QString& prefix : keep_prefixes)
        if (action->objectName().startsWith(prefix)) return true;
    return false;
}

}  // namespace

QChar access_key(const QString& caption) {
    const qsizetype at = mark_position(caption);
    return at >= 0 ? caption.at(at + 1).toLower() : QChar();
}

void make_access_keys_unique(const QList<QAction*>& actions, const QStringList& keep_prefixes) {
    QList<QAction*> entries;
    for (QAction* action : actions)
        if (!action->isSeparator() && !action->text().isEmpty() && !kept(action, keep_prefixes)) entries << action;

    // Marks of kept entries (paths with a mark of their own) count as taken.
    QSet<QChar> taken;
    for (QAction* action : actions)
        if (kept(action, keep_prefixes) && !access_key(action->text()).isNull()) taken.insert(access_key(action->text()));

    // The language file's own marks win, first come first served; then the rest.
    QList<QAction*> unmarked;
    for (QAction* action : entries) {
        const QChar key = access_key(action->text());
        if (!key.isNull() && key.isLetterOrNumber() && !taken.contains(key)) {
            taken.insert(key);
        } else {
            unmarked << action;
        }
    }
    for (QAction* action : unmarked) {
        const QString caption = with_free_mark(without_mark(action->text()), taken);
        if (caption != action->text()) action->setText(caption);
        const QChar key = access_key(caption);
        if (!key.isNull()) taken.insert(key);
    }
}

void make_access_keys_unique(QMenuBar* bar) {
    QList<QAction*> titles;
    for (QAction* action : bar->actions()) {
        if (QMenu* menu = action->menu()) {
            make_access_keys_unique(menu->actions(), {QStringLiteral("mnu_recent_"), QStringLiteral("mnu_laufwerk")});
            titles << action;
        }
    }
    make_access_keys_unique(titles);
}

}  // namespace orbelle::gui
