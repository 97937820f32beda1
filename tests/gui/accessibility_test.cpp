// Every control the user works has a name a screen reader can read, on every
// main page, configuration page and sub-page, in both languages; and the
// window program's command line takes a project file.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <memory>

#include "gui/accessible_names.h"
#include "gui/config_panel.h"
#include "gui/main_menus.h"
#include "gui/shell_access_keys.h"
#include "gui/shell_command_line.h"
#include "gui/shell_frames.h"
#include "gui/widgets/tab_strip.h"
#include "shell_fixture.h"
#include "whole_program.h"

using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

constexpr int configuration_main_page = 5;  // counted from 0

using Check = std::function<void(QWidget* root, const QString& where)>;

// A combo box's own line edit and the parts of a spin box belong to it.
bool part_of_a_control(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) &&
           (qobject_cast<QComboBox*>(widget->parentWidget()) || qobject_cast<QAbstractSpinBox*>(widget->parentWidget()));
}

QString describe(const QWidget* widget, const QString& where) {
    return QStringLiteral("%1: %2 '%3' in %4").arg(where, QString::fromLatin1(widget->metaObject()->className()),
                                                   widget->objectName(),
                                                   QString::fromLatin1(widget->parentWidget()->metaObject()->className()));
}

// The visible controls below `root` without a name, described for the failure message.
QStringList unnamed_controls(QWidget* root, const QString& where) {
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !is_interactive_control(widget) || part_of_a_control(widget)) continue;
        if (accessible_name(widget).isEmpty()) found << describe(widget, where);
    }
    return found;
}

// The visible, enabled controls below `root` that Tab never reaches: their
// focus (or their focus proxy's) leaves out Tab. A read-only field only shows.
QStringList controls_tab_misses(QWidget* root, const QString& where) {
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || part_of_a_control(widget)) continue;
        if (!is_interactive_control(widget) && !qobject_cast<QTabBar*>(widget)) continue;
        // Toolbar buttons stay out of the Tab chain, as everywhere: each of their
        // commands is in the menus too (Alt and the underlined letters).
        if (qobject_cast<QToolBar*>(widget->parentWidget())) continue;
        if (const auto* line = qobject_cast<QLineEdit*>(widget); line && line->isReadOnly()) continue;
        const QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
        if (!(target->focusPolicy() & Qt::TabFocus)) found << describe(widget, where);
    }
    return found;
}

// Shows every main page, configuration page and sub-page in turn and checks the window.
void visit_pages(MainWindow& window, const Check& check) {
    auto look = [&](const QString& where) {
        QCoreApplication::processEvents();
        check(&window, where);
    };
    for (int page = 0; page < window.main_tabs()->count(); ++page) {
        window.main_tabs()->setCurrentIndex(page);
        look(QStringLiteral("main page %1").arg(page + 1));
    }
    window.main_tabs()->setCurrentIndex(configuration_main_page);
    TabStrip* pages = window.config_panel()->tab_strip();
    for (int index = 0; index < pages->count(); ++index) {
        pages->setCurrentIndex(index);
        look(QStringLiteral("configuration page %1").arg(index + 1));
        for (TabStrip* strip : window.findChildren<TabStrip*>()) {
            if (strip == pages || strip == window.main_tabs() || !strip->isVisible()) continue;
            for (int sub = 0; sub < strip->count(); ++sub) {
                if (!strip->isTabVisible(sub)) continue;
                strip->setCurrentIndex(sub);
                look(QStringLiteral("configuration page %1, %2 %3").arg(index + 1).arg(strip->objectName()).arg(sub + 1));
            }
        }
    }
}

// Qt's own dialogs (message boxes, file and print dialogs) are closed unchecked:
// on a desktop the platform's own dialogs stand in for them.
bool is_qt_dialog(const QWidget* dialog) {
    return QByteArray(dialog->metaObject()->className()).startsWith("Q");
}

