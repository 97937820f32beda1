// Every control the user works has a name a screen reader can read, on every
// main page, configuration page and sub-page, in both languages; and the
// window program's command line takes a project file.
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

#include "gui/accessible_names.h"
#include "gui/cable/cable_commands.h"
#include "gui/card/card_commands.h"
#include "gui/compare/compare_tools.h"
#include "gui/config_panel.h"
#include "gui/diagnose/diagnose_commands.h"
#include "gui/history/undo_controller.h"
#include "gui/print/demo_command.h"
#include "gui/print/print_commands.h"
#include "gui/project/project_commands.h"
#include "gui/shell_command_line.h"
#include "gui/simulation/simulation_command.h"
#include "gui/sounds/sound_pages.h"
#include "gui/widgets/tab_strip.h"
#include "shell_fixture.h"

using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

constexpr int configuration_main_page = 5;  // counted from 0

// The visible controls below `root` without a name, described for the failure message.
QStringList unnamed_controls(QWidget* root, const QString& where) {
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !is_interactive_control(widget)) continue;
        if (qobject_cast<QLineEdit*>(widget) &&
            (qobject_cast<QComboBox*>(widget->parentWidget()) || qobject_cast<QAbstractSpinBox*>(widget->parentWidget())))
            continue;
        if (accessible_name(widget).isEmpty())
            found << QStringLiteral("%1: %2 '%3' in %4").arg(where, QString::fromLatin1(widget->metaObject()->className()),
                                                             widget->objectName(),
                                                             QString::fromLatin1(widget->parentWidget()->metaObject()->className()));
    }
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
        ShellFolder shell;
        for (const char* name : {"Deutsch.lang", "English.lang"}) {
            QFile::remove(shell.file(QString::fromLatin1(name)));
            QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/") + QString::fromLatin1(name), shell.file(QString::fromLatin1(name)));
        }
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=" + language.toLatin1() + "\r\n");
        MainWindow window(shell.environment());
        ProjectCommands* projects = install_project_commands(window);
        install_sound_pages(window);
        install_card_commands(window);
        install_sound_simulation(window);
        install_cable_commands(window);
        install_diagnose_commands(window);
        install_undo(window);
        install_compare_tools(window);
        install_print_commands(window);
        install_demo_command(window, *projects);
        window.start_up();
        window.show();

        QStringList unnamed;
        auto check = [&](const QString& where) {
            QCoreApplication::processEvents();
            unnamed << unnamed_controls(&window, where);
        };
        for (int page = 0; page < window.main_tabs()->count(); ++page) {
            window.main_tabs()->setCurrentIndex(page);
            check(QStringLiteral("main page %1").arg(page + 1));
        }
        // The configuration pages and every strip of sub-pages they show.
        window.main_tabs()->setCurrentIndex(configuration_main_page);
        TabStrip* pages = window.config_panel()->tab_strip();
        for (int index = 0; index < pages->count(); ++index) {
            pages->setCurrentIndex(index);
            check(QStringLiteral("configuration page %1").arg(index + 1));
            for (TabStrip* strip : window.findChildren<TabStrip*>()) {
                if (strip == pages || strip == window.main_tabs() || !strip->isVisible()) continue;
                for (int sub = 0; sub < strip->count(); ++sub) {
                    if (!strip->isTabVisible(sub)) continue;
                    strip->setCurrentIndex(sub);
                    check(QStringLiteral("configuration page %1, %2 %3").arg(index + 1).arg(strip->objectName()).arg(sub + 1));
                }
            }
        }
        unnamed.removeDuplicates();
        if (!unnamed.isEmpty()) qWarning("%s", qPrintable(unnamed.join(QLatin1Char('\n'))));
        QCOMPARE(unnamed.size(), 0);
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
