/*
 * Compares two projects value by value and returns one ValueDifference per differing value, each
 * with a key, page caption, caption, left and right shown values and a place (main tab,
 * configuration page, control) to go to. compare_projects returns nothing for equal projects;
 * otherwise a Walker runs a fixed series of compare passes over fields, flags, options, lists,
 * random conditions, functions, outputs, servos, light switch rows, sequence images and sounds.
 * Every pass reports through add, which resolves a missing configuration page from the sorted
 * control table and shows empty values as the empty-value text. Captions come from the TextLookup
 * by id and fall back to German text when it yields nothing. fill_text fills %1 to %9
 * placeholders, change_name sums up a list, and show_decimals rewrites the entries marked decimal.
 */
#include "core/compare/project_compare.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <optional>

#include "core/model/fields.h"
#include "core/model/function_codes.h"
#include "core/model/function_codes_outputs.h"
#include "core/sequences/duration_codes.h"
#include "core/sequences/output_sequence.h"
#include "core/text/numbers.h"
#include "core/sequences/sequence_layout.h"
#include "core/sounds/sound_triggers.h"

namespace orbelle {
namespace {

// Text ids of the page captions and of the value captions.
constexpr int config_tab_ids[11] = {24, 29, 27, 25, 28, 358, 222, 223, 96, 380, 630};
constexpr int text_configuration = 23;
constexpr int text_notes_page = 21;
constexpr int text_output = 51;
constexpr int text_brightness = 419;
constexpr int stage_table_first_cv = 16;  // gears, thresholds and pitch points of the stage curve
constexpr int stage_table_last_cv = 44;

namespace t {
constexpr int sounds_page = 1714;
constexpr int file = 1715;
constexpr int volume = 1716;
constexpr int play_mode = 1717;
constexpr int sound_outputs = 1718;
constexpr int function = 1719;
constexpr int note = 1720;
constexpr int value_n = 1721;
constexpr int condition = 1722;
constexpr int step_n = 1723;
constexpr int position = 1724;
constexpr int time = 1725;
constexpr int light_row_n = 1726;
constexpr int seq_steps = 1917;
constexpr int seq_loop_start = 1918;
constexpr int seq_loop_end = 1919;
constexpr int seq_immediate_stop = 1920;
constexpr int seq_takes_part = 1921;
constexpr int seq_level = 1922;
constexpr int seq_duration = 1923;
constexpr int seq_mode = 1924;
constexpr int seq_function = 1925;
constexpr int seq_switch = 1926;
constexpr int slider_n = 1728;
constexpr int operating_mode = 1729;
constexpr int notes = 1730;
constexpr int empty = 1731;
constexpr int on = 1732;
constexpr int off = 1733;
constexpr int choice_n = 1734;
constexpr int list_n = 1735;
constexpr int slot_n = 1736;
constexpr int memory = 1737;
constexpr int description = 1738;
constexpr int and_more = 1752;
}  // namespace t

namespace page {
// Configuration page numbers used in ValuePlace.config_page; pages 0 to 10 index config_tab_ids,
// while twb3 (11) has no entry there and page_caption names it with fixed text.
constexpr int general = 0, driving = 1, random = 2, channels = 3, varnik = 4, drqts = 5, inputs = 6, outputs = 7,
              output_sequences = 8, servos = 9, function_sequences = 10, twb3 = 11;
}

// Captions of the fields that carry one of their own (text id, piece of a
// "|"-separated text, German). Fields not listed are named by number.
struct FieldCaption {
    // Field number the caption belongs to; field_page_caption takes the first entry that matches.
    int field;
    int page;
    // Text id of the caption; 0 means there is none and the German text is used.
    int id;
    // Zero-based piece of the "|"-separated text, or -1 for the whole text.
    int piece;
    const char* german;
};
// Fields 10 and 97 share one caption piece, so two differences may read the same and be told apart
// only by their keys.
constexpr FieldCaption field_captions[] = {
    {10, page::driving, 1205, 1, "Nullpunkttotbereich:"},
    {11, page::driving, 1205, 2, "Hysterese Stand/Fahrt/Gänge:"},
    {12, page::driving, 1205, 3, "Schwelle für Verzögern:"},
    {13, page::driving, 1205, 4, "Schwelle für Beschleunigen:"},
    {47, page::driving, 0, -1, "Geschwindigkeit"},
    {48, page::driving, 1205, 8, "Spannung Fahrtregler-Akku (V):"},
    {96, page::driving, 151, -1, "Nullpunkt:"},
    {97, page::driving, 1205, 1, "Nullpunkttotbereich:"},
    {98, page::driving, 1207, 1, "Max. Sound-Geschwindigkeit:"},
    {203, page::driving, 1205, 12, "Zeit für Warmstart:"},
    {204, page::driving, 1205, 13, "Schwelle Bremsgeräusch:"},
    {205, page::outputs, 1210, 10, "Schwelle Bremslicht:"},
    {208, page::driving, 1205, 14, "Schwelle Kurvenquietschen:"},
    {210, page::general, 1201, 1, "Lautstärke (%):"},
    {212, page::general, 1202, 2, "Schwelle Unterspannung (V):"},
    {213, page::general, 1202, 1, "Schwelle Akku laden (V):"},
    {218, page::outputs, 1210, 11, "Schwelle Gefahrenbremslicht:"},
    {219, page::outputs, 1210, 9, "Nachlauf für Rauchgenerator Lüfter:"},
    {690, page::twb3, 1217, 6, "Geschwindigkeit:"},
    {691, page::twb3, 1217, 8, "Nachlauf Hydraulik-Pumpe (s):"},
    {692, page::twb3, 1217, 9, "Schwelle Überwachung:"},
    {695, page::twb3, 1218, 2, "Rauch beim Anlassen/Anfahren:"},
    {696, page::twb3, 1218, 3, "Rauch im Stand:"},
    {697, page::twb3, 1218, 4, "Rauch bei max. Geschwindigkeit:"},
    {698, page::twb3, 0, -1, "Pumpenleistung"},
};

// The configuration page of each control, as the pages lay them out (checked
// against the built window by the window tests). Sorted by name.
struct ControlPage {
    std::string_view control;
    int page;
};
// Must stay sorted in plain byte order because page_of_control binary-searches it; for example
// "cmb_ausgang_10" sorts before "cmb_ausgang_2", and an entry out of order can make its neighbours
// unfindable.
constexpr ControlPage control_pages[] = {
    {"chk_anker_auto_0", 7},
    {"chk_blinker_auto_off_0", 7},
    {"chk_bremslichtnachleuchten_0", 7},
    {"chk_cv000_2", 7},
    {"chk_cv000_3", 7},
    {"chk_cv000_5", 1},
    {"chk_cv000_6", 1},
    {"chk_cv000_7", 1},
    {"chk_cv001_0", 1},
    {"chk_cv001_1", 5},
    {"chk_cv001_2", 0},
    {"chk_cv001_3", 7},
    {"chk_cv001_4", 4},
    {"chk_cv001_5", 4},
    {"chk_cv001_6", 9},
    {"chk_cv001_7", 9},
    {"chk_cv006_0", 0},
    {"chk_cv006_1", 0},
    {"chk_cv006_4", 9},
    {"chk_cv006_5", 9},
    {"chk_cv006_6", 9},
    {"chk_cv006_7", 9},
    {"chk_cv007_0", 0},
    {"chk_cv007_1", 0},
    {"chk_cv007_4", 9},
    {"chk_cv007_5", 9},
    {"chk_cv007_6", 9},
    {"chk_cv007_7", 9},
    {"chk_cv008_1", 7},
    {"chk_cv008_2", 7},
    {"chk_cv008_3", 4},
    {"chk_cv008_4", 4},
    {"chk_cv008_5", 1},
    {"chk_cv008_6", 7},
    {"chk_cv008_7", 7},
    {"chk_cv009_4", 11},
    {"chk_cv142_0", 3},
    {"chk_cv142_1", 3},
    {"chk_cv142_2", 3},
    {"chk_cv142_3", 3},
    {"chk_cv142_4", 3},
    {"chk_cv142_5", 3},
    {"chk_cv142_6", 3},
    {"chk_cv142_7", 3},
    {"chk_cv148_0", 3},
    {"chk_cv148_1", 3},
    {"chk_cv470_0", 0},
    {"chk_cv470_1", 7},
    {"chk_cv470_2", 1},
    {"chk_cv470_3", 7},
    {"chk_cv470_4", 1},
    {"chk_cv470_5", 1},
    {"chk_cv470_6", 1},
    {"chk_cv471_0", 11},
    {"chk_cv471_4", 9},
    {"chk_cv471_5", 9},
    {"chk_cv471_6", 9},
    {"chk_cv471_7", 9},
    {"chk_cv472_0", 2},
    {"chk_cv472_1", 7},
    {"chk_cv472_3", 7},
    {"chk_cv472_4", 7},
    {"chk_cv472_5", 11},
    {"chk_cv472_7", 7},
    {"chk_cv473_0", 0},
    {"chk_cv473_1", 0},
    {"chk_cv473_2", 7},
    {"chk_cv473_3", 7},
    {"chk_cv700_0", 11},
    {"chk_cv700_1", 11},
    {"chk_cv700_2", 11},
    {"chk_cv700_3", 11},
    {"chk_cv700_4", 11},
    {"chk_cv700_5", 11},
    {"chk_cv700_6", 11},
    {"chk_cv700_7", 11},
    {"chk_cv700_8", 11},
    {"chk_cv700_9", 11},
    {"chk_fahrtregler_bremse_0", 1},
    {"cmb_ausgang_0", 7},
    {"cmb_ausgang_1", 7},
    {"cmb_ausgang_10", 7},
    {"cmb_ausgang_11", 7},
    {"cmb_ausgang_12", 7},
    {"cmb_ausgang_13", 7},
    {"cmb_ausgang_14", 7},
    {"cmb_ausgang_15", 7},
    {"cmb_ausgang_16", 7},
    {"cmb_ausgang_17", 7},
    {"cmb_ausgang_18", 7},
    {"cmb_ausgang_19", 7},
    {"cmb_ausgang_2", 7},
    {"cmb_ausgang_20", 7},
    {"cmb_ausgang_21", 7},
    {"cmb_ausgang_3", 7},
    {"cmb_ausgang_4", 7},
    {"cmb_ausgang_5", 7},
    {"cmb_ausgang_6", 7},
    {"cmb_ausgang_7", 7},
    {"cmb_ausgang_8", 7},
    {"cmb_ausgang_9", 7},
    {"cmb_fahrsound_2_0", 1},
    {"cmb_fg_rw_0", 1},
    {"cmb_fg_vw_0", 1},
    {"cmb_lautstaerkereduzierung_0", 0},
    {"cmb_lichtflackern_0", 7},
    {"cmb_lichtschalter_0", 0},
    {"cmb_lichtschalter_1", 0},
    {"cmb_prop_volume_0", 0},
    {"cmb_sbus_0", 0},
    {"cmb_sbus_1", 0},
    {"cmb_sbus_2", 0},
    {"cmb_sbus_3", 0},
    {"cmb_sbus_4", 0},
    {"cmb_sbus_5", 0},
    {"cmb_sbus_6", 0},
    {"cmb_sbus_7", 0},
    {"cmb_sbus_8", 0},
    {"cmb_sbus_9", 0},
    {"cmb_servo_direkt_0", 9},
    {"cmb_servo_direkt_1", 9},
    {"cmb_servo_direkt_2", 9},
    {"cmb_servo_direkt_3", 9},
    {"cmb_twb_motor_0", 11},
    {"cmb_twb_motor_1", 11},
    {"cmb_varnik2_typ_0", 4},
    {"cmb_varnik_typ_0", 4},
    {"opt_ir_servo1_1", 9},
    {"opt_ir_servo2_1", 9},
    {"opt_neutralstellung_0", 3},
    {"opt_prop2_1", 1},
    {"opt_servo1_1", 9},
    {"opt_servo1_seq_1", 9},
    {"opt_servo2_1", 9},
    {"opt_servo2_seq_1", 9},
    {"opt_servo3_1", 9},
    {"opt_servo4_1", 9},
    {"opt_twb_motor_1", 11},
    {"opt_zufallsound_1", 2},
    {"txt_cv010", 1},
    {"txt_cv011", 1},
    {"txt_cv012", 1},
    {"txt_cv013", 1},
    {"txt_cv047", 1},
    {"txt_cv048", 1},
    {"txt_cv082", 4},
    {"txt_cv083", 4},
    {"txt_cv084", 4},
    {"txt_cv085", 4},
    {"txt_cv086", 4},
    {"txt_cv087", 4},
    {"txt_cv088", 4},
    {"txt_cv089", 4},
    {"txt_cv094", 1},
    {"txt_cv096", 1},
    {"txt_cv097", 1},
    {"txt_cv098", 1},
    {"txt_cv108", 2},
    {"txt_cv109", 2},
    {"txt_cv110", 2},
    {"txt_cv111", 2},
    {"txt_cv112", 2},
    {"txt_cv113", 2},
    {"txt_cv114", 2},
    {"txt_cv115", 2},
    {"txt_cv116", 2},
    {"txt_cv117", 2},
    {"txt_cv118", 2},
    {"txt_cv119", 2},
    {"txt_cv120", 2},
    {"txt_cv121", 2},
    {"txt_cv122", 2},
    {"txt_cv123", 2},
    {"txt_cv174", 7},
    {"txt_cv175", 7},
    {"txt_cv176", 7},
    {"txt_cv177", 7},
    {"txt_cv178", 7},
    {"txt_cv179", 7},
    {"txt_cv180", 7},
    {"txt_cv181", 7},
    {"txt_cv182", 7},
    {"txt_cv183", 7},
    {"txt_cv184", 7},
    {"txt_cv185", 7},
    {"txt_cv186", 7},
    {"txt_cv187", 7},
    {"txt_cv188", 7},
    {"txt_cv189", 7},
    {"txt_cv190", 7},
    {"txt_cv191", 7},
    {"txt_cv192", 7},
    {"txt_cv193", 7},
    {"txt_cv194", 7},
    {"txt_cv195", 7},
    {"txt_cv196", 7},
    {"txt_cv197", 7},
    {"txt_cv200", 7},
    {"txt_cv201", 7},
    {"txt_cv202", 1},
    {"txt_cv203", 1},
    {"txt_cv204", 1},
    {"txt_cv205", 7},
    {"txt_cv206", 7},
    {"txt_cv207", 7},
    {"txt_cv208", 1},
    {"txt_cv210", 0},
    {"txt_cv212", 0},
    {"txt_cv213", 0},
    {"txt_cv214", 7},
    {"txt_cv218", 7},
    {"txt_cv219", 7},
    {"txt_cv324", 9},
    {"txt_cv325", 9},
    {"txt_cv346", 9},
    {"txt_cv347", 9},
    {"txt_cv392", 4},
    {"txt_cv393", 4},
    {"txt_cv394", 4},
    {"txt_cv395", 4},
    {"txt_cv396", 4},
    {"txt_cv397", 4},
    {"txt_cv398", 4},
    {"txt_cv399", 4},
    {"txt_cv401", 9},
    {"txt_cv402", 9},
    {"txt_cv480", 3},
    {"txt_cv481", 3},
    {"txt_cv482", 3},
    {"txt_cv483", 3},
    {"txt_cv484", 3},
    {"txt_cv485", 3},
    {"txt_cv486", 5},
    {"txt_cv487", 5},
    {"txt_cv640", 7},
    {"txt_cv641", 7},
    {"txt_cv642", 7},
    {"txt_cv643", 7},
    {"txt_cv644", 7},
    {"txt_cv645", 7},
    {"txt_cv646", 7},
    {"txt_cv647", 7},
    {"txt_cv648", 7},
    {"txt_cv649", 7},
    {"txt_cv650", 7},
    {"txt_cv651", 7},
    {"txt_cv652", 7},
    {"txt_cv653", 7},
    {"txt_cv654", 7},
    {"txt_cv655", 7},
    {"txt_cv656", 7},
    {"txt_cv657", 7},
    {"txt_cv658", 7},
    {"txt_cv659", 7},
    {"txt_cv690", 11},
    {"txt_cv691", 11},
    {"txt_cv692", 11},
    {"txt_cv695", 11},
    {"txt_cv696", 11},
    {"txt_cv697", 11},
    {"txt_cv698", 11},
};

// Gives the configuration page of a control name, or -1 when the name is not in the table;
// lower_bound finds the first entry not below the name, and the equality check rejects a mere
// neighbour.
int page_of_control(std::string_view control) {
    const auto* end = std::end(control_pages);
    const auto* it = std::lower_bound(std::begin(control_pages), end, control,
                                      [](const ControlPage& c, std::string_view name) { return c.control < name; });
    return it != end && it->control == control ? it->page : -1;
}

// Strips any run of trailing colons and spaces, so "Schwelle Bremslicht:" becomes "Schwelle
// Bremslicht" and a caption ending ": " loses both characters; inner colons stay.
std::string trim_colon(std::string s) {
    while (!s.empty() && (s.back() == ':' || s.back() == ' ')) s.pop_back();
    return s;
}

// Returns the zero-based piece of a "|"-separated text, the whole text for a negative piece, and
// an empty string when there are too few bars. For "a|b|c", piece 1 gives "b", piece 2 gives "c"
// (no closing bar, so it runs to the end) and piece 3 gives "" because the third bar is not found.
std::string piece_of(const std::string& text, int piece) {
    if (piece < 0) return text;
    std::size_t start = 0;
    for (int i = 0; i < piece; ++i) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) return {};
        start = bar + 1;
    }
    const std::size_t end = text.find('|', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string number(long long n) { return std::to_string(n); }

// Zero-pads to three digits so field numbers match control names: 7 gives "007" and thus
// "txt_cv007".
std::string three_digits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03d", n);
    return buffer;
}

// Walks two projects side by side and collects their differences; a is shown as the left value and
// b as the right one. Captions and function names use text_, which compare_projects always makes
// callable.
class Walker {
public:
    Walker(const Project& a, const Project& b, const TextLookup& text) : a_(a), b_(b), text_(text) {}

