#pragma once

namespace orbelle {

// The module's operating mode as the mode options of the configuration pages
// choose it, in the order of the option group ("Analogbetrieb" = 0 ..).
// `dmv` is the digital mode with a DMV speed controller; `ruroriruvire` sets the
// same mode flags as `dmv` and differs only in the image.
enum class OperatingMode { analog = 0, digital = 1, mix = 2, dmv = 3, ruroriruvire = 4 };

}  // namespace orbelle
