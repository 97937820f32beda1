#pragma once
// The stage fields of a project as the stage table reads them; the card image
// and the sound simulation build their table from the same input.
#include "core/curves/stage_table.h"
#include "core/model/project.h"

namespace orbelle {

StageTableInput stage_table_input(const Project& p);

}  // namespace orbelle
