/*
 * Builds the main window's menu bar, three hidden sequence context menus and the toolbar, and
 * later ties their captions and tooltips to ids of the text table. build() must run before
 * bind_captions(), because the latter reads the member pointers and the toolbar_entries vector
 * that build() fills. Each action gets an object name ("mnu_…" or the toolbar key) for other code
 * to look it up by. Toolbar actions also carry their key in data(). Languages beyond the built-in
 * two are added later through add_language, which numbers them by position.
 */
#include "gui/main_menus.h"

#include <algorithm>
#include <iterator>

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "gui/caption_bindings.h"
#include "gui/widgets/program_icon.h"

namespace orbelle::gui {

namespace {

// Adds a menu entry with its built-in German caption and object name; bind_captions later replaces
// the caption where an id is bound.
QAction* item(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The menu and its title action get separate object names, the title's ending in "_title".
QMenu* top_menu(QMainWindow* window, const char* name, const QString& caption) {
    QMenu* menu = window->menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("_title"));
    return menu;
}

// One toolbar slot. A null icon makes it a separator, and a text_id of -1 means no tooltip
// binding.
struct ToolbarEntry {
    const char* key;
    const char* icon;      // resource name; nullptr for separators
    const char* tooltip;   // built-in German tooltip
    int text_id;
};
// bind_captions pairs toolbar_entries[i] with toolbar_table[i], so build() must append the actions
// in exactly this order; the count 12 is written in that loop as well.
const ToolbarEntry toolbar_table[12] = {
    {"Separator_1", nullptr, nullptr, -1},
    {"New", "new", "Neues Projekt", 4},
    {"Open", "open", "Projekt öffnen", 5},
    {"Save", "save", "Projekt speichern", 6},
    {"Save_as", "save_as", "Projekt speichern unter", 7},
    {"Print", "print", "Projekteinstellungen drucken", 445},
    {"Separator_2", nullptr, nullptr, -1},
    {"SD_Card", "sd_card", "Projektdaten auf SD-Karte speichern", 43},
    {"Datenkabel", "cable", "Projektdaten mit Datenkabel übertragen", 268},
    {"Separator_3", nullptr, nullptr, -1},
    {"Sound_Simulation", "simulation", "Sound-Simulation", 365},
    {"PDF", "manual", "Bedienungsanleitung", 16},
};

// A sequence-grid context menu; index 2 (and 4 for the output sequence) are separators.
QMenu* sequence_menu(QMainWindow* window, const char* name, const char* item_prefix, bool copy_output) {
    // Object names are numbered by position, separators included: the output sequence gives 0
    // delete, 1 insert, 2 separator, 3 copy, 4 separator, 5 export, 6 import; the other two give
    // 0, 1, 2 separator, 3 export, 4 import.
    auto* menu = new QMenu(QString::fromUtf8(name), window);
    int index = 0;
    auto add = [&](const char* caption) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(item_prefix) + QString::number(index++));
    };
    auto separator = [&] { menu->addSeparator()->setObjectName(QString::fromLatin1(item_prefix) + QString::number(index++)); };
    add("Schritt löschen");
    add("Schritt einfügen");
    separator();
    if (copy_output) {
        add("Diesen Ausgang zu einem anderen Ausgang kopieren...");
        separator();
    }
    add("Sequenz exportieren...");
    add("Sequenz importieren...");
    // The title action is hidden, so the menu appears nowhere in a bar and is only popped up.
    menu->menuAction()->setVisible(false);
    return menu;
}

}  // namespace

// Linear search by object name. Separators match their "Separator_n" key too; an unknown key gives
// nullptr.
QAction* MainMenus::toolbar_action(const char* key) const {
    for (QAction* action : toolbar_entries)
        if (action->objectName() == QLatin1String(key)) return action;
    return nullptr;
}

