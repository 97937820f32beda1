/*
 * Gathers a project's driving-stage fields into a StageTableInput, then runs the stage table over
 * it for two checks: which used stages lack a steady sound file, and which unused boundary fields
 * differ from the values the table resets them to.
 */
#include "core/curves/project_stage_input.h"

#include "core/model/list_controls.h"

#include <algorithm>

namespace orbelle {

// Stage counts are the list selections plus one and are not clamped here. Bounds come from fields
// 16..19 (forward) and 20..23 (reverse), and pitches from fields 24..43.
StageTableInput stage_table_input(const Project& p) {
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

std::vector<StageSoundMessage> missing_stage_sound_messages(const Project& p, const TextLookup& text) {
    const StageTableInput in = stage_table_input(p);
    // The larger of the two clamped counts is passed on as the number of used stages: 3 forward
    // and 1 reverse stage give 3.
    const int used = std::max(std::clamp(in.forward_stages, 1, 5), std::clamp(in.reverse_stages, 1, 5));
    std::vector<StageSoundMessage> messages;
    for (int stage : fahrsoundtabelle(in).stages_without_sound)
        messages.push_back(missing_stage_sound_message(stage, used, text));
    return messages;
}

std::map<int, std::string> unused_stage_resets(const Project& p) {
    std::map<int, std::string> resets;
    // Only fields whose current text differs are kept, so an empty map means nothing needs a
    // reset.
    for (const auto& [field, value] : fahrsoundtabelle(stage_table_input(p)).field_resets)
        if (p.field(field) != value) resets.emplace(field, value);
    return resets;
}

}  // namespace orbelle
