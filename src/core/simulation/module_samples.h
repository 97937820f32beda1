#pragma once
// The program's sample provider: each slot's WAV file converted exactly as the
// module's raw file would hold it, the slot's volume included.
#include "core/lang/text_lookup.h"
#include "core/model/project.h"
#include "core/simulation/simulation_setup.h"

namespace orbelle {

// The provider keeps a copy of what it needs of the project.
SampleProvider module_sample_provider(const Project& project, const TextLookup& text = {});

}  // namespace orbelle
