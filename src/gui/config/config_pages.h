#pragma once
// The configuration pages of the main window, built into the configuration panel
// from binding widgets (see config_binder.h). install_config_pages builds them,
// keeps their captions with the window's language and wires the rules' window state.
#include <QObject>

namespace orbelle::gui {

class ConfigBinder;
class MainWindow;
class PageBuilder;

class ConfigPages : public QObject {
    Q_OBJECT
public:
    ConfigPages(MainWindow& window, QObject* parent = nullptr);
    ~ConfigPages() override;

    ConfigBinder& binder() { return *binder_; }
    // Captions of every page from the window's text table.
    void retranslate();

private:
    void build();
    void bind_tabs();

    MainWindow& window_;
    ConfigBinder* binder_ = nullptr;
};

ConfigPages* install_config_pages(MainWindow& window);

}  // namespace orbelle::gui