    // The order of the passes is the order of the list: operating mode first, notes last, and
    // inside each pass in ascending field, slot or index order. The returned list is moved out of
    // out_.
    std::vector<ValueDifference> run() {
        if (a_.operating_mode != b_.operating_mode)
            add("operating mode", place(page::general, "opt_modus"), tx(t::operating_mode, "Betriebsart"),
                number(static_cast<int>(a_.operating_mode)), number(static_cast<int>(b_.operating_mode)));
        compare_fields();
        compare_flags();
        compare_options();
        compare_lists();
        compare_random_conditions();
        compare_functions();
        compare_outputs();
        compare_servos();
        compare_light_switch();
        compare_images();
        compare_sounds();
        if (a_.notes != b_.notes)
            add("notes", ValuePlace{6, -1, "txt_projektnotiz"}, tx(t::notes, "Projektnotiz"), a_.notes, b_.notes);
        return std::move(out_);
    }

private:
    const Project& a_;
    const Project& b_;
    const TextLookup& text_;
    std::vector<ValueDifference> out_;

    // Falls back to the German text when no lookup is set or the lookup has no text for the id.
    std::string tx(int id, const char* german) const {
        const std::string& s = text_ ? text_(id) : empty_;
        return s.empty() ? std::string(german) : s;
    }
    // Same, with %1 in the text replaced by arg.
    std::string tx(int id, const char* german, const std::string& arg) const {
        return fill_text(tx(id, german), {arg});
    }
    std::string on_off(bool on) const { return on ? tx(t::on, "ein") : tx(t::off, "aus"); }

