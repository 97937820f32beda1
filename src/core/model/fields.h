#pragma once
// The numeric parameter fields of the configuration pages: one table of every field
// (numbered after the CV it feeds) with its range, message, key filter and the format
// it is rewritten to when left, and the rules that run while typing and on leaving.
// The window lays out and checks its fields from this table; the model keeps the
// field texts keyed by field number.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lang/text_lookup.h"

namespace orbelle {

// Field texts keyed by field number; a missing field reads as an empty text.
using FieldTexts = std::map<int, std::string>;
// Reads the text of a field from wherever the texts are kept (the project model).
using FieldReader = std::function<std::string(int field)>;

// Which keys a field takes while typing (Backspace always).
enum class KeyFilter {
    digits,         // "0".."9"
    decimal_comma,  // digits and ","; a typed "." becomes ","
    signed_digits,  // digits and "-"
};

// Range a field must hold when it is left, both ends included.
struct FieldRange {
    double min;
    double max;
    const char* text;  // as the message shows it, e.g. "4,5 - 14,0"
    int message_id;    // text 329 or 330
};

struct FieldInfo {
    int field;                        // the CV the field feeds (1047: second view of CV47)
    std::optional<FieldRange> range;  // nullopt: not checked
    KeyFilter keys;
    bool decimal;                     // read with decimal_value, else as its leading whole number
    const char* rewrite;              // number pattern the text is rewritten to on leaving, or nullptr
};

// What the table says about a field; nullopt for numbers that are no numeric field.
std::optional<FieldInfo> field_info(int field);
// Every numeric field, ascending.
std::vector<int> numeric_fields();

// Number a field's text holds, read the way that field is read.
double field_value(int field, std::string_view text);

// ---- typing ------------------------------------------------------------------------------

inline constexpr char backspace_key = '\b';

// The character a key puts into the field, or nullopt when the key is discarded.
std::optional<char> filter_field_key(int field, char key);

// The per-slot sound volume fields take digits and Backspace only.
std::optional<char> filter_volume_key(char key);

// Pages that show what a field holds and must be renewed after a change.
enum class PageRenewal { output_sequence, function_sequence, servo_sequence, stage_curve };

struct FieldChange {
    FieldTexts new_texts;               // other fields that follow this one
    std::optional<PageRenewal> renew;   // page to renew at once
};

// Coupling rules that run on every change of field `field` (read gives its new text).
// Field 1047, the second view of field 47 on the TWB-3 page, follows field 47 and the
// other way round. The caller also marks the configuration and project changed unless
// it fills the fields itself.
FieldChange change_field(int field, const FieldReader& read);
FieldChange change_field(int field, const FieldTexts& texts);

// ---- leaving ------------------------------------------------------------------------------

struct FieldLeaveContext {
    // The function sequence plays once ("Einmal" or "Einmal/Sofortstopp").
    bool function_sequence_plays_once = false;
};

struct FieldLeave {
    bool failed = false;
    std::optional<FieldRange> message;  // range whose message box to show (title text 331)
    // Texts to put into fields: the left field itself (rewritten or, after a failed
    // check, the remembered text) and fields that the pair and sequence rules adjust.
    FieldTexts new_texts;
    bool refocus = false;               // give the left field the focus again when visible
    std::vector<PageRenewal> renew;
};

// Checks run when field `field` is left. `read` gives the current texts (the left
// field's included); `remembered` is its text from when it got the focus.
FieldLeave leave_field(int field, const FieldReader& read, std::string_view remembered,
                       const FieldLeaveContext& context = {});
FieldLeave leave_field(int field, const FieldTexts& texts, std::string_view remembered,
                       const FieldLeaveContext& context = {});

inline constexpr int field_message_title_id = 331;

// Text of the message box for a failed range: text 328, the range text, the message text.
std::string field_range_message(const FieldRange& range, const TextLookup& text);

// ---- sound volume of a slot ----------------------------------------------------------------

// The volume in percent, or nullopt when the text is outside 10..300 (the field keeps
// the wrong text and gets the focus again).
std::optional<int> check_sound_volume(std::string_view text);
// Message for a refused volume (title text 331).
std::string sound_volume_message(const TextLookup& text);

// ---- servo sliders -------------------------------------------------------------------------

struct SliderRange {
    int min;
    int max;
};

// Position sliders: 1000..2000 us, or 700..2300 us with "Erweiterter Servoweg".
SliderRange servo_position_range(bool extended_travel);
// Speed sliders: 1..20, without label.
SliderRange servo_speed_range();

struct SliderLabel {
    std::string text;  // milliseconds with three decimals and "ms": "1,500ms"
    bool red;          // outside 1000..2000 us (only reachable with extended travel)
};
SliderLabel servo_position_label(int microseconds);

}  // namespace orbelle
