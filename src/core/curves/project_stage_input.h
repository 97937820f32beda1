#pragma once
// The stage fields of a project as the stage table reads them; the card image
// and the sound simulation build their table from the same input.
#include "core/curves/stage_table.h"
#include "core/model/project.h"

#include <map>
#include <string>
#include <vector>

namespace orbelle {

StageTableInput stage_table_input(const Project& p);

// The error box (texts 250..257) for each used driving stage whose steady
// sound has no file: the stage plays nothing on the module.
std::vector<StageSoundMessage> missing_stage_sound_messages(const Project& p, const TextLookup& text);

// The boundary fields of unused gears as the stage table resets them ("255"
// forward, "0" reverse), keyed by field number; only those that differ.
std::map<int, std::string> unused_stage_resets(const Project& p);

}  // namespace orbelle