    // Main tab 5 is the one page_caption names by configuration page; a page of -1 asks add to
    // find it from the control name.
    static ValuePlace place(int config_page, std::string control) {
        return ValuePlace{5, config_page, std::move(control)};
    }

    // Picks the page caption by place: main tab 6 gives the notes page, any other tab but 5 the
    // sounds page, configuration page 11 "TWB-3", pages 0 to 10 their tab caption without a
    // trailing colon, and anything else (such as -1 for a control not in the table) the generic
    // configuration caption.
    std::string page_caption(const ValuePlace& p) const {
        if (p.main_tab == 6) return tx(text_notes_page, "Notizen");
        if (p.main_tab != 5) return tx(t::sounds_page, "Sounds");
        if (p.config_page == page::twb3) return "TWB-3";
        if (p.config_page >= 0 && p.config_page < 11) {
            static const char* german[11] = {"Allgemein", "Fahrsound", "Zufallssounds", "Prop-Kanäle",
                                             "Varnik/Multiswitch", "DRQTS", "Eingänge", "Ausgänge",
                                             "Ausgangs-Sequenzen", "Servos", "Funktionssequenzen"};
            return trim_colon(tx(config_tab_ids[p.config_page], german[p.config_page]));
        }
        return tx(text_configuration, "Konfiguration");
    }

