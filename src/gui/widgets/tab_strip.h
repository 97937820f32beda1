#pragma once
// The tab strip used for every page selector: a plain tab bar (the pages live in
// a stacked widget beside it, so disabling the strip only stops page changes)
// with the program's colours: active tab in the button face with blue text,
// hovered tab almost white.
#include <QStringList>
#include <QTabBar>

namespace orbelle::gui {

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(const QString& object_name, QWidget* parent = nullptr);
    // Narrower tabs for strips with many entries.
    void set_compact(bool compact);
    // Appends tabs with fixed captions (or empty ones, to be captioned later).
    void add_tabs(const QStringList& captions);
    void add_empty_tabs(int count);
};

}  // namespace orbelle::gui
