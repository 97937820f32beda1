// Driving-sound stage table: CV16..CV23, CV44..CV46 and CV1024..CV1535.
#include <span>

#include "core/curves/project_stage_input.h"
#include "core/curves/stage_table.h"
#include "core/image/build_steps.h"

namespace orbelle::image_detail {

// The notes are moved out before the failure check, so they are kept even when the build fails. A
// failure sets the state code and then throws with cv -1; otherwise the table is stored across the
// whole image.
void write_stage_table(ImageBuild& b) {
    StageTableResult result = fahrsoundtabelle(stage_table_input(b.project));
    b.stage_notes.field_resets = std::move(result.field_resets);
    b.stage_notes.stages_without_sound = std::move(result.stages_without_sound);
    if (result.failure) {
        b.out.set_state(result.failure->state_code);
        b.out.fail(-1, result.failure->description);
    }
    ConfigurationImage& image = b.out.image();
    store_stage_table(result.table, std::span<std::uint8_t>(image.data(), image.size()));
}

}  // namespace orbelle::image_detail