void MainMenus::build(QMainWindow* window) {
    datei = top_menu(window, "mnu_datei", QStringLiteral("&Datei"));
    neu = item(datei, "mnu_neu", QStringLiteral("&Neues Projekt erstellen"));
    oeffnen = item(datei, "mnu_oeffnen", QStringLiteral("Projekt ö&ffnen..."));
    speichern = item(datei, "mnu_speichern", QStringLiteral("Projekt &speichern"));
    speichern_unter = item(datei, "mnu_speichern_unter", QStringLiteral("Projekt speichern &unter..."));
    drucken = item(datei, "mnu_drucken", QStringLiteral("Funktionsbelegung des Projekts &drucken..."));
    // The keys every desktop program answers to.
    neu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    oeffnen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    speichern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    speichern_unter->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    drucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    datei->addSeparator();
    datenkabel = item(datei, "mnu_datenkabel", QStringLiteral("&Konfiguration mit Datenkabel übertragen"));
    datenkabel->setShortcut(QKeySequence(Qt::Key_F5));
    datei->addSeparator();
    updates_laden = item(datei, "mnu_updates_laden", QStringLiteral("U&pdates aus dem Internet laden"));
    updates_automatisch = item(datei, "mnu_updates_automatisch", QStringLiteral("Automatisch auf Updates prüfen"));
    updates_automatisch->setCheckable(true);
    updates_manuell = item(datei, "mnu_updates_manuell", QStringLiteral("Jetzt manuell auf Updates prüfen"));
    datei->addSeparator();
    sounds_laden = item(datei, "mnu_sounds_laden", QStringLiteral("Sounds aus dem &Internet laden"));
    sound_center = item(datei, "mnu_sound_center", QStringLiteral("Sound-Center öffnen"));
    // Kept as a member so the separator can be hidden along with the recent entries when none is
    // in use.
    recent_separator = datei->addSeparator();
    // Eight recent-project entries are created with a placeholder caption "1:" … "8:". build()
    // leaves them all hidden.
    for (int n = 0; n < 8; ++n) {
        recent[n] = datei->addAction(QStringLiteral("%1:").arg(n + 1));
        recent[n]->setObjectName(QStringLiteral("mnu_recent_%1").arg(n + 1));
        recent[n]->setVisible(false);
    }
    datei->addSeparator();
    beenden = item(datei, "mnu_beenden", QStringLiteral("&Beenden"));
    beenden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    sd_karte = top_menu(window, "mnu_sd_karte", QStringLiteral("&SD-Karte"));
    sd_formatieren = item(sd_karte, "mnu_sd_formatieren", QStringLiteral("SD-Karte formatieren..."));
    // The drive entries are appended after this separator each time the menu is about to show.
    drive_separator = sd_karte->addSeparator();

    sprache = top_menu(window, "mnu_sprache", QStringLiteral("Spr&ache"));
    // One language at a time: the entries are one exclusive choice.
    language_group = new QActionGroup(sprache);
    language_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // add_language numbers these in order: "Deutsch" becomes mnu_sprache_nr_0 and "English"
    // becomes mnu_sprache_nr_1.
    add_language(QStringLiteral("Deutsch"));
    add_language(QStringLiteral("English"));

    hilfe = top_menu(window, "mnu_hilfe", QStringLiteral("&Hilfe"));
    anleitung = item(hilfe, "mnu_anleitung", QStringLiteral("&Bedienungsanleitung"));
    hilfe->addSeparator();
    forum = item(hilfe, "mnu_forum", QStringLiteral("Forum: ZOR-TK-4 Support"));
    faq = item(hilfe, "mnu_faq", QStringLiteral("Forum: FAQ"));
    social = item(hilfe, "mnu_social", QStringLiteral("Social Media"));
    hilfe->addSeparator();
    diagnose_kabel = item(hilfe, "mnu_diagnose_kabel", QStringLiteral("Diagnose &Datenkabel"));
    diagnose_kabel->setShortcut(QKeySequence(Qt::Key_F6));
    diagnose_karte = item(hilfe, "mnu_diagnose_karte", QStringLiteral("Diagnose SD-&Karte"));
    simulation = item(hilfe, "mnu_simulation", QStringLiteral("&Sound-Simulation"));
    fernsteuerung = item(hilfe, "mnu_fernsteuerung", QStringLiteral("Funktionen am Riziruziva über Datenkabel auslösen"));
    bustest = item(hilfe, "mnu_bustest", QStringLiteral("vuvereve-Test"));
    hilfe->addSeparator();
    info = item(hilfe, "mnu_info", QStringLiteral("&Info"));

    a_seq = sequence_menu(window, "Ausgangs-Sequenz", "mnu_a_sequenz_", true);
    a_seq->setObjectName(QStringLiteral("mnu_a_seq"));
    s_seq = sequence_menu(window, "Servo-Sequenz", "mnu_s_sequenz_", false);
    s_seq->setObjectName(QStringLiteral("mnu_s_seq"));
    f_seq = sequence_menu(window, "Funktions-Sequenz", "mnu_f_sequenz_", false);
    f_seq->setObjectName(QStringLiteral("mnu_f_seq"));

    // The toolbar is fixed in place. Hiding its toggle action keeps it out of the main window's
    // context menu, so the user cannot switch it off.
    toolbar = window->addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->toggleViewAction()->setVisible(false);
    for (const ToolbarEntry& entry : toolbar_table) {
        QAction* action = nullptr;
        // Entries without an icon become separators. Both kinds get the key as object name and
        // data(), and the main window dispatches toolbar clicks by that data.
        if (entry.icon == nullptr) {
            action = toolbar->addSeparator();
        } else {
            // The German tooltip is also the action's text, which the icon-only style does not
            // show.
            action = toolbar->addAction(program_icon(QLatin1String(entry.icon)),
                                        QString::fromUtf8(entry.tooltip));
            action->setToolTip(QString::fromUtf8(entry.tooltip));
        }
        action->setObjectName(QString::fromLatin1(entry.key));
        action->setData(QString::fromLatin1(entry.key));
        toolbar_entries.push_back(action);
    }
}

