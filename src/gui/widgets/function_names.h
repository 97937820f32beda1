#pragma once
// The name sources of function codes for the window: the text table and the
// project's sound files and output names.
#include "core/model/function_codes.h"

namespace orbelle {
struct Project;
class TextTable;
}  // namespace orbelle

namespace orbelle::gui {

// The sources keep references to both; they must outlive the result.
FunctionNameSources function_name_sources(const Project& project, const TextTable& texts);

}  // namespace orbelle::gui
