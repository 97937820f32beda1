#pragma once
// Operations of the configuration pages that are no option rule: choosing an
// output function and the reset buttons. Like the rules they change the project
// exactly as the click does, so the window and tests call the same code.
#include "core/model/project.h"
#include "core/model/rules.h"

namespace orbelle {

// Output n (1..22) gets output function `index` (0..45): option fields the function
// uses and that still hold 0 receive their defaults, the brightness is preset where
// the function asks for it while option 1 was still 0, and a function without a
// name field empties the output's name.
RuleResult set_output_function(Project& project, int output, int index);

// Brightness list position 0..50 of output n.
RuleResult set_output_brightness(Project& project, int output, int position);

// Reset button of a channel page: thresholds t1..t4 of channel 2..10 back to 60, 20, 20, 60.
RuleResult reset_channel_thresholds(Project& project, int channel);

// Reset button of the channel trigger delays: 50, 50, 2000, 500, 500, 2000 ms.
RuleResult reset_trigger_delays(Project& project);

// Reset button of the DRQTS delays: 1000 and 500 ms.
RuleResult reset_drqts_delays(Project& project);

// Reset button of the bus mapping: all "-" while Prop #2 or Prop #4 has a bus
// channel, otherwise Prop #k on bus channel k.
RuleResult reset_bus_mapping(Project& project);

}  // namespace orbelle