// Runs the menu commands that open the program's own windows, checks each
// window (and a window it opens in turn: the joystick dialog of the sound
// simulation) and closes it again. Returns the windows checked.
QStringList visit_command_windows(MainWindow& window, const Check& check) {
    MainMenus& menus = window.menus();
    const std::pair<QAction*, const char*> commands[] = {
        {menus.info, "info"},
        {menus.simulation, "sound simulation"},
        {menus.diagnose_karte, "recorded diagnose"},
        {menus.diagnose_kabel, "live diagnose"},
        {menus.fernsteuerung, "remote functions"},
        {menus.bustest, "bus test"},
        {window.findChild<QAction*>(QStringLiteral("mnu_vergleichen_neu")), "compare with a new project"},
        {window.findChild<QAction*>(QStringLiteral("mnu_karte_pruefen")), "card check"},
    };
    QStringList checked;
    for (const auto& [action, name] : commands) {
        QSet<QWidget*> seen;
        const QString where = QString::fromLatin1(name);
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == &window) return;
            if (!seen.contains(modal) && !is_qt_dialog(modal)) {
                seen.insert(modal);
                check(modal, where + QStringLiteral(" (%1)").arg(QString::fromLatin1(modal->metaObject()->className())));
                checked << QString::fromLatin1(modal->metaObject()->className());
                // The joystick dialog, where SDL is there, opens from the simulation.
                if (auto* joystick = modal->findChild<QPushButton*>(QStringLiteral("cmd_joystick"))) {
                    QTimer::singleShot(0, joystick, &QPushButton::click);
                    return;
                }
            }
            modal->close();
        });
        QSet<QWidget*> shown_before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) shown_before.insert(top);
        watcher.start();
        action->trigger();
        watcher.stop();
        // A window that stays open beside the main window. Events run between two
        // windows, and a window may close and go away meanwhile.
        QList<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets()) tops << top;
        for (const QPointer<QWidget>& top : tops) {
            if (top.isNull() || !top->isVisible() || shown_before.contains(top) || is_qt_dialog(top)) continue;
            QCoreApplication::processEvents();
            if (top.isNull()) continue;
            check(top, where + QStringLiteral(" (%1)").arg(QString::fromLatin1(top->metaObject()->className())));
            checked << QString::fromLatin1(top->metaObject()->className());
            top->close();
        }
    }
    return checked;
}

// The windows the menu commands above must have opened.
bool opened_every_window(const QStringList& checked) {
    for (const char* name : {"InfoDialog", "SimulationWindow", "DiagnoseWindow", "RemoteFunctionWindow", "DuverIroWindow",
                             "CompareDialog", "CardVerifyDialog"})
        if (!checked.contains(QStringLiteral("orbelle::gui::") + QString::fromLatin1(name))) {
            qWarning("not opened: %s (opened: %s)", name, qPrintable(checked.join(QLatin1Char(' '))));
            return false;
        }
    // Both diagnose windows: the recorded one from the card, the live one.
    if (checked.count(QStringLiteral("orbelle::gui::DiagnoseWindow")) == 2) return true;
    qWarning("not opened: both diagnose windows (opened: %s)", qPrintable(checked.join(QLatin1Char(' '))));
    return false;
}