    // Records one difference. decimal marks values that show_decimals may later reformat; the
    // values are stored here as given.
    void add(std::string key, ValuePlace p, std::string caption, std::string left, std::string right,
             bool decimal = false) {
        // The page must be resolved before page_caption runs, or a control-only place would fall
        // back to the generic configuration caption.
        if (p.main_tab == 5 && p.config_page < 0) p.config_page = page_of_control(p.control);
        // An empty side is shown as this text so the list never shows a blank value next to a
        // filled one.
        const std::string shown_empty = tx(t::empty, "(leer)");
        ValueDifference d;
        d.key = std::move(key);
        d.page = page_caption(p);
        d.caption = std::move(caption);
        d.left = left.empty() ? shown_empty : std::move(left);
        d.right = right.empty() ? shown_empty : std::move(right);
        d.place = std::move(p);
        d.decimal = decimal;
        out_.push_back(std::move(d));
    }

    // Page and caption of a field without one of its own, from the tables that own it.
    std::pair<int, std::string> field_page_caption(int cv) const {
        // Checks in a fixed order: the caption table, output options, random sound pauses, prop
        // channel thresholds, trigger delays, servo sequence step counts and servo percentages,
        // and the speed mirror field; anything else is "Wert N" with page -1 so add can find the
        // page from the control name.
        for (const FieldCaption& c : field_captions)
            if (c.field == cv) {
                // Calls text_ directly, which needs the callable lookup compare_projects supplies;
                // an empty piece falls back to the German caption.
                std::string s = c.id ? piece_of(text_(c.id), c.piece) : std::string();
                return {c.page, trim_colon(s.empty() ? std::string(c.german) : s)};
            }
        const std::string output_word = trim_colon(tx(text_output, "Ausgang"));
        for (int n = 1; n <= output_count; ++n)
            for (int option = 1; option <= 2; ++option)
                if (output_option_cv(n, option) == cv)
                    return {page::outputs, output_word + " " + number(n) + " Option " + number(option)};
        for (int k = 1; k <= random_sound_count; ++k) {
            if (random_pause_min_cv(k) == cv) return {page::random, "Zufallssound " + number(k) + " min."};
            if (random_pause_max_cv(k) == cv) return {page::random, "Zufallssound " + number(k) + " max."};
        }
        // Each prop channel owns four threshold fields; for channel 3, the field
        // prop_threshold_cv(3) + 2 is captioned "Prop #3 t3".
        for (int channel = 2; channel <= 10; ++channel)
            if (cv >= prop_threshold_cv(channel) && cv < prop_threshold_cv(channel) + 4)
                return {page::channels, "Prop #" + number(channel) + " t" + number(cv - prop_threshold_cv(channel) + 1)};
        // The eight trigger delay fields are split: the first six belong to the channels page and
        // the last two to the DRQTS page.
        if (cv >= trigger_delay_first_cv && cv < trigger_delay_first_cv + 8)
            return {cv < trigger_delay_first_cv + 6 ? page::channels : page::drqts,
                    tx(t::value_n, "Wert %1", number(cv))};
        for (const ServoSequenceInfo& s : servo_sequences)
            if (s.steps_cv == cv) return {page::servos, std::string(s.name) + " Schritte"};
        for (const ServoInfo& s : servos)
            if (s.direct_percent_cv == cv) return {page::servos, std::string(s.name) + " %"};
        // The mirror field is captioned with the number 47 on the TWB-3 page instead of its own
        // number.
        if (cv == speed_change_mirror_field) return {page::twb3, tx(t::value_n, "Wert %1", "47")};
        return {-1, tx(t::value_n, "Wert %1", number(cv))};
    }