// The number in the object name is the list size before the push, so the third language added gets
// mnu_sprache_nr_2.
QAction* MainMenus::add_language(const QString& name) {
    QAction* action = sprache->addAction(name);
    action->setObjectName(QStringLiteral("mnu_sprache_nr_%1").arg(languages.size()));
    action->setCheckable(true);
    language_group->addAction(action);
    languages.push_back(action);
    return action;
}

// The four top menus take text ids 0 to 3. forum, faq, social and bustest are not in the list
// below and keep their built-in captions.
void MainMenus::bind_captions(CaptionBindings& b) {
    b.menu(datei, 0);
    b.menu(sd_karte, 1);
    b.menu(sprache, 2);
    b.menu(hilfe, 3);

    struct ActionText {
        QAction* action;
        int id;
    };
    const ActionText items[] = {
        {neu, 4}, {oeffnen, 5}, {speichern, 6}, {speichern_unter, 7}, {drucken, 445},
        {datenkabel, 268}, {updates_automatisch, 8}, {updates_manuell, 9}, {sounds_laden, 10},
        {sound_center, 75}, {updates_laden, 11}, {beenden, 12},
        {sd_formatieren, 341},
        {anleitung, 16}, {diagnose_kabel, 17}, {diagnose_karte, 424}, {simulation, 364},
        {fernsteuerung, 537}, {info, 18},
    };
    // Entries that ask for more (a file, a choice) before they act end in "...".
    const QAction* const asking[] = {oeffnen, speichern_unter, drucken, sd_formatieren};
    for (const ActionText& entry : items) {
        // For example, oeffnen is bound to id 5 with the suffix "...", while neu is bound to id 4
        // with none.
        const bool asks = std::find(std::begin(asking), std::end(asking), entry.action) != std::end(asking);
        b.text(entry.action, entry.id, {}, asks ? QStringLiteral("...") : QString());
    }

    // Sequence context menus: delete step, insert step, copy output, export, import.
    const int sequence_ids[] = {430, 431, 435, 437, 438};
    // k counts only the non-separator actions. In s_seq and f_seq, which have no copy entry, k
    // jumps from 2 to 3: delete 430, insert 431, export 437, import 438. In a_seq the copy entry
    // takes 435.
    for (QMenu* menu : {a_seq, s_seq, f_seq}) {
        int k = 0;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            if (menu != a_seq && k == 2) k = 3;  // only the output sequence copies an output
            // Copying, export and import ask for an output or a file first.
            const int id = sequence_ids[k++];
            // Only 430 and 431, deleting and inserting a step, act without asking first, so they
            // get no "...".
            b.text(action, id, {}, id == 430 || id == 431 ? QString() : QStringLiteral("..."));
        }
    }

    // This binds tooltips only. The separators' -1 leaves them out of the bindings.
    for (int i = 0; i < 12; ++i)
        if (toolbar_table[i].text_id >= 0) b.tooltip(toolbar_entries[i], toolbar_table[i].text_id);
}

}  // namespace orbelle::gui