// What `find` finds on every page and in every window the menu commands open,
// in `language`; shown on failure.
QStringList found_everywhere(const QString& language, QStringList (*find)(QWidget*, const QString&)) {
    WholeProgram program(language, true);
    program.window->show();
    QStringList found;
    const Check check = [&](QWidget* root, const QString& where) { found << find(root, where); };
    visit_pages(*program.window, check);
    if (!opened_every_window(visit_command_windows(*program.window, check))) found << QStringLiteral("a window");
    found.removeDuplicates();
    if (!found.isEmpty()) qWarning("%s", qPrintable(found.join(QLatin1Char('\n'))));
    return found;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { install_accessible_names(qApp); }

    void every_control_has_a_name_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QStringLiteral("Deutsch");
        QTest::newRow("English") << QStringLiteral("English");
    }
    void every_control_has_a_name() {
        QFETCH(QString, language);
        QCOMPARE(found_everywhere(language, unnamed_controls).size(), 0);
    }

    // Every page and every window the menu commands open can be worked with the
    // keyboard alone: Tab reaches each control that can be worked.
    void tab_reaches_every_control() {
        QCOMPARE(found_everywhere(QStringLiteral("English"), controls_tab_misses).size(), 0);
    }

    // The card size, otherwise chosen by a click on the card frame's caption:
    // from the "SD card" menu, then with the arrow keys.
    void card_size_by_keyboard_data() { every_control_has_a_name_data(); }
    void card_size_by_keyboard() {
        QFETCH(QString, language);
        WholeProgram program(language);
        MainWindow& window = *program.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* action = window.findChild<QAction*>(QStringLiteral("mnu_kartengroesse"));
        QVERIFY(action != nullptr && window.menus().sd_karte->actions().contains(action));
        QCOMPARE(action->text(), window.text(1250));
        QSet<QChar> keys;  // the menu's access keys, each its own
        for (QAction* entry : window.menus().sd_karte->actions()) {
            if (entry->isSeparator() || entry->text().isEmpty()) continue;
            const QChar key = access_key(entry->text());
            QVERIFY2(!keys.contains(key), qPrintable(entry->text()));
            keys.insert(key);
        }
        QComboBox* sizes = window.card_frame()->size_list();
        QVERIFY(!sizes->isVisible());
        action->trigger();
        QVERIFY(sizes->isVisible());
        QCOMPARE(QApplication::focusWidget(), sizes);
        const double before = window.settings.sd_size;
        QTest::keyClick(sizes, sizes->currentIndex() + 1 < sizes->count() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(window.settings.sd_size != before);
        QVERIFY(!sizes->isVisible());
    }

    // A field takes the caption of the label beside it, in a form, a grid and a
    // row, and follows the label when its text changes; a tool tip serves otherwise.
    void a_field_takes_its_label() {
        QWidget root;
        auto* column = new QVBoxLayout(&root);
        auto* form = new QFormLayout;
        auto* in_form = new QSpinBox;
        form->addRow(QStringLiteral("&Volume:"), in_form);  // Qt makes the label the buddy
        auto* grid = new QGridLayout;
        auto* grid_label = new QLabel(QStringLiteral("Delay & fade:"));  // "&" shown as it stands
        auto* in_grid = new QLineEdit;
        grid->addWidget(grid_label, 0, 0);
        grid->addWidget(in_grid, 0, 1);
        auto* row = new QHBoxLayout;
        auto* row_label = new QLabel(QStringLiteral("Speed"));
        auto* in_row = new QComboBox;
        row->addWidget(row_label);
        row->addWidget(in_row);
        auto* alone = new QSpinBox;
        alone->setToolTip(QStringLiteral("Start value"));
        column->addLayout(form);
        column->addLayout(grid);
        column->addLayout(row);
        column->addWidget(alone);
        root.show();
        QCoreApplication::processEvents();
        QCOMPARE(accessible_name(in_form), QStringLiteral("Volume:"));  // Qt reads its buddy label as it stands
        QCOMPARE(accessible_name(in_grid), QStringLiteral("Delay & fade"));
        QCOMPARE(grid_label->buddy(), nullptr);
        QCOMPARE(accessible_name(in_row), QStringLiteral("Speed"));
        QCOMPARE(accessible_name(alone), QStringLiteral("Start value"));
        QCOMPARE(alone->accessibleDescription(), QStringLiteral("Start value"));
        row_label->setText(QStringLiteral("Geschwindigkeit"));
        QCOMPARE(accessible_name(in_row), QStringLiteral("Geschwindigkeit"));
    }

    void command_line_takes_a_project_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("project");
        QTest::newRow("alone") << QStringList{QStringLiteral("/home/a/boat.zor")} << QStringLiteral("/home/a/boat.zor");
        QTest::newRow("after language") << QStringList{QStringLiteral("--language"), QStringLiteral("English"),
                                                        QStringLiteral("boat.zor")}
                                        << QStringLiteral("boat.zor");
        QTest::newRow("language value is none") << QStringList{QStringLiteral("--language"), QStringLiteral("English")}
                                                << QString();
        QTest::newRow("screenshot value is none")
            << QStringList{QStringLiteral("--screenshot"), QStringLiteral("x.png"), QStringLiteral("--page"),
                           QStringLiteral("2")}
            << QString();
    }
    void command_line_takes_a_project() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, project);
        std::vector<std::string> list;
        for (const QString& a : arguments) list.push_back(a.toStdString());
        QCOMPARE(QString::fromStdString(parse_shell_options(list).project), project);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
