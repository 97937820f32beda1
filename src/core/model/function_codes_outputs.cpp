/*
 * Builds the display names of the output-function list and the option fields each entry shows,
 * resolving numeric text ids through a TextLookup. list_entries holds one recipe per index.
 * output_function_name assembles a name from its first text, an optional second text and an
 * optional switching-inputs suffix. output_function_names repeats this for every index.
 * output_function_options maps a chosen index to tooltips and default values for option 1, option
 * 2 and brightness.
 */
#include "core/model/function_codes_outputs.h"

#include <array>

namespace orbelle {
namespace {

// How an entry of the list is put together from texts.
struct ListEntry {
    // Looked up through `text`; the 0 rows skip every lookup.
    int text_id;        // 0: the entry is "-"
    // 0 means no second text.
    int second_id = 0;  // appended after the first text (with a blank when `blank`)
    bool blank = false;
    bool suffix = false;  // carries the switching-inputs suffix
};

// The initializer fills all 46 rows. Rows 1..3 carry the suffix. Rows 40..41 join text 418 with a
// blank. Rows 42..45 append text 619 with no blank.
constexpr std::array<ListEntry, output_function_count> list_entries{{
    {0},
    {55, 0, false, true}, {56, 0, false, true}, {57, 0, false, true},
    {58}, {202}, {411}, {412}, {413}, {414}, {415}, {61}, {60}, {62}, {63}, {203}, {204},
    {416}, {417}, {550}, {551}, {552}, {553}, {64}, {65}, {568}, {66}, {67},
    {477}, {478}, {479}, {480}, {481}, {482}, {483}, {484}, {485}, {486}, {487}, {488},
    {636, 418, true}, {637, 418, true},
    {611, 619}, {613, 619}, {614, 619}, {612, 619},
}};

// Added before the tooltip of several options by output_function_options.
constexpr int text_tooltip_lead = 350;  // "T" of the option tooltips, followed by a blank
constexpr const char* percent_range = " (0-100%)";
constexpr const char* spaced_percent_range = " (0 - 100 %)";

}  // namespace

// Example: prop and varnik set, drqts clear, gives " (Sound, Prop, Varnik)". With nothing set the
// result is " (Sound)".
std::string output_function_suffix(const OutputListInputs& inputs) {
    std::string suffix = " (Sound";
    if (inputs.prop) suffix += ", Prop";
    if (inputs.drqts) suffix += ", DRQTS";
    if (inputs.varnik) suffix += ", Varnik";
    return suffix + ")";
}

std::string output_function_name(int index, const TextLookup& text, const OutputListInputs& inputs) {
    // Negative or too-large indexes give an empty string, not "-", and never read the table.
    if (index < 0 || index >= output_function_count) return {};
    const ListEntry& entry = list_entries[static_cast<std::size_t>(index)];
    if (entry.text_id == 0) return "-";
    std::string name = text(entry.text_id);
    // Example: index 40 gives text(636) + " " + text(418). Index 42 gives text(611) and text(619)
    // run together.
    if (entry.second_id != 0) name += (entry.blank ? " " : "") + text(entry.second_id);
    if (entry.suffix) name += output_function_suffix(inputs);
    return name;
}

std::vector<std::string> output_function_names(const TextLookup& text, const OutputListInputs& inputs) {
    std::vector<std::string> names;
    names.reserve(output_function_count);
    for (int index = 0; index < output_function_count; ++index)
        names.push_back(output_function_name(index, text, inputs));
    return names;
}

OutputFunctionOptions output_function_options(int index, bool american_indicators, const TextLookup& text) {
    // Built on every call, even for indexes whose tooltips do not use it.
    const std::string lead = text(text_tooltip_lead) + " ";
    const auto option = [](std::string tooltip, int default_value) {
        return OutputOption{true, std::move(tooltip), default_value};
    };
    OutputFunctionOptions options;
    // Only indexes 1..4 show the remark field. Every other index hides it.
    options.name_shown = index >= 1 && index <= 4;
    switch (index) {
        case 2: options.option1 = option(text(109), 5); break;
        case 3: options.option1 = option(text(112), 3); break;
        case 4: options.option1 = option(text(110), 20); break;
        case 13:
        case 14:
            // Without American indicator mode, indexes 13 and 14 show no options at all.
            if (american_indicators) {
                options.option1 = option(lead + text(411) + percent_range, 20);
                // Sets only the tooltip. preset_percent stays empty, so no brightness preset
                // applies here.
                options.brightness.tooltip = lead + text(555);
            }
            break;
        case 17:
            options.option1 = option(lead + text(412) + percent_range, 40);
            options.option2 = option(lead + text(413) + percent_range, 50);
            // Brightness gets both a lead-prefixed tooltip and a preset of 10.
            options.brightness = {lead + text(411), 10};
            break;
        case 18:
            options.option1 = option(lead + text(61) + percent_range, 40);
            options.option2 = option(lead + text(415) + percent_range, 50);
            options.brightness = {lead + text(411), 10};
            break;
        case 19:
        case 20:
            options.option1 = option(lead + text(61) + percent_range, 100);
            options.option2 = option(lead + text(555) + percent_range, 50);
            options.brightness = {lead + text(411), 10};
            break;
        case 25:
            // Unlike indexes 17..20, these tooltips carry no lead text.
            options.option1 = option(text(64) + percent_range, 100);
            options.brightness = {text(65), 10};
            break;
        case 27: options.option1 = option(text(111), 50); break;
        case 40:
        case 41:
            // Uses the spaced " (0 - 100 %)" form rather than " (0-100%)".
            options.option1 = option(text(420) + spaced_percent_range, 20);
            options.option2 = option(text(421) + spaced_percent_range, 90);
            options.brightness = {text(419), 100};
            break;
        // Any other index returns default options: both fields hidden, empty tooltips, no
        // brightness preset.
        default: break;
    }
    return options;
}

}  // namespace orbelle
