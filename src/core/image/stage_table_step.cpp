// Driving-sound stage table: CV16..CV23, CV44..CV46 and CV1024..CV1535.
#include <span>

#include "core/curves/stage_table.h"
#include "core/image/build_steps.h"

namespace orbelle::image_detail {

namespace {

// The stage fields as the stage-curve module reads them.
StageTableInput stage_input(const Project& p) {
    StageTableInput in;
    in.neutral = p.field(44);
    in.dead_band = p.field(10);
    in.hysteresis = p.field(11);
    in.forward_stages = p.list(ListControl::fg_vw) + 1;
    in.reverse_stages = p.list(ListControl::fg_rw) + 1;
    for (int i = 0; i < 4; ++i) {
        in.forward_bounds[i] = p.field(16 + i);
        in.reverse_bounds[i] = p.field(20 + i);
    }
    for (int i = 0; i < 20; ++i) in.pitches[i] = p.field(24 + i);
    // The steady sound of stage i is slot 3i + 18.
    for (int i = 1; i <= 5; ++i) in.stage_sound_present[i - 1] = p.sound(3 * i + 18).has_file();
    return in;
}

}  // namespace

void write_stage_table(ImageBuild& b) {
    StageTableResult result = fahrsoundtabelle(stage_input(b.project));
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
