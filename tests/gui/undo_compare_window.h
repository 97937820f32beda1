/*
 * Builds a German-language main window for GUI tests, with project commands, undo and compare
 * tools installed against scripted dialogs. The constructor copies the delivered German language
 * file into a scratch shell folder, writes settings that select it and creates a projects folder,
 * then installs the tools before start_up and show. QuietDialogs answers every question with no,
 * swallows messages and hands out queued file names one at a time, so a test pushes names into
 * open_names or save_names before it runs a command. Helpers switch pages, find widgets by object
 * name, click buttons and retype line edits through simulated keys.
 */
#pragma once
// The real window with its pages, project commands, undo and compare tools,
// the delivered German texts and scripted file dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "gui/compare/compare_tools.h"
#include "gui/config/config_pages.h"
#include "gui/config_panel.h"
#include "gui/history/undo_controller.h"
#include "gui/project/project_commands.h"
#include "gui/project/project_dialogs.h"
#include "gui/widgets/tab_strip.h"
#include "shell_fixture.h"

namespace orbelle::gui::test {

struct QuietDialogs : ProjectDialogs {
    // Queued names for open dialogs, taken front first; once the queue is empty the dialog returns
    // an empty string.
    QStringList open_names;
    QStringList save_names;
    // Every question is answered no, whatever buttons or icon are offered.
    orbelle::Answer ask(QWidget*, const QString&, const QString&, AskButtons, MessageIcon) override {
        return orbelle::Answer::no;
    }
    void show(QWidget*, const QString&, const QString&, MessageIcon) override {}
    QString open_file_name(QWidget*, const QString&, const QString&) override {
        return open_names.isEmpty() ? QString() : open_names.takeFirst();
    }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override {
        return save_names.isEmpty() ? QString() : save_names.takeFirst();
    }
};

class ToolsWindow {
public:
    ToolsWindow() {
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(shell.file(QStringLiteral("Deutsch.lang")));
        QFile::copy(QStringLiteral(ORBELLE_LANG_DIR "/Deutsch.lang"), shell.file(QStringLiteral("Deutsch.lang")));
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        QDir(shell.path()).mkpath(QStringLiteral("projects"));
        window = std::make_unique<MainWindow>(shell.environment());
        // The same dialogs object is shared by the project commands and the compare tools, so
        // names queued by a test reach whichever of them asks.
        commands = install_project_commands(*window, dialogs);
        undo = install_undo(*window);
        tools = install_compare_tools(*window, dialogs);
        window->start_up();
        window->show();
        // Makes the window the active one so that shortcut keys sent to its widgets, such as
        // Ctrl+Z in the undo test, are handled.
        QApplication::setActiveWindow(window.get());
    }

    Project& project() { return window->document().project(); }
    ConfigPanel* panel() { return window->config_panel(); }
    QString path(const QString& name) const { return shell.file(QStringLiteral("projects/") + name); }

    // Switches the main tabs to a fixed index and then the panel to the page; a negative sub, or a
    // page without a sub tab strip, leaves the sub tabs alone.
    void show_page(ConfigPage page, int sub = -1) {
        window->main_tabs()->setCurrentIndex(5);
        panel()->tab_strip()->setCurrentIndex(static_cast<int>(page));
        if (sub >= 0 && panel()->sub_tab_strip(page)) panel()->sub_tab_strip(page)->setCurrentIndex(sub);
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* find(const QString& name) {
        T* widget = window->findChild<T*>(name);
        // A missing widget only logs a warning, and null is returned.
        if (!widget) qWarning("no widget %s", qPrintable(name));
        return widget;
    }
    // Clicks 8 pixels from the left edge at half the height rather than at the centre of the
    // button.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2)); }
    // Fields are found by object name with the number padded to three digits: 210 gives txt_cv210
    // and 7 gives txt_cv007.
    QLineEdit* field(int n) { return find<QLineEdit>(QStringLiteral("txt_cv%1").arg(n, 3, 10, QLatin1Char('0'))); }
    // The field is focused and events are processed, then its text is selected and deleted with
    // one Backspace before the keys are typed one at a time, so the edit receives real key events.
    void type(QLineEdit* edit, const QString& keys) {
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
    }

    ShellFolder shell;
    std::shared_ptr<QuietDialogs> dialogs = std::make_shared<QuietDialogs>();
    std::unique_ptr<MainWindow> window;
    // Pointers returned by the install calls and used by the tests to reach each tool.
    ProjectCommands* commands = nullptr;
    UndoController* undo = nullptr;
    CompareTools* tools = nullptr;
};

}  // namespace orbelle::gui::test