    void compare_fields() {
        // Fields are compared as stored text, so values that read as the same number but are
        // written differently still count as a difference.
        for (int cv = 0; cv < field_cv_limit; ++cv) {
            const std::string& x = a_.fields[static_cast<std::size_t>(cv)];
            const std::string& y = b_.fields[static_cast<std::size_t>(cv)];
            if (x == y) continue;
            auto [pg, caption] = field_page_caption(cv);
            // Default control name, such as "txt_cv210" for field 210, which add looks up for the
            // page when pg is -1.
            std::string control = "txt_cv" + three_digits(cv);
            // The stage table and the channel thresholds are edited on their curves.
            if (cv >= stage_table_first_cv && cv <= stage_table_last_cv) {
                pg = page::driving;
                control = "pic_fg";
            } else if (pg == page::channels && caption.rfind("Prop #", 0) == 0) {
                control = "pic_prop";
            }
            add("field " + number(cv), place(pg, control), caption, x, y, true);
        }
    }

    // Each flag is named by its control and bit index, such as "chk_cv001_2", and add finds its
    // page from control_pages.
    void compare_flags() {
        for (const FlagOption& f : flag_options) {
            const bool x = a_.flag(f.flag), y = b_.flag(f.flag);
            if (x == y) continue;
            const std::string control = std::string(f.control) + "_" + number(f.index);
            add("flag " + control, place(-1, control), std::string(f.caption), on_off(x), on_off(y));
        }
    }

    // Option values are zero-based but shown one-based; the place names the radio button chosen in
    // b, so a change from 0 to 1 in "opt_servo1" is shown as "1" and "2" and placed on
    // "opt_servo1_1", page 9.
    void compare_options() {
        for (const OptionGroupInfo& g : option_groups) {
            const int x = a_.option(g.group), y = b_.option(g.group);
            if (x == y) continue;
            const std::string control(g.control);
            add("option " + control, place(-1, control + "_" + number(y)), tx(t::choice_n, "Auswahl %1", control),
                number(x + 1), number(y + 1));
        }
    }

    // List values are shown as the raw numbers stored; the control name gets the list's index
    // appended.
    void compare_lists() {
        for (const ListInfo& l : list_controls) {
            const int x = a_.list(l.list), y = b_.list(l.list);
            if (x == y) continue;
            const std::string control = std::string(l.control) + "_" + number(l.index);
            add("list " + control, place(-1, control), tx(t::list_n, "Liste %1", control), number(x), number(y));
        }
    }

