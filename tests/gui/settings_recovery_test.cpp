// The window with a damaged or unwritable soundmodul.ini: it starts with the
// defaults and says so once; a settings file that cannot be written never
// stops it, and the recent-file list goes on working.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "shell_fixture.h"

using namespace orbelle::gui;
using namespace orbelle::gui::test;

class SettingsRecoveryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void damaged_file_gives_defaults_and_says_so_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("folder");
        QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0LANGUAGE=Deutsch\xff", 24) << false;
        QTest::newRow("keys without sections") << QByteArray("LANGUAGE=Deutsch\r\nPORT=3\r\n") << false;
        QTest::newRow("a folder in its place") << QByteArray() << true;
    }
    void damaged_file_gives_defaults_and_says_so() {
        QFETCH(QByteArray, contents);
        QFETCH(bool, folder);
        ShellFolder shell;
        if (folder) QVERIFY(QDir().mkpath(shell.settings_file()));
        else shell.write_settings(contents);
        auto window = shell.start();
        QVERIFY(window->isVisible());
        QCOMPARE(QString::fromStdString(window->settings.language), QStringLiteral("English"));
        QVERIFY2(window->status_label()->text().contains(shell.settings_file()),
                 qPrintable(window->status_label()->text()));
        // Said once: the next read of the file in this session stays quiet.
        window->set_status({});
        window->settings.project_file = "/p/a.zor";
        window->recent_files_update();
        QCOMPARE(window->menus().recent[0]->text(), QStringLiteral("1: /p/a.zor"));
        QVERIFY(window->close());
    }

    void good_file_says_nothing() {
        ShellFolder shell;
        shell.write_settings("[SETTINGS]\r\nLANGUAGE=English\r\n");
        auto window = shell.start();
        QVERIFY(!window->status_label()->text().contains(shell.settings_file()));
    }

    void unwritable_file_never_stops_the_window() {
        ShellFolder shell;
        shell.write_settings("[FILES]\r\nRECENT_1=/p/b.zor\r\n");
        auto window = shell.start();
        // The file turns into something that cannot be written (as a read-only
        // folder or a full disk would make it) while the window runs.
        QVERIFY(QFile::remove(shell.settings_file()));
        QVERIFY(QDir().mkpath(shell.settings_file()));
        window->settings.project_file = "/p/a.zor";
        window->recent_files_update();
        window->recent_files_update();
        QCOMPARE(window->menus().recent[0]->text(), QStringLiteral("1: /p/a.zor"));
        QCOMPARE(window->menus().recent[1]->text(), QStringLiteral("2: /p/b.zor"));
        QVERIFY2(window->status_label()->text().contains(shell.settings_file()),
                 qPrintable(window->status_label()->text()));
        window->set_status({});
        window->settings.project_file = "/p/c.zor";
        window->recent_files_update();
        QCOMPARE(window->status_label()->text(), QString());  // told once
        QVERIFY(window->close());
    }
};

QTEST_MAIN(SettingsRecoveryTest)
#include "settings_recovery_test.moc"
