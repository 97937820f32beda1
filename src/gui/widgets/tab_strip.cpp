/*
 * Builds every page selector as a tab bar coloured by a fixed style sheet. set_compact replaces
 * that sheet with the same sheet plus narrower padding, and sets a font half a point smaller;
 * turned off, it puts back the base sheet and the application font.
 */
#include "gui/widgets/tab_strip.h"

#include <QApplication>

namespace orbelle::gui {

namespace {

// Appended after tab_style, so its padding and margin win over the same properties of the base tab
// rule.
const char* const compact_style = R"(
QTabBar::tab { padding: 4px 5px 4px 5px; margin-right: 0px; }
)";

const char* const tab_style = R"(
QTabBar::tab {
    background: #dcdce4;
    color: #202024;
    border: 1px solid #a4a4b0;
    border-bottom: none;
    border-top-left-radius: 4px;
    border-top-right-radius: 4px;
    padding: 4px 9px 4px 9px;
    margin-right: 1px;
    margin-top: 2px;
}
QTabBar::tab:selected {
    background: palette(button);
    color: rgb(0, 0, 240);
    margin-top: 0px;
}
QTabBar::tab:hover:!selected { background: rgb(251, 253, 251); }
QTabBar::tab:disabled { color: #8c8c94; }
)";

}  // namespace

TabStrip::TabStrip(const QString& object_name, QWidget* parent) : QTabBar(parent) {
    setObjectName(object_name);
    // No base line is drawn under the tabs.
    setDrawBase(false);
    setExpanding(false);
    // Captions are never elided, so tabs that do not fit are reached through scroll buttons.
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setStyleSheet(QString::fromLatin1(tab_style));
}

void TabStrip::set_compact(bool compact) {
    // The whole sheet is replaced each call, so passing false removes the compact rules again.
    setStyleSheet(QString::fromLatin1(tab_style) + (compact ? QString::fromLatin1(compact_style) : QString()));
    QFont small = QApplication::font(this);
    // A font sized in pixels reports a point size of -1 and keeps its size.
    if (compact && small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() - 0.5);
    setFont(small);
}

void TabStrip::add_tabs(const QStringList& captions) {
    for (const QString& caption : captions) addTab(caption);
}

void TabStrip::add_empty_tabs(int count) {
    for (int i = 0; i < count; ++i) addTab(QString());
}

}  // namespace orbelle::gui
