#pragma once

namespace orbelle {

// The module's operating mode as the mode options of the configuration pages
// choose it. `dmv` is the digital mode with a DMV speed controller.
enum class OperatingMode { analog, digital, mixed, dmv };

}  // namespace orbelle
