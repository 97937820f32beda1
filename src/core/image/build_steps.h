#pragma once
// The steps of the configuration image build, one small function each, in the
// files of their area. configuration_image.cpp calls them in the fixed order.
#include <array>
#include <cstdint>

#include "core/image/image_writer.h"
#include "core/model/multiswitch_types.h"
#include "core/model/project.h"

namespace orbelle::image_detail {

using VarnikMarks = std::array<bool, varnik_image_positions>;

struct ImageBuild {
    const Project& project;
    ImageWriter& out;
    // Memory marks of Varnik 1 and 2; gathered with the tables, reordered and
    // packed with the multiswitch types.
    std::array<VarnikMarks, 2> varnik_marks{};
};

// Field readers: whole-number fields by their leading digits, decimal fields
// with either separator.
std::int64_t whole_field(const Project& project, int cv);
double decimal_field(const Project& project, int cv);
// Stores field `cv` as typed into the same configuration value.
void put_field(ImageBuild& b, int cv);
// Sets the bits of configuration value `cv` that rows of the flag table give.
void put_flag_table_bits(ImageBuild& b, int cv);

// flag_bytes.cpp
void write_header(ImageBuild& b);
void write_flag_bytes(ImageBuild& b);

// single_values.cpp
void write_drive_values(ImageBuild& b);
void write_drive_sound_values(ImageBuild& b);
void write_inversion_and_neutral_pulses(ImageBuild& b);
void write_light_sound_battery_values(ImageBuild& b);
void write_expansion_values(ImageBuild& b);
void write_bus_mapping(ImageBuild& b);

// function_tables.cpp
void write_channel_thresholds(ImageBuild& b);
void write_channel_function_tables(ImageBuild& b);
void write_varnik_tables(ImageBuild& b);
void write_trigger_delays(ImageBuild& b);
void write_multi_functions(ImageBuild& b);
void write_light_switch_marker(ImageBuild& b);

// multiswitch.cpp
void write_multiswitch_types(ImageBuild& b);
void write_drqts_marks(ImageBuild& b);
void write_varnik_memory_bits(ImageBuild& b);
void convert_lvd_to_drqts(ImageBuild& b);

// outputs_servos.cpp
void write_outputs(ImageBuild& b);
void write_servos(ImageBuild& b);
void write_servo_sequences(ImageBuild& b);

// random_light_switch.cpp
void write_random_sounds(ImageBuild& b);
void write_light_switch(ImageBuild& b);

// stage_table_step.cpp
void write_stage_table(ImageBuild& b);

// sound_slots.cpp
int wav_player_title_count(const Project& project);
void write_sound_slot_table(ImageBuild& b);

// channel_use.cpp
void write_channel_use(ImageBuild& b);

}  // namespace orbelle::image_detail
