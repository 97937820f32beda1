// Channel use CV488..CV497: 1 for each of Prop #2..#10 that is free for the
// function tables, 0 when another use takes it.
#include "core/image/build_steps.h"

namespace orbelle::image_detail {

namespace {

bool taken_by_selector(const Project& p, int channel) {
    for (const ChannelSelector& selector : channel_selectors)
        if (p.list(selector.list) == channel) return true;
    return false;
}

bool taken_by_mode_or_decoder(const Project& p, int channel) {
    switch (channel) {
        case 2: return p.operating_mode == OperatingMode::digital && p.two_drive_motors();
        case 3: return p.flag(Flag::varnik1_on) || p.flag(Flag::drqts_on_prop3);
        case 4: return p.flag(Flag::varnik2_on);
        default:
            // Prop #5..#10 exist only with the TWB-3 or a receiver bus.
            return !(p.flag(Flag::expansion_enabled) || p.flag(Flag::sbus_enabled) || p.flag(Flag::kvrt_enabled));
    }
}

}  // namespace

void write_channel_use(ImageBuild& b) {
    b.out.put_byte(488, 0);  // Prop #1 is the throttle
    for (int channel = 2; channel <= prop_channel_count; ++channel) {
        const bool taken = taken_by_selector(b.project, channel) || taken_by_mode_or_decoder(b.project, channel);
        b.out.put_byte(487 + channel, taken ? 0 : 1);
    }
}

}  // namespace orbelle::image_detail
