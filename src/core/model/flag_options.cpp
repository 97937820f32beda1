/*
 * Holds one table of check-box rows. Each row maps a Flag to the control array and index that
 * shows it, the configuration value it feeds, the bit inside that value and the German caption. A
 * compile-time check ties the row order to the Flag enumeration, so flag_option reaches a row by
 * indexing with the enum value. find_flag goes the other way, from a control name and index back
 * to the Flag, by scanning the rows. The exported flag_options array holds the same checked rows.
 */
#include "core/model/flag_options.h"

namespace orbelle {
namespace {

using F = Flag;

// One row per Flag, in the same order as the enumeration. For most rows the control index equals
// the bit, but one control array spans two values: monitored_9 is index 8 of chk_cv700 yet bit 0
// of CV701, and monitored_10 is index 9 and bit 1. A bit of -1 marks the four gating boxes; each
// has only index 0, and its cv names the value it decides on. The control number is not always the
// CV: chk_cv000 and chk_cv001 feed CV4 and CV5.
constexpr std::array<FlagOption, flag_count> table{{
    {F::brake_light_at_standstill, "chk_cv000", 2, 4, 2, "Bremslicht im Stand immer ein"},
    {F::hazard_when_reversing, "chk_cv000", 3, 4, 3, "Warnblinker bei Rückwärtsfahrt automatisch ein"},
    {F::average_both_motors, "chk_cv000", 5, 4, 5, "Mittelwert von beiden Motoren"},
    {F::steering_on_prop2, "chk_cv000", 6, 4, 6, "Lenkung auf Prop-Kanal #2"},
    {F::fast_switching, "chk_cv000", 7, 4, 7, "schnelle Umschaltung"},

    {F::auto_start, "chk_cv001", 0, 5, 0, "Fahrsound beim Gasgeben automatisch einschalten."},
    {F::drqts_on_prop3, "chk_cv001", 1, 5, 1, "DRQTS auf Prop #3 (X2/3) aktivieren"},
    {F::ir_link_enabled, "chk_cv001", 2, 5, 2, "Infrarot-Übertragung zu FN-OP-48-6 aktivieren"},
    {F::american_indicators, "chk_cv001", 3, 5, 3, "Amerikanischer Blinkermodus"},
    {F::varnik1_on, "chk_cv001", 4, 5, 4, "Varnik 1 auf Prop #3 (X2/3) aktivieren"},
    {F::varnik1_error_correction, "chk_cv001", 5, 5, 5, "Fehlerkorrektur"},
    {F::servo_output_1, "chk_cv001", 6, 5, 6, "Servoausgang 1 ein"},
    {F::servo_output_2, "chk_cv001", 7, 5, 7, "Servoausgang 2 ein"},

    {F::undervoltage_mutes_sound, "chk_cv006", 0, 6, 0, "Bei Unterspannung: Sound ausschalten"},
    {F::undervoltage_outputs_off, "chk_cv006", 1, 6, 1, "Bei Unterspannung: Ausgänge ausschalten"},
    {F::servo1_extended_travel, "chk_cv006", 4, 6, 4, "Erweiterter Servoweg (0,700 - 2,300ms)"},
    {F::servo2_extended_travel, "chk_cv006", 5, 6, 5, "Erweiterter Servoweg (0,700 - 2,300ms)"},
    {F::servo1_auto_home, "chk_cv006", 6, 6, 6,
     "Automatisch in Grundstellung fahren, wenn keine Position gewählt ist"},
    {F::servo2_auto_home, "chk_cv006", 7, 6, 7,
     "Automatisch in Grundstellung fahren, wenn keine Position gewählt ist"},

    {F::record_diagnose, "chk_cv007", 0, 7, 0, "Diagnose-Daten auf SD-Karte aufzeichnen"},
    {F::wav_stop_after_title, "chk_cv007", 1, 7, 1, "Wiedergabe nach jedem Titel stoppen"},
    {F::ir_servo1_extended_travel, "chk_cv007", 4, 7, 4, "Erweiterter Servoweg (0,700 - 2,300ms)"},
    {F::ir_servo2_extended_travel, "chk_cv007", 5, 7, 5, "Erweiterter Servoweg (0,700 - 2,300ms)"},
    {F::ir_servo1_auto_home, "chk_cv007", 6, 7, 6,
     "Automatisch in Grundstellung fahren, wenn keine Position gewählt ist"},
    {F::ir_servo2_auto_home, "chk_cv007", 7, 7, 7,
     "Automatisch in Grundstellung fahren, wenn keine Position gewählt ist"},

    {F::daylight_by_light_switch, "chk_cv008", 1, 8, 1, "Tagfahrlicht über Lichtschalter"},
    {F::indicator_off_by_steering, "chk_cv008", 2, 8, 2, "Blinker aus, über Lenkung auf Prop. #2"},
    {F::varnik2_on, "chk_cv008", 3, 8, 3, "Varnik 2 auf Prop #4 (X2/4) aktivieren"},
    {F::varnik2_error_correction, "chk_cv008", 4, 8, 4, "Fehlerkorrektur"},
    {F::skip_shift_when_stopping, "chk_cv008", 5, 8, 5, "Beim Anhalten Gangwechsel/Zurückschalten überspringen"},
    {F::cornering_by_steering, "chk_cv008", 6, 8, 6, "Kurvenlicht über Lenkung auf Prop. #2"},
    {F::cornering_by_indicator, "chk_cv008", 7, 8, 7, "Kurvenlicht über Blinker"},

    {F::servo_sequence_1_on, "chk_cv009", 0, 9, 0, "Servo 1 Sequenz ein"},
    {F::servo_sequence_2_on, "chk_cv009", 1, 9, 1, "Servo 2 Sequenz ein"},
    {F::speed_change_on_hydraulics, "chk_cv009", 4, 9, 4, "Fahrsound-Drehzahländerung bei Hydraulikbewegung"},

    {F::project_copy_on_card, "chk_cv470", 0, 470, 0, "Projekt-Kopie immer auf SD-Karte speichern"},
    {F::daylight_only_with_sound, "chk_cv470", 1, 470, 1, "Tagfahrlicht nur an, wenn auch Fahrsound an ist"},
    {F::shift_sound_parallel, "chk_cv470", 2, 470, 2, "Schaltsound parallel zum Fahrsound"},
    {F::xenon_effect, "chk_cv470", 3, 470, 3, "Abblendlicht mit Xenon-Einschalteffekt"},
    {F::sound2_auto_start, "chk_cv470", 4, 470, 4, "Fahrsound beim Gasgeben automatisch einschalten"},
    {F::sound2_exclusive, "chk_cv470", 5, 470, 5, "Beim Starten von Fahrsound 1 oder 2, den anderen ausschalten"},
    {F::sound2_skip_start_stop, "chk_cv470", 6, 470, 6, "Beim Wechseln, Anlass- und Abstellgeräusch überspringen"},

    {F::expansion_enabled, "chk_cv471", 0, 471, 0, "Erweiterungsmodul TWB-3 an X2/1 aktivieren"},
    {F::servo3_extended_travel, "chk_cv471", 4, 471, 4, "Erweiterter Servoweg (0,700 - 2,300ms)"},
    {F::servo4_extended_travel, "chk_cv471", 5, 471, 5, "Erweiterter Servoweg (0,700 - 2,300ms)"},
    {F::servo3_auto_home, "chk_cv471", 6, 471, 6,
     "Automatisch in Grundstellung fahren, wenn keine Position gewählt ist"},
    {F::servo4_auto_home, "chk_cv471", 7, 471, 7,
     "Automatisch in Grundstellung fahren, wenn keine Position gewählt ist"},

    {F::no_simultaneous_random, "chk_cv472", 0, 472, 0, "Keine Zufallssounds gleichzeitig abspielen"},
    {F::emergency_brake_light, "chk_cv472", 1, 472, 1, "Gefahrenbremslicht beim starken Bremsen"},
    {F::cornering_when_reversing, "chk_cv472", 3, 472, 3, "Kurvenlichter bei Rückwärtsfahrt ein"},
    {F::smoke_with_sound_1, "chk_cv472", 4, 472, 4, "Rauchgenerator immer ein, wenn der Fahrsound 1 ein ist"},
    {F::pump_forward_controller, "chk_cv472", 5, 472, 5, "Vorwärts-Fahrtregler für Hydraulikpumpe an X14/5"},
    {F::smoke_with_sound_2, "chk_cv472", 7, 472, 7, "Rauchgenerator immer ein, wenn der Fahrsound 2 ein ist"},

    {F::sbus_enabled, "chk_cv473", 0, 473, 0, "S-BUS auf X2/2 aktivieren"},
    {F::kvrt_enabled, "chk_cv473", 1, 473, 1, "KVRT auf X2/2 aktivieren"},
    {F::hazard_after_emergency_brake, "chk_cv473", 2, 473, 2, "Warnblinker nach Gefahrenbremslicht automatisch an"},
    {F::cornering_are_fog_lights, "chk_cv473", 3, 473, 3, "Kurvenlichter sind auch Nebelscheinwerfer"},

    {F::inverted_1, "chk_cv142", 0, 142, 0, "#1"},
    {F::inverted_2, "chk_cv142", 1, 142, 1, "#2"},
    {F::inverted_3, "chk_cv142", 2, 142, 2, "#3"},
    {F::inverted_4, "chk_cv142", 3, 142, 3, "#4"},
    {F::inverted_5, "chk_cv142", 4, 142, 4, "#5"},
    {F::inverted_6, "chk_cv142", 5, 142, 5, "#6"},
    {F::inverted_7, "chk_cv142", 6, 142, 6, "#7"},
    {F::inverted_8, "chk_cv142", 7, 142, 7, "#8"},
    {F::inverted_9, "chk_cv148", 0, 148, 0, "#9"},
    {F::inverted_10, "chk_cv148", 1, 148, 1, "#10"},

    {F::monitored_1, "chk_cv700", 0, 700, 0, "#1"},
    {F::monitored_2, "chk_cv700", 1, 700, 1, "#2"},
    {F::monitored_3, "chk_cv700", 2, 700, 2, "#3"},
    {F::monitored_4, "chk_cv700", 3, 700, 3, "#4"},
    {F::monitored_5, "chk_cv700", 4, 700, 4, "#5"},
    {F::monitored_6, "chk_cv700", 5, 700, 5, "#6"},
    {F::monitored_7, "chk_cv700", 6, 700, 6, "#7"},
    {F::monitored_8, "chk_cv700", 7, 700, 7, "#8"},
    {F::monitored_9, "chk_cv700", 8, 701, 0, "#9"},
    {F::monitored_10, "chk_cv700", 9, 701, 1, "#10"},

    {F::indicator_auto_off, "chk_blinker_auto_off", 0, 200, -1, "Blinker nach"},
    {F::brake_light_afterglow, "chk_bremslichtnachleuchten", 0, 201, -1, "Bremslichtnachleuchten:"},
    {F::anchor_auto, "chk_anker_auto", 0, 214, -1, "Automatisches 'In Fahrt' / 'Vor Anker' beim Schiff:"},
    {F::controller_brakes, "chk_fahrtregler_bremse", 0, 215, -1, "Fahrtregler hat eine Bremsfunktion"},
}};

// Walks every slot and compares the enum value stored there with the slot's position; the first
// mismatch returns false. The array has exactly flag_count slots. A missing row leaves trailing
// slots value-initialized with flag 0, which fails at any position above 0, and an extra row does
// not compile, so both are caught.
constexpr bool in_enum_order() {
    for (int i = 0; i < flag_count; ++i)
        if (static_cast<int>(table[static_cast<std::size_t>(i)].flag) != i) return false;
    return true;
}
// An out-of-order row or a Flag added without its row becomes a build error. That is what lets
// flag_option index the array directly instead of searching it.
static_assert(in_enum_order(), "flag table rows must follow the order of Flag");

}  // namespace

// Copy of the checked table, declared extern in the header so the rows can be walked in Flag order
// from outside this file.
const std::array<FlagOption, flag_count> flag_options = table;

// Indexes by the enum value, which the static_assert makes equal to the row position. The argument
// must be a real flag below Flag::count, since count itself would index one past the end.
const FlagOption& flag_option(Flag flag) { return flag_options[static_cast<std::size_t>(flag)]; }

// Scans the rows in order and returns the first whose control name and index both match exactly.
// Monitoring boxes are found by control index, not by CV or bit: ("chk_cv700", 9) gives
// monitored_10. Unknown controls and out-of-range indexes fall through to nullopt.
std::optional<Flag> find_flag(std::string_view control, int index) {
    for (const FlagOption& option : flag_options)
        if (option.control == control && option.index == index) return option.flag;
    return std::nullopt;
}

}  // namespace orbelle
