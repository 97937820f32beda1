#pragma once
// Access keys ("&" marks) that are unique within the menu bar and within each
// menu, whatever the language file gives: a mark that another entry took first
// moves to a free letter, and an entry without one gets the first free letter.
#include <QList>
#include <QString>

class QAction;
class QMenuBar;

namespace orbelle::gui {

// The access key of a caption, lower case; a null QChar when it has none ("&&" is a plain "&").
QChar access_key(const QString& caption);

// Gives each entry with a caption a key no earlier entry of the list took.
// Entries without text, separators, and those whose object name starts with
// one of `keep_prefixes` (paths shown as they are) stay untouched.
void make_access_keys_unique(const QList<QAction*>& actions, const QStringList& keep_prefixes = {});

// The same for the menu bar and for every menu in it.
void make_access_keys_unique(QMenuBar* bar);

}  // namespace orbelle::gui
