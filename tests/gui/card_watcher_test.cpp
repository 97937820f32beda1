// The one-second card watcher with a scripted card drive.
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui/shell_frames.h"
#include "shell_fixture.h"

using namespace orbelle::gui;
using namespace orbelle::gui::test;

namespace {

// Builds the scripted drive's answer from a type name, a capacity in bytes and a label, which
// defaults to "CARD".
CardInfo card(const QString& type, double capacity, const QString& label = QStringLiteral("CARD")) {
    CardInfo info;
    info.drive_type_name = type;
    info.capacity = capacity;
    info.label = label;
    return info;
}

// 1 when the three card commands are enabled, 0 when all are disabled, -1 when mixed.
// The recorded diagnose opens any file, so it is enabled with and without a card.
int card_commands(MainWindow& window) {
    // The write button, the "SD_Card" toolbar action and the format item; for example, if the
    // first two are enabled and the third is not, the result is -1.
    const bool states[] = {window.card_frame()->write_button()->isEnabled(),
                           window.menus().toolbar_action("SD_Card")->isEnabled(),
                           window.menus().sd_formatieren->isEnabled()};
    // A disabled diagnose item counts as mixed, whatever the other three show.
    if (!window.menus().diagnose_karte->isEnabled()) return -1;
    for (bool state : states)
        if (state != states[0]) return -1;
    return states[0] ? 1 : 0;
}

}  // namespace

class CardWatcherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Card sizes are shown with the user's decimal separator; these tests read a point.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Walks the drive through no card, a card, a repeated caption, a removed card and a
    // re-inserted one, with a tick by hand at each step instead of the timer.
    void inserting_and_removing_the_card() {
        ShellFolder folder;
        // The settings file fixes German texts and the drive /media/card, which the labels below
        // expect.
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n[SD-CARD]\r\nDRIVE=/media/card\r\n");
        auto window = folder.start();
        QVERIFY(window->card_watcher_running());
        QCOMPARE(card_commands(*window), 0);
        QCOMPARE(window->card_frame()->card_label()->text(), QStringLiteral("/media/card: keine Karte"));

        // Removable with a capacity above zero counts as a card; the data test further below shows
        // that other types, or zero bytes, do not.
        folder.probe->info = card("Removable", 4'000'000'000.0);
        window->card_watcher_tick();
        QVERIFY(window->card_present);
        QCOMPARE(card_commands(*window), 1);
        QCOMPARE(window->card_frame()->card_label()->text(), QStringLiteral("/media/card: [CARD]"));
        QCOMPARE(window->card_frame()->title(), QStringLiteral("SD-Karte (4,0 GB)"));
        // The capacity from the probe is stored in the settings as given, 4e9 bytes.
        QCOMPARE(window->settings.sd_size, 4e9);
        QCOMPARE(folder.probe->probed.last(), QStringLiteral("/media/card"));

        // The caption is set only when it changes.
        window->card_frame()->setTitle(QStringLiteral("elsewhere"));
        // A tick with an unchanged card does not write the caption again, so the caption set by
        // hand stays.
        window->card_watcher_tick();
        QCOMPARE(window->card_frame()->title(), QStringLiteral("elsewhere"));

        // "Missing" with zero bytes takes the card away; the status text set just before is
        // emptied by the tick, while the test other_status_texts_stay_when_the_card_is_missing
        // shows that another text stays.
        folder.probe->info = card("Missing", 0);
        window->set_status(QStringLiteral("Bitte: Karte fehlt!"));
        window->card_watcher_tick();
        QVERIFY(!window->card_present);
        QCOMPARE(card_commands(*window), 0);
        QCOMPARE(window->card_frame()->card_label()->text(), QStringLiteral("/media/card: keine Karte"));
        QVERIFY(window->status_label()->text().isEmpty());
        // The caption names no size over "keine Karte".
        QCOMPARE(window->card_frame()->title(), QStringLiteral("SD-Karte"));

        // Re-inserted: the caption is set again.
        folder.probe->info = card("Removable", 15'931'539'456.0);
        // 15,931,539,456 bytes divided by 10^9 and rounded to one decimal would give 15,9, so the
        // caption's 16,0 GB does not come from that rule.
        window->card_watcher_tick();
        QCOMPARE(window->card_frame()->title(), QStringLiteral("SD-Karte (16,0 GB)"));
    }

    // The "SD-Karte" menu lists the volumes; only cards can be chosen, and
    // choosing one makes the watcher look at it at once.
    void the_drive_menu_offers_cards() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        // "R&D" carries an ampersand, which Qt reads as a shortcut marker in action texts.
        folder.probe->drives = {QStringLiteral("/media/R&D"), QStringLiteral("/mnt/data")};
        folder.probe->per_drive[QStringLiteral("/media/R&D")] = card("Removable", 8'000'000'000.0, QStringLiteral("ZOR-TK-4"));
        folder.probe->per_drive[QStringLiteral("/mnt/data")] = card("Fixed", 500e9);

        // The menu builds its drive entries on aboutToShow, so the signal is emitted by hand
        // instead of opening the menu.
        Q_EMIT window->menus().sd_karte->aboutToShow();
        QList<QAction*> entries;
        for (QAction* action : window->menus().sd_karte->actions())
            if (action->objectName() == QLatin1String("mnu_laufwerk")) entries << action;
        QCOMPARE(entries.size(), 2);
        // The ampersand is doubled in the entry's text so Qt shows it instead of making a
        // shortcut, while the stored drive below keeps a single one.
        QCOMPARE(entries[0]->text(), QStringLiteral("/media/R&&D: [ZOR-TK-4] (8,0 GB)"));
        QVERIFY(entries[0]->isEnabled());
        // A fixed disk is listed but disabled, with no label and no size after the colon.
        QCOMPARE(entries[1]->text(), QStringLiteral("/mnt/data:"));
        QVERIFY(!entries[1]->isEnabled());

        // Choosing the entry probes the drive at once: the card is present with no tick in
        // between.
        entries[0]->trigger();
        QCOMPARE(QString::fromStdString(window->settings.sd_drive), QStringLiteral("/media/R&D"));
        QVERIFY(window->card_present);
        QCOMPARE(card_commands(*window), 1);
        QCOMPARE(window->card_frame()->title(), QStringLiteral("SD-Karte (8,0 GB)"));

        // Opening the menu again rebuilds it, with the chosen drive checked.
        Q_EMIT window->menus().sd_karte->aboutToShow();
        int checked = 0;
        for (QAction* action : window->menus().sd_karte->actions())
            if (action->objectName() == QLatin1String("mnu_laufwerk")) checked += action->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
    }

    // "Ordner wählen ..." beside the drives: a folder takes the card's place while it exists.
    void a_chosen_folder_takes_the_cards_place() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        auto card_folder = std::make_unique<QTemporaryDir>();
        QString asked_start;
        // The folder dialog is replaced, so the test records the start folder it was given and
        // answers with the temporary folder.
        window->ask_folder = [&](QWidget*, const QString& start) {
            asked_start = start;
            return card_folder->path();
        };
        Q_EMIT window->menus().sd_karte->aboutToShow();
        QAction* choose = nullptr;
        for (QAction* action : window->menus().sd_karte->actions())
            if (action->objectName() == QLatin1String("mnu_karte_ordner")) choose = action;
        QVERIFY(choose != nullptr);
        QVERIFY(choose->isEnabled());
        QVERIFY(choose->text().endsWith(QStringLiteral("...")));
        choose->trigger();
        QVERIFY(!asked_start.isEmpty());
        // The folder is stored in clean form, as QDir::cleanPath gives it.
        QCOMPARE(QString::fromStdString(window->settings.sd_drive), QDir::cleanPath(card_folder->path()));
        QVERIFY(window->card_present);
        QCOMPARE(card_commands(*window), 1);
        QVERIFY(window->card_frame()->card_label()->text().startsWith(QDir::cleanPath(card_folder->path()) + QStringLiteral(": [")));
        QVERIFY(window->card_frame()->title().startsWith(QStringLiteral("SD-Karte (")));
        QVERIFY(window->settings.sd_size > 0);

        // Deleting the QTemporaryDir removes the folder from disk, so the next tick finds no card.
        card_folder.reset();  // the folder is gone
        window->card_watcher_tick();
        QVERIFY(!window->card_present);
        QCOMPARE(card_commands(*window), 0);
        QCOMPARE(window->card_frame()->title(), QStringLiteral("SD-Karte"));
    }

    void other_status_texts_stay_when_the_card_is_missing() {
        ShellFolder folder;
        folder.write_settings("[SETTINGS]\r\nLANGUAGE=Deutsch\r\n");
        auto window = folder.start();
        window->set_status(QStringLiteral("Projekt gespeichert"));
        window->card_watcher_tick();
        QCOMPARE(window->status_label()->text(), QStringLiteral("Projekt gespeichert"));
    }

    // Each row is one drive that must not count as a card: a fixed disk, a removable drive with
    // zero bytes, a network drive and an unknown type.
    void drives_that_are_no_card_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("capacity");
        QTest::newRow("hard disk") << "Fixed" << 5e11;
        QTest::newRow("empty reader") << "Removable" << 0.0;
        QTest::newRow("network") << "Remote" << 1e12;
        QTest::newRow("unknown") << "Unknown" << 4e9;
    }
    // Runs once for each data row, each time with a new folder and window.
    void drives_that_are_no_card() {
        QFETCH(QString, type);
        QFETCH(double, capacity);
        ShellFolder folder;
        auto window = folder.start();
        folder.probe->info = card(type, capacity);
        window->card_watcher_tick();
        QVERIFY(!window->card_present);
        QCOMPARE(card_commands(*window), 0);
    }

    // A card found while the window is locked is recorded as present, but its commands stay
    // disabled until the window is unlocked and the next tick runs.
    void a_card_does_not_unlock_a_running_operation() {
        ShellFolder folder;
        auto window = folder.start();
        folder.probe->info = card("Removable", 2e9);
        // Stands for an operation in progress.
        window->ui_lock();
        window->card_watcher_tick();
        QVERIFY(window->card_present);
        QVERIFY(!window->card_frame()->write_button()->isEnabled());
        window->ui_unlock();
        window->card_watcher_tick();
        QCOMPARE(card_commands(*window), 1);
    }

    void the_timer_probes_every_second() {
        ShellFolder folder;
        auto window = folder.start();
        folder.probe->info = card("Removable", 8e9);
        // No tick by hand here: only the window's own timer can make the card present within the
        // three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window->card_present, 3000);
        window->stop_card_watcher();
        QVERIFY(!window->card_watcher_running());
    }

    // Uses the real storage probe with no scripted drive: an empty path and a path that does not
    // exist both give "Missing", and neither a plain temporary folder nor "/" counts as a card.
    void storage_probe_takes_plain_folders_for_no_card() {
        StorageCardProbe probe;
        QCOMPARE(probe.probe(QString()).drive_type_name, QStringLiteral("Missing"));
        QCOMPARE(probe.probe(QStringLiteral("/no/such/folder")).drive_type_name, QStringLiteral("Missing"));
        QTemporaryDir folder;
        QVERIFY(!card_is_present(probe.probe(folder.path())));
        QVERIFY(!card_is_present(probe.probe(QStringLiteral("/"))));
    }
};

QTEST_MAIN(CardWatcherTest)
#include "card_watcher_test.moc"
