/*
 * Runs the image build and holds the field readers the steps share. build_configuration_image
 * zeroes a 2560-byte image, wraps it in an ImageWriter and calls every step in a fixed order,
 * setting a state code before each group. A failing write throws ImageBuildFailure; it is caught
 * here and its error is returned instead of the image.
 */
#include "core/image/configuration_image.h"

#include "core/image/build_steps.h"
#include "core/text/numbers.h"

namespace orbelle {
namespace image_detail {

// Only the leading digits count, so "12 ms" reads as 12.
std::int64_t whole_field(const Project& project, int cv) { return leading_number(project.field(cv)); }

double decimal_field(const Project& project, int cv) { return decimal_value(project.field(cv)); }

// put_byte checks the range, so a typed value above 255 or below 0 ends the build.
void put_field(ImageBuild& b, int cv) { b.out.put_byte(cv, whole_field(b.project, cv)); }

void put_flag_table_bits(ImageBuild& b, int cv) {
    for (const FlagOption& option : flag_options)
        if (option.cv == cv && option.bit >= 0) b.out.set_bit(cv, option.bit, b.project.flag(option.flag));
}

namespace {

// The module reads the bytes in this order of writing: later steps overwrite
// bytes of earlier ones, so the order is part of the format.
void build(ImageBuild& b) {
    ImageWriter& out = b.out;
    // The sequence images live in the project already; nothing is pending.
    out.set_state(image_state::sequences);

    // A failure reports the code of the group it happened in, so each set_state must come before
    // that group's first step.
    out.set_state(image_state::header_and_values);
    write_header(b);
    write_flag_bytes(b);
    write_drive_values(b);

    out.set_state(image_state::tables);
    write_drive_sound_values(b);
    write_random_sounds(b);
    write_channel_thresholds(b);
    write_inversion_and_neutral_pulses(b);
    write_outputs(b);
    write_light_sound_battery_values(b);
    write_channel_function_tables(b);
    write_servos(b);
    write_servo_sequences(b);
    write_varnik_tables(b);

    out.set_state(image_state::multiswitch);
    write_multiswitch_types(b);
    write_drqts_marks(b);
    write_varnik_memory_bits(b);
    write_trigger_delays(b);
    write_expansion_values(b);
    write_multi_functions(b);
    write_light_switch(b);
    write_light_switch_marker(b);
    write_bus_mapping(b);
    convert_lvd_to_drqts(b);

    out.set_state(image_state::stage_table);
    write_stage_table(b);

    out.set_state(image_state::sound_slots);
    write_sound_slot_table(b);

    out.set_state(image_state::channel_use);
    write_channel_use(b);
}

}  // namespace
}  // namespace image_detail

ImageBuildResult build_configuration_image(const Project& project) {
    // Bytes no step writes stay 0.
    ConfigurationImage image{};
    image_detail::ImageWriter out(image);
    image_detail::ImageBuild b{project, out};
    try {
        image_detail::build(b);
    } catch (const image_detail::ImageBuildFailure& failure) {
        // The partly written image is dropped; only the error leaves.
        return failure.error;
    }
    return image;
}

}  // namespace orbelle
