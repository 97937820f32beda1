#include "gui/config_panel.h"

#include <QFrame>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "gui/widgets/tab_strip.h"

namespace orbelle::gui {

namespace {

const char* const page_names[config_page_count] = {
    "page_general",  "page_driving_sound",     "page_random_sounds", "page_channels",
    "page_varnik",   "page_drqts",             "page_inputs",        "page_outputs",
    "page_output_sequences", "page_servos",    "page_function_sequences", "page_twb3",
};

}  // namespace

ConfigPanel::ConfigPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pic_konfig_1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);

    tabs_ = new TabStrip(QStringLiteral("xts_konfig"), this);
    tabs_->set_compact(true);
    tabs_->add_empty_tabs(config_page_count - 1);
    tabs_->addTab(QStringLiteral("TWB-3"));
    layout->addWidget(tabs_);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fra_konfig_pages"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(6, 6, 6, 6);
    stack_ = new QStackedWidget(frame);
    frame_layout->addWidget(stack_);
    layout->addWidget(frame, 1);

    for (const char* name : page_names) {
        auto* page = new QWidget(stack_);
        page->setObjectName(QString::fromLatin1(name));
        stack_->addWidget(page);
        pages_.push_back(page);
    }
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0) return;
        stack_->setCurrentIndex(index);
        Q_EMIT page_shown(index);
    });
}

}  // namespace orbelle::gui
