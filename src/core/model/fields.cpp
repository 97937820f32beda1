/*
 * Validates and cross-links the numeric entry fields of the configuration pages. A table of field
 * groups gives each field its range, accepted keys, decimal flag and display pattern, and group_of
 * finds the group of a field. change_field runs while a field is typed, and returns mirror texts
 * and the sequence page to renew. leave_field runs when the field is left: it checks the range,
 * rewrites formatted values, applies the pair and sequence rules, and on failure restores the
 * remembered text and asks for refocus. Neither changes any state; both return new texts for the
 * caller to apply.
 */
#include "core/model/fields.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/text/numbers.h"

namespace orbelle {
namespace {

// A range message is text 328, then the range text, then 329 or 330.
constexpr int msg_seconds = 329;  // message after the range of the random-sound and timing fields
constexpr int msg_range = 330;
constexpr int text_range_lead = 328;

// Fields first..last share one row of the table.
struct FieldGroup {
    // Bounds are inclusive; a group with first equal to last covers one field.
    int first;
    int last;
    // nullopt means no range test, so the field always counts as within.
    std::optional<FieldRange> range;
    KeyFilter keys = KeyFilter::digits;
    bool decimal = false;
    // Pattern handed to format_number after a valid leave, e.g. "0.0" for field 48.
    const char* rewrite = nullptr;
};

constexpr FieldRange r(double min, double max, const char* text, int message_id) {
    return FieldRange{min, max, text, message_id};
}

// group_of takes the first matching group, and numeric_fields lists each group's fields, so a
// field in two groups would get the first group's rules and appear twice.
const std::array field_groups{
    // Random-sound pauses: min./max. pairs, 108/109 .. 122/123.
    FieldGroup{108, 123, r(1, 999, "1 - 999", msg_seconds)},
    FieldGroup{200, 201, r(1, 255, "1 - 255", msg_seconds)},
    FieldGroup{206, 207, r(1, 255, "1 - 255", msg_seconds)},
    FieldGroup{214, 214, r(1, 255, "1 - 255", msg_seconds)},
    FieldGroup{219, 219, r(1, 255, "1 - 255", msg_seconds)},
    FieldGroup{130, 141, r(5, 100, "5 - 100", msg_range)},
    FieldGroup{692, 692, r(5, 100, "5 - 100", msg_range)},
    FieldGroup{204, 205, r(1, 30, "1 - 30", msg_range)},
    FieldGroup{218, 218, r(1, 30, "1 - 30", msg_range)},
    FieldGroup{10, 10, r(1, 30, "1 - 30", msg_range)},
    FieldGroup{97, 97, r(1, 30, "1 - 30", msg_range)},
    FieldGroup{11, 11, r(1, 10, "1 - 10", msg_range)},
    FieldGroup{12, 13, r(1, 30, "1 - 30", msg_range)},
    FieldGroup{94, 94, r(0, 255, "0 - 255", msg_range)},
    FieldGroup{202, 202, r(0, 255, "0 - 255", msg_range)},
    FieldGroup{174, 197, r(0, 255, "0 - 255", msg_range)},
    FieldGroup{691, 691, r(0, 255, "0 - 255", msg_range)},
    FieldGroup{208, 208, r(20, 127, "20 - 127", msg_range)},
    FieldGroup{203, 203, r(10, 255, "10 - 255", msg_range)},
    FieldGroup{210, 210, r(10, 100, "10 - 100", msg_range)},
    FieldGroup{690, 690, r(10, 100, "10 - 100", msg_range)},
    FieldGroup{698, 698, r(10, 100, "10 - 100", msg_range)},
    FieldGroup{695, 697, r(0, 100, "0 - 100", msg_range)},
    FieldGroup{89, 89, r(4, 16, "4 - 16", msg_range)},
    FieldGroup{88, 88, r(1, 3, "1 - 3", msg_range)},
    FieldGroup{82, 87, r(0, 255, "0 - 255", msg_range)},
    FieldGroup{212, 213, r(4.5, 14.0, "4,5 - 14,0", msg_range), KeyFilter::decimal_comma, true, "00.0"},
    FieldGroup{48, 48, r(3.0, 14.0, "3,0 - 14,0", msg_range), KeyFilter::decimal_comma, true, "0.0"},
    FieldGroup{96, 96, r(1.0, 2.0, "1,00 - 2,00", msg_range), KeyFilter::decimal_comma, true, "0.00"},
    FieldGroup{98, 98, r(60, 300, "60 - 300", msg_range)},
    FieldGroup{47, 47, r(-50, 50, "-50 - +50", msg_range), KeyFilter::signed_digits},
    FieldGroup{1047, 1047, r(-50, 50, "-50 - +50", msg_range), KeyFilter::signed_digits},
    FieldGroup{350, 350, r(1, 36, "1 - 36", msg_range)},
    FieldGroup{353, 353, r(1, 36, "1 - 36", msg_range)},
    FieldGroup{401, 402, r(1, 10, "1 - 10", msg_range)},
    FieldGroup{480, 485, r(10, 2500, "10 - 2500", msg_range)},
    FieldGroup{324, 325, r(-100, 100, "-100 - +100", msg_range), KeyFilter::signed_digits},
    FieldGroup{346, 347, r(-100, 100, "-100 - +100", msg_range), KeyFilter::signed_digits},
    // Not range-checked: set by the stage curve (16..44), clamped to their sequence
    // length (351, 352, 354, 355), or limited by the image only.
    FieldGroup{16, 44, std::nullopt},
    FieldGroup{351, 352, std::nullopt},
    FieldGroup{354, 355, std::nullopt},
    FieldGroup{392, 399, std::nullopt},
    FieldGroup{486, 487, std::nullopt},
    FieldGroup{590, 613, std::nullopt},
    FieldGroup{640, 659, std::nullopt},
};

// Linear search in table order; for a field in no group it returns nullptr, and callers treat such
// a field as plain digits with no range.
const FieldGroup* group_of(int field) {
    for (const auto& group : field_groups)
        if (field >= group.first && field <= group.last) return &group;
    return nullptr;
}

bool in_range(double value, const FieldRange& range) { return value >= range.min && value <= range.max; }

constexpr int speed_change_field = 47;
constexpr int speed_change_mirror_field = 1047;  // the same value on the TWB-3 page

std::int64_t whole_value(const FieldReader& read, int field) { return leading_number(read(field)); }

// Captures the map by reference, so the map must outlive the reader; a missing field reads as an
// empty text.
FieldReader reader_of(const FieldTexts& texts) {
    return [&texts](int field) {
        const auto it = texts.find(field);
        return it == texts.end() ? std::string{} : it->second;
    };
}

std::string whole_text(std::int64_t value) { return std::to_string(value); }

bool is_random_pause(int field) { return field >= 108 && field <= 123; }

// A "max." field (odd) pulls its "min." down, a "min." field (even) pushes its "max." up.
void apply_pause_pair(int field, std::int64_t value, const FieldReader& texts, FieldTexts& out) {
    // Example: setting max. field 109 to 5 while 108 holds 8 rewrites 108 to 5, and setting min.
    // field 108 to 20 while 109 holds 12 rewrites 109 to 20.
    const bool is_max = field % 2 == 1;
    const int partner = is_max ? field - 1 : field + 1;
    const std::int64_t partner_value = whole_value(texts, partner);
    if (is_max ? partner_value > value : partner_value < value) out[partner] = whole_text(value);
}

// Loop fields of a sequence: at least 1, at most the sequence's number of steps.
void clamp_to_steps(int field, int steps_field, const FieldReader& texts, FieldTexts& out) {
    std::int64_t value = whole_value(texts, field);
    const std::int64_t original = value;
    // Example: 6 steps with a loop value of 9 gives 6, and 0 gives 1; if the step count itself is
    // below 1, the result ends at that count.
    if (value < 1) value = 1;
    const std::int64_t steps = whole_value(texts, steps_field);
    if (value > steps) value = steps;
    // Only an actual change is written, so a value that already fits adds no new text.
    if (value != original) out[field] = whole_text(value);
}

void lower_to(int field, std::int64_t limit, const FieldReader& texts, FieldTexts& out) {
    if (whole_value(texts, field) > limit) out[field] = whole_text(limit);
}

// Steps after the range test that belong to particular fields.
void leave_rules(int field, bool within, const FieldReader& texts, const FieldLeaveContext& context,
                 FieldLeave& result) {
    switch (field) {
        // Renews the stage curve even when the value is out of range.
        case 48: result.renew.push_back(PageRenewal::stage_curve); break;
        case 350:
            if (within) {
                const auto steps = whole_value(texts, 350);
                // A new step count lowers the loop fields above it; lower_to writes nothing for
                // fields that already fit.
                lower_to(351, steps, texts, result.new_texts);
                lower_to(352, steps, texts, result.new_texts);
                result.renew.push_back(PageRenewal::output_sequence);
            }
            break;
        case 351:
        case 352:
            clamp_to_steps(field, 350, texts, result.new_texts);
            result.renew.push_back(PageRenewal::output_sequence);
            break;
        case 353:
            if (within) {
                const auto steps = whole_value(texts, 353);
                lower_to(354, steps, texts, result.new_texts);
                lower_to(355, steps, texts, result.new_texts);
                // Overwrites the value lowered just above: a sequence that plays once ends at the
                // step count.
                if (context.function_sequence_plays_once) result.new_texts[355] = whole_text(steps);
            }
            break;
        case 354:
        // Unlike 351 and 352, leaving these renews no page.
        case 355: clamp_to_steps(field, 353, texts, result.new_texts); break;
        case 401:
        case 402:
            if (within) result.renew.push_back(PageRenewal::servo_sequence);
            break;
        default: break;
    }
}

// Used while typing: a page is renewed only once the typed value is already plausible for its
// field.
std::optional<PageRenewal> sequence_renewal(int field, const FieldReader& texts) {
    const auto value = whole_value(texts, field);
    const auto between = [&](std::int64_t low, std::int64_t high) { return value >= low && value <= high; };
    switch (field) {
        case 401:
        case 402:
            if (between(1, 10)) return PageRenewal::servo_sequence;
            break;
        case 350:
        case 353:
            if (between(1, 36)) return field == 350 ? PageRenewal::output_sequence : PageRenewal::function_sequence;
            break;
        case 351:
        case 354:
            if (between(1, whole_value(texts, field - 1)))
                return field == 351 ? PageRenewal::output_sequence : PageRenewal::function_sequence;
            break;
        case 352:
        case 355:
            // The bounds are the field before and the step count two before; with 350=8 and 351=3,
            // field 352 renews for values 3..8.
            if (between(whole_value(texts, field - 1), whole_value(texts, field - 2)))
                return field == 352 ? PageRenewal::output_sequence : PageRenewal::function_sequence;
            break;
        default: break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<FieldInfo> field_info(int field) {
    const FieldGroup* group = group_of(field);
    if (!group) return std::nullopt;
    return FieldInfo{field, group->range, group->keys, group->decimal, group->rewrite};
}

std::vector<int> numeric_fields() {
    std::vector<int> fields;
    for (const auto& group : field_groups)
        for (int field = group.first; field <= group.last; ++field) fields.push_back(field);
    std::sort(fields.begin(), fields.end());
    return fields;
}

double field_value(int field, std::string_view text) {
    const FieldGroup* group = group_of(field);
    // Decimal groups parse with decimal_value, and all other fields use the leading whole number.
    if (group && group->decimal) return decimal_value(text);
    return static_cast<double>(leading_number(text));
}

std::optional<char> filter_field_key(int field, char key) {
    // Backspace and digits pass for every field, including ones in no group.
    if (key == backspace_key || (key >= '0' && key <= '9')) return key;
    const FieldGroup* group = group_of(field);
    const KeyFilter keys = group ? group->keys : KeyFilter::digits;
    // Both '.' and ',' become ',', so the field holds a decimal comma either way.
    if (keys == KeyFilter::decimal_comma && (key == ',' || key == '.')) return ',';
    if (keys == KeyFilter::signed_digits && key == '-') return '-';
    return std::nullopt;
}

std::optional<char> filter_volume_key(char key) {
    if (key == backspace_key || (key >= '0' && key <= '9')) return key;
    return std::nullopt;
}

FieldChange change_field(int field, const FieldReader& texts) {
    FieldChange change;
    // Fields 47 and 1047 mirror each other; typing into one copies its whole value into the other.
    if (field == speed_change_field || field == speed_change_mirror_field) {
        // Compare numbers, not texts, so a half-typed "-" does not bounce between the two.
        const int other = field == speed_change_field ? speed_change_mirror_field : speed_change_field;
        const auto value = whole_value(texts, field);
        if (value != whole_value(texts, other)) change.new_texts[other] = whole_text(value);
    }
    change.renew = sequence_renewal(field, texts);
    return change;
}

FieldChange change_field(int field, const FieldTexts& texts) { return change_field(field, reader_of(texts)); }

FieldLeave leave_field(int field, const FieldTexts& texts, std::string_view remembered,
                       const FieldLeaveContext& context) {
    return leave_field(field, reader_of(texts), remembered, context);
}

FieldLeave leave_field(int field, const FieldReader& texts, std::string_view remembered,
                       const FieldLeaveContext& context) {
    FieldLeave result;
    const FieldGroup* group = group_of(field);
    const std::string text = texts(field);
    const double value = field_value(field, text);
    // A field with no group, or a group with no range, always counts as within.
    const bool within = !group || !group->range || in_range(value, *group->range);
    if (!within) {
        result.failed = true;
        // group cannot be null here, because within is false only when a group with a range
        // exists.
        result.message = group->range;
    }
    // Random pauses skip both the rewrite and leave_rules; they only adjust their partner.
    if (is_random_pause(field)) {
        if (within) apply_pause_pair(field, leading_number(text), texts, result.new_texts);
    } else {
        if (within && group && group->rewrite) result.new_texts[field] = format_number(value, group->rewrite, ',');
        leave_rules(field, within, texts, context, result);
    }
    // Handled last, so the remembered text replaces any rewrite of this field made above.
    if (result.failed) {
        result.new_texts[field] = std::string(remembered);
        result.refocus = true;
    }
    return result;
}

std::string field_range_message(const FieldRange& range, const TextLookup& text) {
    // Example: "1 - 30" placed between text 328 and the group's message text.
    return text(text_range_lead) + range.text + text(range.message_id);
}

std::optional<int> check_sound_volume(std::string_view text) {
    const auto value = leading_number(text);
    // Accepts 10..300 inclusive, the bounds sound_volume_message reports.
    if (value < 10 || value > 300) return std::nullopt;
    return static_cast<int>(value);
}

std::string sound_volume_message(const TextLookup& text) {
    return text(text_range_lead) + "10 - 300" + text(msg_range);
}

SliderRange servo_position_range(bool extended_travel) {
    return extended_travel ? SliderRange{700, 2300} : SliderRange{1000, 2000};
}

SliderRange servo_speed_range() { return {1, 20}; }

SliderLabel servo_position_label(int microseconds) {
    // The value is shown in milliseconds, so 1500 µs is formatted as 1.5 with three decimals and a
    // comma. The flag is set outside 1000..2000, e.g. for 2100.
    return SliderLabel{format_number(microseconds / 1000.0, "0.000", ',') + "ms",
                       microseconds < 1000 || microseconds > 2000};
}

}  // namespace orbelle