    // Each random sound has four condition columns; sounds are numbered from 1 but their controls
    // from 0, so sound 1 points at the column's control with "_0".
    void compare_random_conditions() {
        for (int k = 1; k <= random_sound_count; ++k)
            for (int c = 0; c < 4; ++c) {
                const bool x = a_.random_condition(k, c), y = b_.random_condition(k, c);
                if (x == y) continue;
                const RandomConditionColumn& col = random_condition_columns[static_cast<std::size_t>(c)];
                add("random " + number(k) + " " + std::string(col.control),
                    place(page::random, std::string(col.control) + "_" + number(k - 1)),
                    "Zufallssound " + number(k) + " " + tx(t::condition, "Bedingung") + " " + std::string(col.caption),
                    on_off(x), on_off(y));
            }
    }

    // An entry of the output-function list as the list shows it, or its number.
    std::string output_function(int index) const {
        // An entry the list has no name for is shown by its number.
        const std::string shown = output_function_name(index, text_, {});
        return shown.empty() ? number(index) : shown;
    }

    // A function code as the function slots show it, with the project's own names.
    std::string function_name(const Project& p, int code) const {
        // Names come from the project the code belongs to, so each side shows its own sound files
        // and output names; the lambdas refer to p and are only used within this call.
        FunctionNameSources sources;
        sources.text = text_;
        sources.sound_file = [&p](int slot) { return p.sound(slot).file; };
        sources.output_name = [&p](int output) { return p.output(output).name; };
        const std::string shown = funktion_2_cmb(code, sources);
        return shown.empty() ? number(code) : shown;
    }

    // The first bound the slot falls below decides the page, so the ranges are taken in ascending
    // order; a slot past all of them that is not the function sequence editor slot belongs to the
    // multi-function boxes on the general page.
    static int function_page(int slot) {
        if (slot < switch_input_first_slot + switch_input_count) return page::inputs;
        if (slot < varnik2_first_slot + varnik_slot_count) return page::varnik;
        if (slot < drqts_d_first_slot + drqts_count) return page::drqts;
        if (slot < multi_function_first_slot) return page::channels;
        if (slot == function_sequence_editor_slot) return page::function_sequences;
        return page::general;  // the multi-function boxes
    }

    void compare_functions() {
        for (int slot = 0; slot < function_slot_count; ++slot) {
            const FunctionSlot& x = a_.functions[static_cast<std::size_t>(slot)];
            const FunctionSlot& y = b_.functions[static_cast<std::size_t>(slot)];
            // The slot as its input names it ("Prop #3: In Position B"), else by number.
            const std::string input = function_slot_input_name(slot, text_);
            const std::string name = input.empty() ? tx(t::slot_n, "Funktionsplatz %1", number(slot)) : input;
            const std::string control = "uctr_funktion_" + number(slot);
            // Code and memory are compared separately, so one slot can yield two differences.
            if (x.code != y.code)
                add("function " + number(slot), place(function_page(slot), control), name,
                    function_name(a_, x.code), function_name(b_, y.code));
            if (x.memory != y.memory) {
                // Slots without a memory box of their own are placed on the function control
                // instead.
                const std::optional<MemoryBox> box = memory_box(slot);
                add("function " + number(slot) + " memory",
                    place(function_page(slot), box ? std::string(box->control) + "_" + number(box->index) : control),
                    name + " " + tx(t::memory, "Memory"), on_off(x.memory), on_off(y.memory));
            }
        }
    }

    // Outputs are numbered from 1 in captions and keys but from 0 in control names: output 1 uses
    // "cmb_ausgang_0".
    void compare_outputs() {
        const std::string output_word = trim_colon(tx(text_output, "Ausgang"));
        for (int n = 1; n <= output_count; ++n) {
            const Output& x = a_.output(n);
            const Output& y = b_.output(n);
            const std::string name = output_word + " " + number(n) + " ";
            const std::string key = "output " + number(n) + " ";
            if (x.function != y.function)
                add(key + "function", place(page::outputs, "cmb_ausgang_" + number(n - 1)),
                    name + tx(t::function, "Funktion"), output_function(x.function), output_function(y.function));
            // The stored brightness is shown doubled as a percentage, so 25 reads "50 %".
            if (x.brightness != y.brightness)
                add(key + "brightness", place(page::outputs, "cmb_pwm_" + number(n - 1)),
                    name + trim_colon(tx(text_brightness, "Helligkeit")), number(x.brightness * 2) + " %",
                    number(y.brightness * 2) + " %");
            if (x.name != y.name)
                add(key + "name", place(page::outputs, "txt_a_name_" + number(n - 1)), name + tx(t::note, "Bemerkung"),
                    x.name, y.name);
        }
    }

