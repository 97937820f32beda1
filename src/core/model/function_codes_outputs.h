#pragma once
// The output-function list (what each of the 22 outputs is for, index 0..45) and
// the option fields each entry uses.
#include <optional>
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"

namespace orbelle {

inline constexpr int output_function_count = 46;  // indexes 0..45

// Which inputs can switch the first three entries; they say so in a suffix.
struct OutputListInputs {
    bool prop = false;    // every mode but analog (mode_digital, also set in mix and DMV)
    bool drqts = false;   // DRQTS on
    bool varnik = false;  // Varnik 1 or Varnik 2 on
};

// " (Sound" + ", Prop" + ", DRQTS" + ", Varnik" + ")", each part only when it applies.
std::string output_function_suffix(const OutputListInputs& inputs);

// Entry `index` of the list; empty for indexes outside 0..45.
std::string output_function_name(int index, const TextLookup& text, const OutputListInputs& inputs);

// All 46 entries in list order.
std::vector<std::string> output_function_names(const TextLookup& text, const OutputListInputs& inputs);

// One option field of an output.
struct OutputOption {
    bool shown = false;
    std::string tooltip;
    int default_value = 0;  // given to the field when it is shown and still 0
};

struct OutputBrightness {
    std::string tooltip;                  // empty: the list keeps its own tooltip
    std::optional<int> preset_percent;    // preset when option 1 was still 0
};

struct OutputFunctionOptions {
    OutputOption option1;
    OutputOption option2;
    OutputBrightness brightness;
    bool name_shown = false;  // "Bemerkung" field; hiding it empties the name
};

// Options that choosing output function `index` shows, with their tooltips and defaults.
// `american_indicators` is "Amerikanischer Blinkermodus" (indexes 13 and 14 use it).
OutputFunctionOptions output_function_options(int index, bool american_indicators, const TextLookup& text);

}  // namespace orbelle
