// Channel selectors: one proportional channel serves one kind of use.
#include <algorithm>

#include "core/model/rules.h"

namespace orbelle {
namespace {

const ChannelSelector* find_selector(ListControl list) {
    const auto* it = std::find_if(channel_selectors.begin(), channel_selectors.end(),
                                  [list](const ChannelSelector& s) { return s.list == list; });
    return it == channel_selectors.end() ? nullptr : &*it;
}

// The servo a direct-control selector steers.
const ServoInfo* servo_of(ListControl list) {
    const auto* it = std::find_if(servos.begin(), servos.end(),
                                  [list](const ServoInfo& s) { return s.direct_list == list; });
    return it == servos.end() ? nullptr : &*it;
}

// A servo under direct control moves with its channel: no positions of its own,
// so sound on movement and no extended travel or auto home.
RuleResult hand_servo_to_channel(Project& project, const ServoInfo& servo) {
    project.set_option(servo.sound_option, sound_on_movement);
    RuleResult result = set_flag_with_rules(project, servo.extended_travel, false);
    result |= set_flag_with_rules(project, servo.auto_home, false);
    return result;
}

}  // namespace

int offered_channel_count(const Project& project) {
    const bool expansion = project.flag(Flag::expansion_enabled) || project.flag(Flag::sbus_enabled) ||
                           project.flag(Flag::kvrt_enabled);
    return expansion ? prop_channel_count : 4;
}

bool is_channel_selector(ListControl list) { return find_selector(list) != nullptr; }

RuleResult set_channel_selector(Project& project, ListControl list, int channel) {
    const ChannelSelector* selector = find_selector(list);
    if (!selector || channel < 0 || channel > offered_channel_count(project)) return RuleResult{.applied = false};

    // Prop #1 carries the throttle outside analog and mix mode.
    const ModeFlags mode = project.mode();
    if (selector->use == ChannelUse::volume && channel == 1 && !mode.analog && !mode.mix) channel = 0;

    project.set_list(list, channel);
    RuleResult result;
    if (channel > 0) {
        for (const ChannelSelector& other : channel_selectors)
            if (other.use != selector->use && project.list(other.list) == channel)
                result |= set_channel_selector(project, other.list, 0);
        result |= set_flag_with_rules(project, monitored_flag(channel), false);
        if (channel == 3) {
            result |= set_flag_with_rules(project, Flag::varnik1_on, false);
            result |= set_flag_with_rules(project, Flag::drqts_on_prop3, false);
        }
        if (channel == 4) result |= set_flag_with_rules(project, Flag::varnik2_on, false);
    }
    if (const ServoInfo* servo = servo_of(list); servo && channel > 0) result |= hand_servo_to_channel(project, *servo);
    return result;
}

}  // namespace orbelle