    void compare_servos() {
        // Sliders from index 12 on are on the TWB-3 page; captions number sliders from 1.
        for (int i = 0; i < servo_slider_count; ++i) {
            const int x = a_.servo_sliders[static_cast<std::size_t>(i)], y = b_.servo_sliders[static_cast<std::size_t>(i)];
            if (x != y)
                add("sli_servo " + number(i), place(i >= 12 ? page::twb3 : page::servos, "sli_servo_" + number(i)),
                    tx(t::slider_n, "Servo-Regler %1", number(i + 1)), number(x), number(y));
        }
        for (int i = 0; i < ir_servo_slider_count; ++i) {
            const int x = a_.ir_servo_sliders[static_cast<std::size_t>(i)];
            const int y = b_.ir_servo_sliders[static_cast<std::size_t>(i)];
            if (x != y)
                add("sli_ir_servo " + number(i), place(page::servos, "sli_ir_servo_" + number(i)),
                    "FN-OP-48-6: " + tx(t::slider_n, "Servo-Regler %1", number(i + 1)), number(x), number(y));
        }
        // Two servo sequences are compared step by step; positions and times are stored text,
        // marked decimal, and placed on the servos page without a control.
        for (int k = 0; k < 2; ++k) {
            const ServoSequence& x = a_.servo_sequences[static_cast<std::size_t>(k)];
            const ServoSequence& y = b_.servo_sequences[static_cast<std::size_t>(k)];
            const std::string seq(servo_sequences[static_cast<std::size_t>(k)].name);
            for (int s = 0; s < servo_sequence_steps; ++s) {
                const auto i = static_cast<std::size_t>(s);
                const std::string step = seq + " " + tx(t::step_n, "Schritt %1", number(s + 1)) + " ";
                const std::string key = "servo sequence " + number(k + 1) + " step " + number(s + 1);
                if (x.positions[i] != y.positions[i])
                    add(key + " position", ValuePlace{5, page::servos, {}}, step + tx(t::position, "Position"),
                        x.positions[i], y.positions[i], true);
                if (x.times[i] != y.times[i])
                    add(key + " time", ValuePlace{5, page::servos, {}}, step + tx(t::time, "Zeit"), x.times[i],
                        y.times[i], true);
            }
        }
    }

    // Each light switch row is a 16-bit mask shown as the one-based columns that are set: 0x0005
    // reads "1,3", and 0 reads as empty and so as the empty-value text.
    void compare_light_switch() {
        for (int r = 0; r < light_switch_row_count; ++r) {
            const auto x = a_.light_switch_rows[static_cast<std::size_t>(r)];
            const auto y = b_.light_switch_rows[static_cast<std::size_t>(r)];
            if (x == y) continue;
            const auto bits = [](std::uint16_t v) {
                std::string s;
                for (int c = 0; c < 16; ++c)
                    if (v & (1u << c)) s += (s.empty() ? "" : ",") + number(c + 1);
                return s;
            };
            add("light switch row " + number(r + 1), ValuePlace{5, page::output_sequences, {}},
                tx(t::light_row_n, "Lichtschalter Zeile %1", number(r + 1)), bits(x), bits(y));
        }
    }

    // A sequence byte named as the editors show it: sequence, step and field.
    std::string sequence_byte_caption(bool output_sequences, std::size_t byte) const {
        // byte indexes the whole image; dividing by the block size gives the sequence and the
        // remainder the offset within it. In a function sequence the first four bytes are steps,
        // loop start, loop end and mode, then each step takes three bytes: offset 10 gives (10 -
        // 4) / 3 + 1 = step 3 and (10 - 4) % 3 = 0, its function.
        const int block = output_sequences ? output_sequence_block_size : function_sequence_block_size;
        const std::string seq = number(static_cast<int>(byte) / block + 1);
        const int at = static_cast<int>(byte) % block;
        const auto named = [&](int id, const char* german, std::vector<std::string> args) {
            args.insert(args.begin(), seq);
            return fill_text(tx(id, german), args);
        };
        if (at == 0) return named(t::seq_steps, "Sequenz %1: Anzahl Schritte", {});
        if (at == 1) return named(t::seq_loop_start, "Sequenz %1: Schleifenanfang", {});
        if (at == 2) return named(t::seq_loop_end, "Sequenz %1: Schleifenende", {});
        // The immediate stop offset is tested before the takes-part range, and each range is
        // bounded by the start of the next, so the offset constants must stay in ascending order.
        if (output_sequences) {
            namespace o = output_sequence_offsets;
            if (at == o::immediate_stop) return named(t::seq_immediate_stop, "Sequenz %1: Sofortstopp", {});
            if (at < o::levels) return named(t::seq_takes_part, "Sequenz %1: Ausgang %2 beteiligt", {number(at - o::takes_part + 1)});
            // Levels are grouped by output: all steps of output 1 come first, so offset levels +
            // max_sequence_steps + 2 is step 3 of output 2.
            if (at < o::durations)
                return named(t::seq_level, "Sequenz %1, Schritt %2: Ausgang %3",
                             {number((at - o::levels) % max_sequence_steps + 1), number((at - o::levels) / max_sequence_steps + 1)});
            return named(t::seq_duration, "Sequenz %1, Schritt %2: Dauer", {number(at - o::durations + 1)});
        }
        if (at == 3) return named(t::seq_mode, "Sequenz %1: Modus", {});
        const std::string step = number((at - 4) / 3 + 1);
        switch ((at - 4) % 3) {
            case 0: return named(t::seq_function, "Sequenz %1, Schritt %2: Funktion", {step});
            case 1: return named(t::seq_switch, "Sequenz %1, Schritt %2: Schalter", {step});
            default: return named(t::seq_duration, "Sequenz %1, Schritt %2: Dauer", {step});
        }
    }

    // A sequence byte's value as the editors show it: durations in seconds, levels in
    // percent, switches on or off, functions by name; counts and modes as numbers.
    std::string sequence_byte_value(const Project& p, bool output_sequences, std::size_t byte, int value) const {
        // Uses the same offset layout as sequence_byte_caption; the first three bytes of both
        // kinds are plain counts.
        const int block = output_sequences ? output_sequence_block_size : function_sequence_block_size;
        const int at = static_cast<int>(byte) % block;
        if (at < 3) return number(value);
        if (output_sequences) {
            namespace o = output_sequence_offsets;
            if (at < o::levels) return on_off(value != 0);
            if (at < o::durations) return level_text(value);
            return duration_text(DurationScale::output_sequence, value);
        }
        if (at == 3) return number(value);
        switch ((at - 4) % 3) {
            // Function codes are named from p, the project the byte came from.
            case 0: return function_name(p, value);
            case 1: return number(value);
            default: return duration_text(DurationScale::function_sequence, value);
        }
    }

