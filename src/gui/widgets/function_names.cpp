/*
 * Bundles three name lookups for function codes: the text table, a sound slot's file name and an
 * output's name, the last two empty outside their 1-based ranges.
 */
#include "gui/widgets/function_names.h"

#include "core/lang/text_lookup.h"
#include "core/model/project.h"

namespace orbelle::gui {

FunctionNameSources function_name_sources(const Project& project, const TextTable& texts) {
    return {text_lookup(texts),
            [&project](int slot) { return slot >= 1 && slot <= sound_slot_count ? project.sound(slot).file : std::string(); },
            [&project](int output) {
                return output >= 1 && output <= output_count ? project.output(output).name : std::string();
            }};
}

}  // namespace orbelle::gui
