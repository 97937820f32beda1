// The whole program on a laptop's 1366 x 768 screen: the window fits the free
// area, every page can be reached, the frames at the bottom are never cut off.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QFile>
#include <QScreen>
#include <QSet>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "gui/config_panel.h"
#include "gui/shell_frames.h"
#include "gui/widgets/tab_strip.h"
#include "gui/window_fit.h"
#include "../other_language_words.h"
#include "shell_fixture.h"
#include "whole_program.h"

using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// This is the screen size main gives the offscreen platform. initTestCase skips every test if the
// platform did not take it.
constexpr QSize laptop{1366, 768};

bool inside(const QRect& outer, const QRect& inner) { return outer.contains(inner); }

// Formats a rectangle as "x,y WxH" for failure messages.
QString rect_text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Visits every main page, configuration page and sub-tab, calling check on each.
template <typename Check>
void visit_every_page(MainWindow& window, Check check) {
    // Main page index 5 is the configuration page and the only one walked in depth. Every other
    // main page is checked once, labelled from 1.
    for (int page = 0; page < window.main_tabs()->count(); ++page) {
        window.main_tabs()->setCurrentIndex(page);
        if (page != 5) {
            check(QStringLiteral("main %1").arg(page + 1));
            continue;
        }
        ConfigPanel* panel = window.config_panel();
        for (int index = 0; index < panel->tab_strip()->count(); ++index) {
            panel->tab_strip()->setCurrentIndex(index);
            // sub_tab_strip returns null for a configuration page without sub-tabs. Such a page
            // still counts as one check, labelled ".1".
            TabStrip* sub = panel->sub_tab_strip(static_cast<ConfigPage>(index));
            const int subs = sub ? sub->count() : 1;
            for (int s = 0; s < subs; ++s) {
                if (sub) sub->setCurrentIndex(s);
                check(QStringLiteral("config %1.%2").arg(index + 1).arg(s + 1));
            }
        }
    }
}

// Every caption the window shows now: labels, buttons, frame titles, list entries, tabs, tooltips.
QStringList shown_captions(QWidget& window) {
    // Tooltips are collected along with texts, so empty strings can be in the list. Callers only
    // act on captions that contain listed words.
    QStringList shown;
    for (const QLabel* label : window.findChildren<QLabel*>()) shown << label->text() << label->toolTip();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        shown << button->text() << button->toolTip();
    for (const QGroupBox* box : window.findChildren<QGroupBox*>()) shown << box->title();
    for (const QComboBox* list : window.findChildren<QComboBox*>())
        for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
    for (const QTabBar* bar : window.findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i) shown << bar->tabText(i);
    return shown;
}

}  // namespace

class LaptopScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The offscreen configuration may be ignored by the platform. In that case the size checks
    // would be meaningless, so the whole test case is skipped.
    void initTestCase() {
        if (QGuiApplication::primaryScreen()->geometry().size() != laptop)
            QSKIP("the offscreen screen did not take the laptop size");
    }

    // The first start fills at most the free area and keeps the whole window on it.
    void window_fits_the_free_area_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Deutsch") << QStringLiteral("Deutsch");
        QTest::newRow("English") << QStringLiteral("English");
    }
    void window_fits_the_free_area() {
        QFETCH(QString, language);
        WholeProgram program(language);
        MainWindow& window = *program.window;
        // Pending events are processed first, so the placement made at start-up has been applied
        // before the frame geometry is read.
        QCoreApplication::processEvents();
        const QRect area = window.screen()->availableGeometry();
        QVERIFY2(inside(area, window.frameGeometry()), qPrintable(rect_text(window.frameGeometry())));
        // The smallest size is the larger of the layout's hint and any fixed minimum, and it must
        // fit a 1024 x 600 screen.
        const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
        QVERIFY2(smallest.width() <= 1024 && smallest.height() <= 600,
                 qPrintable(QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height())));

        // At the smallest size every page is reachable, scrolled where it must be,
        // and the status, card and cable frames keep their full height.
        window.resize(smallest_main_window);
        // After the resize, every page must leave the window at smallest_main_window. A page whose
        // content pushed the window larger would fail here.
        visit_every_page(window, [&](const QString& where) {
            QCoreApplication::processEvents();
            QVERIFY2(window.size() == smallest_main_window, qPrintable(where));
            const QRect client = window.rect();
            for (QWidget* frame : {static_cast<QWidget*>(window.status_frame()), static_cast<QWidget*>(window.card_frame()),
                                   static_cast<QWidget*>(window.cable_frame())}) {
                // The frame's top-left corner is mapped into window coordinates, so the frame
                // rectangle can be compared with the window's client rectangle.
                const QRect placed(frame->mapTo(&window, QPoint(0, 0)), frame->size());
                QVERIFY2(inside(client, placed), qPrintable(where + QStringLiteral(": ") + frame->objectName()));
                QVERIFY2(frame->height() >= frame->minimumSizeHint().height(), qPrintable(where));
            }
            auto* pages = window.findChild<QScrollArea*>(QStringLiteral("scr_pages"));
            QVERIFY(pages != nullptr);
            // The scroll area holding the pages must still show at least 120 pixels of its content
            // on every page.
            QVERIFY2(pages->viewport()->height() >= 120, qPrintable(where));
        });
    }

    // The captions built in code follow the language as the language files do.
    void captions_in_one_language_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Deutsch") << QStringLiteral("Deutsch");
        QTest::newRow("English") << QStringLiteral("English");
    }
    void captions_in_one_language() {
        QFETCH(QString, language);
        WholeProgram program(language);
        // An English window is searched for German-only words, and a German window for
        // English-only ones.
        const auto& foreign = language == QStringLiteral("English") ? orbelle::test::german_only_words()
                                                                   : orbelle::test::english_only_words();
        // A set drops the same finding reported on several pages, and the sort makes the failure
        // list stable from run to run.
        QSet<QString> found;
        visit_every_page(*program.window, [&](const QString& where) {
            for (const QString& caption : shown_captions(*program.window)) {
                const std::string words = orbelle::test::listed_words(ss(caption), foreign);
                if (!words.empty()) found.insert(where + QStringLiteral(": ") + caption + QStringLiteral(" [") + qs(words) + "]");
            }
        });
        QStringList list(found.begin(), found.end());
        list.sort();
        QVERIFY2(list.isEmpty(), qPrintable(list.join(QLatin1Char('\n'))));
    }

    // Sizes for a laptop with a panel, a large screen and a screen that is too small.
    void fitted_geometry_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("expected");
        // Panel below: the frame adds 4+4 in width and 32+4 in height, so 1170 wide gives a frame
        // of 1178, centred at (1366-1178)/2 = 94, which puts the client at x 98. The height is cut
        // to 728-36 = 692 at y 32.
        QTest::newRow("panel below") << QRect(0, 0, 1366, 728) << QSize(1170, 768) << QRect(98, 32, 1170, 692);
        QTest::newRow("panel above") << QRect(0, 40, 1366, 728) << QSize(1170, 768) << QRect(98, 72, 1170, 692);
        // Room to spare: the frame is 1178 x 804, centred at (1920-1178)/2 = 371 and (1040-804)/2
        // = 118, which puts the client at 375,150 with its full size.
        QTest::newRow("room to spare") << QRect(0, 0, 1920, 1040) << QSize(1170, 768) << QRect(375, 150, 1170, 768);
        // Too small: the size is raised to 1024 x 600 even though the area is smaller, and the
        // frame is placed at the area's top-left, so the client starts at 4,32.
        QTest::newRow("too small") << QRect(0, 0, 1000, 560) << QSize(1170, 768) << QRect(4, 32, 1024, 600);
    }
    void fitted_geometry() {
        QFETCH(QRect, available);
        QFETCH(QSize, wanted);
        QFETCH(QRect, expected);
        // The margins are added around the client rectangle when it is placed: 4 pixels at the
        // sides and bottom, 32 at the top.
        QCOMPARE(fitted_window_geometry(available, wanted, QMargins(4, 32, 4, 4)), expected);
    }
};

// main replaces QTEST_MAIN because the platform and its screen must be chosen before QApplication
// is created.
int main(int argc, char** argv) {
    // An offscreen screen of a laptop's size.
    QTemporaryDir dir;
    // The temporary folder lives until main returns, so the screen file stays readable for as long
    // as the application runs.
    const QString config = dir.filePath(QStringLiteral("laptop.json"));
    // The offscreen platform reads its screens from this JSON file. It describes one 1366 x 768
    // screen at 96 dpi with a device pixel ratio of 1.
    write_file(config, QByteArrayLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, )"
                                         R"("height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"));
    // The platform plugin is loaded when QApplication is constructed, so the variable must be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    // The Fusion style fixes the widget metrics, so the measured sizes do not depend on the host's
    // default style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    LaptopScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "laptop_screen_test.moc"
