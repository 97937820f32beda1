/*
 * Carries out the page actions that are not option rules: an output function with its option
 * defaults, a brightness position, and reset buttons that write fixed texts into fields or lists.
 * An out-of-range index is refused before anything changes; otherwise a plain RuleResult is
 * returned.
 */
#include "core/model/page_actions.h"

#include <array>
#include <string>

#include "core/model/function_codes_outputs.h"
#include "core/text/numbers.h"

namespace orbelle {

namespace {

RuleResult refused() { return RuleResult{.applied = false}; }

// This is the text lookup that output_function_options takes; every index gets the same empty
// string, since only default values and shown marks are read here.
const std::string& no_text(int) {
    static const std::string none;
    return none;
}

bool holds_zero(const Project& project, int field) { return leading_number(project.field(field)) == 0; }

}  // namespace

RuleResult set_output_function(Project& project, int output, int index) {
    if (output < 1 || output > output_count || index < 0 || index >= output_function_count) return refused();
    Output& o = project.output(output);
    o.function = index;
    const OutputFunctionOptions options =
        output_function_options(index, project.flag(Flag::american_indicators), no_text);
    const int option1 = output_option_cv(output, 1);
    const int option2 = output_option_cv(output, 2);
    // This is read before option 1 is written, because the brightness preset below depends on
    // option 1 holding 0 before this call, not after its default has been filled in.
    const bool option1_was_zero = holds_zero(project, option1);
    if (options.option1.shown && option1_was_zero)
        project.set_field(option1, std::to_string(options.option1.default_value));
    if (options.option2.shown && holds_zero(project, option2))
        project.set_field(option2, std::to_string(options.option2.default_value));
    // Brightness is kept as a list position, which is percent / 2, so a preset of 60 percent
    // becomes position 30.
    if (options.brightness.preset_percent && option1_was_zero) o.brightness = *options.brightness.preset_percent / 2;
    if (!options.name_shown) o.name.clear();
    return {};
}

RuleResult set_output_brightness(Project& project, int output, int position) {
    if (output < 1 || output > output_count || position < 0 || position > 50) return refused();
    project.output(output).brightness = position;
    return {};
}

RuleResult reset_channel_thresholds(Project& project, int channel) {
    if (channel < 2 || channel > prop_channel_count) return refused();
    static constexpr std::array<int, 4> defaults{60, 20, 20, 60};
    for (int i = 0; i < 4; ++i) project.set_field(prop_threshold_cv(channel) + i, std::to_string(defaults[static_cast<std::size_t>(i)]));
    return {};
}

RuleResult reset_trigger_delays(Project& project) {
    static constexpr std::array<int, 6> defaults{50, 50, 2000, 500, 500, 2000};
    for (int i = 0; i < 6; ++i)
        project.set_field(trigger_delay_first_cv + i, std::to_string(defaults[static_cast<std::size_t>(i)]));
    return {};
}

RuleResult reset_drqts_delays(Project& project) {
    project.set_field(trigger_delay_first_cv + 6, "1000");
    project.set_field(trigger_delay_first_cv + 7, "500");
    return {};
}

RuleResult reset_bus_mapping(Project& project) {
    // Any nonzero entry on Prop #2 or #4 counts as a bus channel in use, so every entry is
    // cleared; otherwise Prop #k goes to bus channel k.
    const bool clear = project.list(sbus_list(2)) > 0 || project.list(sbus_list(4)) > 0;
    for (int k = 1; k <= prop_channel_count; ++k) project.set_list(sbus_list(k), clear ? 0 : k);
    return {};
}

}  // namespace orbelle
