/*
 * Builds the configuration panel: a top tab strip over a framed stack of pages. The constructor
 * makes only the strip and the empty stack; build_pages, which takes effect only on its first
 * call, adds one scrolled page per page_names entry, gives four of the pages their own sub-tab
 * strips over stacks of sub-pages, fills the top strip and links it to the stack. Pages and
 * sub-pages are empty widgets, identified by object name, that the page code fills through page
 * and sub_page. Switching a top tab shows the matching stack entry and emits page_shown with its
 * index.
 */
#include "gui/config_panel.h"

#include <QFrame>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "gui/widgets/tab_strip.h"

namespace orbelle::gui {

namespace {

// A page in a scroll area that asks for the room of the whole page: the window
// shows pages whole where the screen allows, and scrolls them where it does not.
class PageScroller : public QScrollArea {
public:
    // Without a frame and with the widget resizable, a page larger than its hint stretches to fill
    // the viewport.
    explicit PageScroller(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
    }
    // Asks for the page's whole preferred size plus the frame on both sides, so layouts give the
    // page full room when they can.
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return inner + QSize(2 * frameWidth(), 2 * frameWidth());
    }
    // A small minimum lets the window shrink below the page size; the scroll area then scrolls.
    QSize minimumSizeHint() const override { return {120, 80}; }
};

// Order must match ConfigPage, because page(ConfigPage) indexes pages_ by the enum's integer
// value.
const char* const page_names[config_page_count] = {
    "page_general",  "page_driving_sound",     "page_random_sounds", "page_channels",
    "page_varnik",   "page_drqts",             "page_inputs",        "page_outputs",
    "page_output_sequences", "page_servos",    "page_function_sequences", "page_twb3",
};

// A page with its own tab strip over a stack of sub-pages named page name + "_" + n.
TabStrip* add_sub_pages(QWidget* page, const QString& strip_name, const QStringList& captions,
                        QVector<QWidget*>& sub_pages) {
    // The page must not already have a layout, because this sets the page's layout.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tabs = new TabStrip(strip_name, page);
    tabs->set_compact(true);
    tabs->add_tabs(captions);
    layout->addWidget(tabs);
    auto* stack = new QStackedWidget(page);
    for (int i = 0; i < captions.size(); ++i) {
        auto* sub = new QWidget(stack);
        // Sub-page names count from 1: for example, page_servos with four captions gives
        // page_servos_1 to page_servos_4. This relies on build_pages naming the page before this
        // call.
        sub->setObjectName(page->objectName() + QStringLiteral("_%1").arg(i + 1));
        stack->addWidget(sub);
        sub_pages.push_back(sub);
    }
    layout->addWidget(stack, 1);
    // A negative index from currentChanged (no current tab) is ignored, so the stack keeps its
    // current page.
    QObject::connect(tabs, &QTabBar::currentChanged, stack, [stack](int index) {
        if (index >= 0) stack->setCurrentIndex(index);
    });
    return tabs;
}

}  // namespace

ConfigPanel::ConfigPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pic_konfig_1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);

    tabs_ = new TabStrip(QStringLiteral("xts_konfig"), this);
    tabs_->set_compact(true);
    layout->addWidget(tabs_);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fra_konfig_pages"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(6, 6, 6, 6);
    stack_ = new QStackedWidget(frame);
    frame_layout->addWidget(stack_);
    layout->addWidget(frame, 1);
}

void ConfigPanel::build_pages() {
    // A second call returns here, so pages and tabs are never added twice.
    if (!pages_.isEmpty()) return;
    for (const char* name : page_names) {
        // The page is created without a parent; setWidget makes the scroll area take ownership of
        // it.
        auto* scroller = new PageScroller(stack_);
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        scroller->setWidget(page);
        stack_->addWidget(scroller);
        pages_.push_back(page);
    }
    // Sub-pages are added only after all pages exist, because page() reads pages_.
    general_tabs_ = add_sub_pages(page(ConfigPage::general), QStringLiteral("xts_allgemein"),
                                  {QStringLiteral("Allgemein"), QStringLiteral("Lichtschalter")}, general_sub_pages_);
    servo_tabs_ = add_sub_pages(page(ConfigPage::servos), QStringLiteral("xts_servo"),
                                {QStringLiteral("Servosequenz 1 + 2"), QStringLiteral("Servo 1 + 2"),
                                 QStringLiteral("TWB-3: Servo 3 + 4"), QStringLiteral("FN-OP-48-6: Servo 1 + 2")},
                                servo_sub_pages_);
    driving_tabs_ = add_sub_pages(page(ConfigPage::driving_sound), QStringLiteral("xts_fahrsound"),
                                  {QStringLiteral("Fahrsound"), QStringLiteral("Fahrsound 2")}, driving_sub_pages_);
    varnik_tabs_ = add_sub_pages(page(ConfigPage::varnik), QStringLiteral("xts_varnik"),
                                 {QStringLiteral("Varnik 1"), QStringLiteral("Varnik 2")}, varnik_sub_pages_);
    // Eleven tabs without captions plus the fixed "TWB-3" tab give one tab per page, in stack
    // order.
    tabs_->add_empty_tabs(config_page_count - 1);
    tabs_->addTab(QStringLiteral("TWB-3"));

    // Tab index and stack index are the same, because both were filled in page_names order.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0) return;
        stack_->setCurrentIndex(index);
        Q_EMIT page_shown(index);
    });
}

// Null for pages without a sub-strip, and also before build_pages has run.
TabStrip* ConfigPanel::sub_tab_strip(ConfigPage which) const {
    switch (which) {
        case ConfigPage::general: return general_tabs_;
        case ConfigPage::servos: return servo_tabs_;
        case ConfigPage::driving_sound: return driving_tabs_;
        case ConfigPage::varnik: return varnik_tabs_;
        default: return nullptr;
    }
}

// QVector::value returns nullptr for an index out of range, so a bad index gives null instead of
// failing.
QWidget* ConfigPanel::sub_page(ConfigPage which, int index) const {
    switch (which) {
        case ConfigPage::general: return general_sub_pages_.value(index);
        case ConfigPage::servos: return servo_sub_pages_.value(index);
        case ConfigPage::driving_sound: return driving_sub_pages_.value(index);
        case ConfigPage::varnik: return varnik_sub_pages_.value(index);
        default: return nullptr;
    }
}

// Zero for pages without sub-pages, and for every page before build_pages.
int ConfigPanel::sub_page_count(ConfigPage which) const {
    switch (which) {
        case ConfigPage::general: return static_cast<int>(general_sub_pages_.size());
        case ConfigPage::servos: return static_cast<int>(servo_sub_pages_.size());
        case ConfigPage::driving_sound: return static_cast<int>(driving_sub_pages_.size());
        case ConfigPage::varnik: return static_cast<int>(varnik_sub_pages_.size());
        default: return 0;
    }
}

}  // namespace orbelle::gui
