#pragma once
// The option rules: what choosing a mode, ticking a box or choosing a channel
// does to the rest of the project. Each operation changes the project exactly as
// the user's click on that control does, so the window calls them on a click and
// the project reader calls them in the order it sets the values.
//
// Only lasting changes live here (unticking, resetting a selector, the neutral
// point). What is enabled, shown or offered follows from the project alone: see
// derived_state.h.
#include "core/model/flag_options.h"
#include "core/model/list_controls.h"
#include "core/model/operating_mode.h"
#include "core/model/project.h"

namespace orbelle {

// What the window has to do after an operation besides showing the new state.
struct RuleResult {
    bool applied = true;           // false: the value was refused and nothing changed
    bool renew_captions = false;   // captions, output-list suffix and switch-input labels
    bool redraw_stage_curve = false;
    bool renew_card_memory = false;  // the project copy now counts on the card
    bool diagnose_notice = false;    // recording ticked: the window shows its note once per run

    RuleResult& operator|=(const RuleResult& other);
};

// Window state a rule needs but the project does not hold.
struct RuleContext {
    // The output sequence the output-sequence page shows (1..8); its boxes of
    // outputs 13..22 are unticked when the TWB-3 goes off. 0: none is shown
    // (while a project is being reset), and no sequence is touched.
    int shown_output_sequence = 1;
};

// "Analogbetrieb" .. "rurorIRUVIRE-Modus".
RuleResult set_operating_mode(Project& project, OperatingMode mode, const RuleContext& context = {});

// "1 Antriebsmotor" / "2 Antriebsmotoren für Fahrsound".
RuleResult set_two_drive_motors(Project& project, bool two_motors);

// Ticks or unticks a box and runs its rule. A box that already holds the value
// runs no rule (as a check box raises no click then).
RuleResult set_flag_with_rules(Project& project, Flag flag, bool on, const RuleContext& context = {});

// Channels a selector offers: Prop #1..#4, or #1..#10 while the TWB-3, S-BUS or
// KVRT is on.
int offered_channel_count(const Project& project);
bool is_channel_selector(ListControl list);

// Chooses "-" (0) or Prop #channel in one of the channel selectors of
// `channel_selectors`. A channel the selector does not offer is refused, so a
// reader ticks the TWB-3, S-BUS or KVRT before it sets Prop #5..#10.
RuleResult set_channel_selector(Project& project, ListControl selector, int channel);

// Multiswitch type 0..13 of decoder 0 (Varnik 1) or 1 (Varnik 2).
RuleResult set_multiswitch_type(Project& project, int decoder, int type);

// "Gänge vorwärts:" / "Gänge rückwärts:" 1..5; sets the gear boundaries from the
// throttle neutral point.
RuleResult set_forward_gears(Project& project, int gears);
RuleResult set_reverse_gears(Project& project, int gears);

// Puts a function code into slot 0..204; a switch input or Varnik position whose
// new code acts once per trigger loses its "Memory" tick. Codes the program has no
// name for are kept as they are.
RuleResult set_function_code(Project& project, int slot, int code);

// Ticks a slot's "Memory" box; refused for slots without one and for codes that
// act once per trigger.
RuleResult set_memory_mark(Project& project, int slot, bool on);

}  // namespace orbelle
