#pragma once
// pic_konfig_1: the configuration pages with their own tab strip xts_konfig.
// Each of the twelve pages is a plain widget that the page code fills.
#include <QVector>
#include <QWidget>

class QStackedWidget;

namespace orbelle::gui {

class TabStrip;

enum class ConfigPage {
    general = 0,
    driving_sound,
    random_sounds,
    channels,
    varnik,
    drqts,
    inputs,
    outputs,
    output_sequences,
    servos,
    function_sequences,
    twb3,
};
inline constexpr int config_page_count = 12;

// Text ids of the sub-tab captions; the last tab keeps its fixed "TWB-3".
inline constexpr int config_tab_text_ids[config_page_count - 1] = {24, 29, 27, 25, 28, 358, 222, 223, 96, 380, 630};

class ConfigPanel : public QWidget {
    Q_OBJECT
public:
    // The tab strip and frame only; build_pages adds the tabs, pages and sub-pages.
    explicit ConfigPanel(QWidget* parent = nullptr);
    void build_pages();
    bool pages_built() const { return !pages_.isEmpty(); }

    TabStrip* tab_strip() const { return tabs_; }
    QWidget* page(ConfigPage which) const { return pages_.at(static_cast<int>(which)); }
    QWidget* page(int index) const { return pages_.value(index); }

    // The pages with a third tab strip: general ("xts_allgemein", 2 sub-pages),
    // driving sound ("xts_fahrsound", 2), Varnik ("xts_varnik", 2) and servos
    // ("xts_servo", 4). Null for the other pages. (The channel page keeps its own
    // strip, which switches one frame only.)
    TabStrip* sub_tab_strip(ConfigPage which) const;
    QWidget* sub_page(ConfigPage which, int index) const;
    int sub_page_count(ConfigPage which) const;

Q_SIGNALS:
    void page_shown(int index);

private:
    TabStrip* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QVector<QWidget*> pages_;
    TabStrip* general_tabs_ = nullptr;
    TabStrip* servo_tabs_ = nullptr;
    TabStrip* driving_tabs_ = nullptr;
    TabStrip* varnik_tabs_ = nullptr;
    QVector<QWidget*> general_sub_pages_;
    QVector<QWidget*> servo_sub_pages_;
    QVector<QWidget*> driving_sub_pages_;
    QVector<QWidget*> varnik_sub_pages_;
};

}  // namespace orbelle::gui
