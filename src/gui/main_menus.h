#pragma once
// The menu bar of the main window, the three hidden sequence context menus and
// the toolbar. Captions start as the built-in German ones; the text table
// replaces them (see bind_captions).
#include <QVector>
#include <array>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;

namespace orbelle::gui {

class CaptionBindings;

struct MainMenus {
    QMenu* datei = nullptr;
    QMenu* sd_karte = nullptr;
    QMenu* sprache = nullptr;
    QMenu* hilfe = nullptr;

    // "&Datei"
    QAction* neu = nullptr;
    QAction* oeffnen = nullptr;
    QAction* speichern = nullptr;
    QAction* speichern_unter = nullptr;
    QAction* drucken = nullptr;
    QAction* datenkabel = nullptr;          // F5
    QAction* updates_laden = nullptr;
    QAction* updates_automatisch = nullptr; // checkable
    QAction* updates_manuell = nullptr;
    QAction* sounds_laden = nullptr;
    QAction* sound_center = nullptr;
    std::array<QAction*, 8> recent{};       // entries 1..8
    QAction* recent_separator = nullptr;
    QAction* beenden = nullptr;

    // "&SD-Karte"
    QAction* sd_formatieren = nullptr;
    QAction* drive_separator = nullptr;     // drive entries follow it

    // "Spr&ache": "Deutsch", "English", then further languages
    QVector<QAction*> languages;
    QActionGroup* language_group = nullptr;

    // "&Hilfe"
    QAction* anleitung = nullptr;
    QAction* forum = nullptr;
    QAction* faq = nullptr;
    QAction* social = nullptr;
    QAction* diagnose_kabel = nullptr;      // F6
    QAction* diagnose_karte = nullptr;
    QAction* simulation = nullptr;
    QAction* fernsteuerung = nullptr;
    QAction* bustest = nullptr;
    QAction* info = nullptr;

    // Context menus of the sequence grids; never in the menu bar.
    QMenu* a_seq = nullptr;
    QMenu* s_seq = nullptr;
    QMenu* f_seq = nullptr;

    QToolBar* toolbar = nullptr;
    // The twelve toolbar entries in order, separators included.
    QVector<QAction*> toolbar_entries;
    QAction* toolbar_action(const char* key) const;

    void build(QMainWindow* window);
    QAction* add_language(const QString& name);
    void bind_captions(CaptionBindings& bindings);
};

// Toolbar keys in order; the "Separator_n" entries are separators.
inline constexpr const char* toolbar_keys[12] = {
    "Separator_1", "New", "Open", "Save", "Save_as", "Print",
    "Separator_2", "SD_Card", "Datenkabel", "Separator_3", "Sound_Simulation", "PDF",
};

}  // namespace orbelle::gui