    // Both images have the same size N; every differing byte is a separate difference keyed by the
    // image prefix and byte index, with a's value on the left and b's on the right.
    template <std::size_t N>
    void compare_sequence_image(const std::array<std::uint8_t, N>& x, const std::array<std::uint8_t, N>& y, int pg,
                                const std::string& key) {
        const bool output_sequences = pg == page::output_sequences;
        for (std::size_t i = 0; i < N; ++i)
            if (x[i] != y[i])
                add(key + " " + number(static_cast<long long>(i)), ValuePlace{5, pg, {}},
                    sequence_byte_caption(output_sequences, i), sequence_byte_value(a_, output_sequences, i, x[i]),
                    sequence_byte_value(b_, output_sequences, i, y[i]), true);
    }

    void compare_images() {
        // Keys read "a_seq byte N" for output sequences and "f_seq byte N" for function sequences.
        compare_sequence_image(a_.output_sequence_image, b_.output_sequence_image, page::output_sequences, "a_seq byte");
        compare_sequence_image(a_.function_sequence_image, b_.function_sequence_image, page::function_sequences,
                               "f_seq byte");
    }

    void compare_sounds() {
        for (int k = 1; k <= sound_slot_count; ++k) {
            const SoundSlot& x = a_.sound(k);
            const SoundSlot& y = b_.sound(k);
            if (x == y) continue;
            // The caption uses b's description, or a's when b's is empty, and leaves it out when
            // both are empty.
            const std::string& label = !y.name.empty() ? y.name : x.name;
            const std::string name = "Sound " + number(k) + (label.empty() ? "" : " \"" + label + "\"") + " ";
            const std::string key = "sound " + number(k) + " ";
            // Main tab 0 makes page_caption show the sounds page; sounds have no configuration
            // page or control.
            const ValuePlace p{0, -1, {}};
            if (x.name != y.name) add(key + "name", p, name + tx(t::description, "Beschreibung"), x.name, y.name);
            if (x.file != y.file) add(key + "file", p, name + tx(t::file, "Datei"), x.file, y.file);
            if (x.volume != y.volume)
                add(key + "volume", p, name + tx(t::volume, "Lautstärke"), number(x.volume) + " %",
                    number(y.volume) + " %");
            if (x.mode != y.mode) add(key + "mode", p, name + tx(t::play_mode, "Abspielmodus"), number(x.mode), number(y.mode));
            if (x.outputs != y.outputs)
                add(key + "outputs", p, name + tx(t::sound_outputs, "Ausgänge (Bits)"), number(x.outputs),
                    number(y.outputs));
            // Length, samples and stamp follow the file; they only count when the file is the same.
            // The length text is the sample count as shown: compared as the value, not the text
            // (an empty slot reads "0:00.000" or "0,000 s" depending on where it came from).
            if (x.file == y.file && (x.samples != y.samples || x.rate != y.rate || x.stamp != y.stamp))
                add(key + "measure", p, name + x.file, x.length_text + " " + x.stamp, y.length_text + " " + y.stamp,
                    true);
        }
    }

    // Returned by reference from tx when no lookup is set, so it must outlive every call.
    const std::string empty_;
};

}  // namespace

// Replaces an empty lookup with one that returns an empty string, so every caption falls back to
// German and the direct text_ calls in field_page_caption have something to call. Equal projects
// return an empty list without a walk.
std::vector<ValueDifference> compare_projects(const Project& a, const Project& b, const TextLookup& text) {
    // Static so the reference the lookup returns stays valid after each call.
    static const std::string nothing;
    const TextLookup lookup = text ? text : TextLookup([](int) -> const std::string& { return nothing; });
    if (a == b) return {};
    return Walker(a, b, lookup).run();
}

// Names a change by its differences: no text for none, the caption for one, and otherwise the
// first caption plus the count of the rest, so five differences read "caption und 4 weitere" with
// the German fallback. Text id 1752 is the same as t::and_more.
std::string change_name(const std::vector<ValueDifference>& differences, const TextLookup& text) {
    if (differences.empty()) return {};
    if (differences.size() == 1) return differences.front().caption;
    std::string pattern = text ? text(1752) : std::string();
    if (pattern.empty()) pattern = "%1 und %2 weitere";
    return fill_text(pattern, {differences.front().caption, std::to_string(differences.size() - 1)});
}

// Replaces %1 to %9 with args[0] to args[8]. A placeholder without a matching argument, "%0" and
// "%%" are copied as they stand, so "Wert %1" with {"47"} gives "Wert 47" while "%2" with one
// argument stays "%2".
std::string fill_text(std::string pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace orbelle

namespace orbelle {

// Rewrites both sides of each entry marked decimal with the given separator and leaves the other
// entries as they are.
void show_decimals(std::vector<ValueDifference>& differences, char separator) {
    for (ValueDifference& d : differences)
        if (d.decimal) {
            d.left = shown_decimal_text(d.left, separator);
            d.right = shown_decimal_text(d.right, separator);
        }
}

}  // namespace orbelle
