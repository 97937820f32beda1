#pragma once
// Every command the main window dispatches from menus, toolbar, buttons and keys.
// The Parts that carry them out register a handler with the main window.
namespace orbelle::gui {

enum class Command {
    new_project,
    open_project,
    save_project,
    save_project_as,
    print,
    send_by_cable,          // "&Konfiguration mit Datenkabel übertragen", F5, toolbar "Datenkabel"
    load_updates,           // "U&pdates aus dem Internet laden", Alt+U
    manual_update_check,
    toggle_auto_update,
    sounds_download,
    sound_center,
    open_recent,            // argument: entry 1..8
    exit,
    format_card,
    manual,
    forum,
    faq,
    social,
    diagnose_cable,         // F6
    diagnose_card,
    sound_simulation,
    remote_functions,
    bus_test,
    info,
    card_write,             // cmd_daten_uebertragen(0), toolbar "SD_Card", F11
    cable_transfer,         // cmd_daten_uebertragen(1)
    data_cable,             // cmd_vkl_9
    // Start-up: load the last project, or start a new one.
    load_last_project,
};

}  // namespace orbelle::gui
