#pragma once
// The builders of the configuration pages. Each lays out the frames of one page
// (or sub-page) from binding widgets; nothing here holds a value of its own.
#include <QWidget>

namespace orbelle::gui {

class PageBuilder;
class TabStrip;

// Page 1, sub-page 1: "Riziruziva-Konfiguration", "Lautstärke",
// "Akku-Spannungsüberwachung", "Multi-Funktion" 1..4, "WAV-Player", "S-BUS / KVRT".
void build_general_page(PageBuilder& b, QWidget* page);
// Page 2: "Fahrsound-Optionen" and "Fahrgeräusche/Gänge" (with the stage curve); "Fahrsound 2".
void build_driving_sound_page(PageBuilder& b, QWidget* page);
void build_driving_sound_2_page(PageBuilder& b, QWidget* page);
// Page 3: "Zufallssounds".
void build_random_sounds_page(PageBuilder& b, QWidget* page);
// Page 4: the channel strip with "Belegung Proportionalkanal", "Kanal-Invertierung",
// "Neutralstellung Prop. #2 - Prop. #4", "Auslöseverzögerung (ms)".
void build_channels_page(PageBuilder& b, QWidget* page);
// Page 5: one sub-page per decoder (0: Varnik 1, 1: Varnik 2).
void build_varnik_page(PageBuilder& b, QWidget* page, int decoder);
// Page 6: "DRQTS-Modus" and its trigger delays.
void build_drqts_page(PageBuilder& b, QWidget* page);
// Page 7: "Eingänge".
void build_inputs_page(PageBuilder& b, QWidget* page);
// Page 8: "Ausgänge" and "Ausgangsoptionen".
void build_outputs_page(PageBuilder& b, QWidget* page);
// Page 10, sub-pages 2..4: servo frames of servos `first` and `first` + 1 (index into `servos`).
void build_servo_page(PageBuilder& b, QWidget* page, int first);
// Page 12: "Erweiterungsmodul TWB-3".
void build_twb3_page(PageBuilder& b, QWidget* page);

}  // namespace orbelle::gui
