// Driving-sound stage table: CV16..CV23, CV44..CV46 and CV1024..CV1535.
#include "core/image/build_steps.h"

namespace orbelle::image_detail {

// The stage table comes from the stage-curve module (`fahrsoundtabelle`),
// which reports its own state codes 200..203. Until it is connected this step
// writes nothing and those bytes stay 0.
void write_stage_table(ImageBuild& b) { (void)b; }

}  // namespace orbelle::image_detail
