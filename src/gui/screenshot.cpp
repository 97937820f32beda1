/*
 * Writes PNG pictures of the main window for each main tab, then each configuration page and each
 * of its visible sub-tabs. It switches tabs one after another and grabs the whole window after
 * each switch. Beforehand it builds the configuration pages and grows the window to its size hint,
 * so that pages show without scrolling.
 */
#include "gui/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QScrollArea>
#include <QWidget>

#include "gui/config_panel.h"
#include "gui/main_window.h"
#include "gui/sequences/function_sequence_editor.h"
#include "gui/sequences/output_sequence_editor.h"
#include "gui/sequences/sequence_pages.h"
#include "gui/widgets/tab_strip.h"

namespace orbelle::gui {

namespace {

constexpr int main_page_count = 7;
constexpr int configuration_main_page = 6;

// The strip of sub-tabs a configuration page shows, if any.
TabStrip* page_strip(MainWindow& window, int index) {
    ConfigPanel* panel = window.config_panel();
    const auto page = static_cast<ConfigPage>(index);
    // A sub-tab strip the panel knows comes first; the channels page's strip is found by object
    // name, and the two sequence pages' strips come from the sequence editors when those exist.
    if (TabStrip* strip = panel->sub_tab_strip(page)) return strip;
    if (page == ConfigPage::channels) return panel->page(index)->findChild<TabStrip*>(QStringLiteral("xts_prop"));
    SequencePages* sequences = window.sequence_pages();
    if (sequences && page == ConfigPage::output_sequences) return sequences->output_sequences->tab_strip();
    if (sequences && page == ConfigPage::function_sequences) return sequences->function_sequences->tab_strip();
    return nullptr;
}

}  // namespace

bool save_screenshot(QWidget& window, const QString& file) {
    // Pending events run first, so the last tab switch has been laid out and painted before the
    // grab.
    QCoreApplication::processEvents();
    return window.grab().save(file);
}

bool save_all_screenshots(MainWindow& window, const QString& folder, QStringList* written) {
    if (!QDir().mkpath(folder)) return false;
    const QDir dir(folder);
    // Pages scroll in a small window; the pictures show each page whole (all
    // of them, so the configuration pages are built before the size is taken).
    // A scroll area does not pass on that its page has grown: asked afresh.
    window.build_configuration();
    for (QScrollArea* area : window.findChildren<QScrollArea*>()) area->updateGeometry();
    // Repeated rounds handle layout requests that were posted while an earlier round was handled.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The window only grows: expandedTo keeps any dimension already larger than the hint.
    window.resize(window.size().expandedTo(window.sizeHint()));
    bool ok = true;
    auto shoot = [&](const QString& name) {
        const QString path = dir.filePath(name);
        // A failed file clears ok but the remaining pictures are still taken, and its path is
        // listed in written anyway.
        ok = save_screenshot(window, path) && ok;
        if (written) *written << path;
    };
    for (int page = 1; page <= main_page_count; ++page) {
        window.main_tabs()->setCurrentIndex(page - 1);
        shoot(QStringLiteral("main_%1.png").arg(page));
    }
    window.main_tabs()->setCurrentIndex(configuration_main_page - 1);
    TabStrip* pages = window.config_panel()->tab_strip();
    for (int index = 0; index < config_page_count; ++index) {
        pages->setCurrentIndex(index);
        const QString page_name = QStringLiteral("config_%1").arg(index + 1, 2, 10, QLatin1Char('0'));
        TabStrip* strip = page_strip(window, index);
        if (!strip) {
            shoot(page_name + QStringLiteral(".png"));
            continue;
        }
        // The page's selected sub-tab is restored after its pictures; hidden sub-tabs are skipped,
        // so suffix numbers can have gaps.
        const int before = strip->currentIndex();
        for (int sub = 0; sub < strip->count(); ++sub) {
            if (!strip->isTabVisible(sub)) continue;
            strip->setCurrentIndex(sub);
            shoot(page_name + QStringLiteral("_%1.png").arg(sub + 1));
        }
        strip->setCurrentIndex(before);
    }
    return ok;
}

}  // namespace orbelle::gui
