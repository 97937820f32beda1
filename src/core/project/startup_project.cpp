/*
 * Builds the start-up project by filling the sequence images and centring the servo sliders. It
 * then reads an INI holding only the version through the project reader, so every absent key takes
 * its reader default. Afterwards a few fields are set directly, and startup_new_project applies
 * new_project on top.
 */
#include "core/project/startup_project.h"

#include "core/ini/ini_file.h"
#include "core/model/new_project.h"
#include "core/project/project_reader.h"
#include "core/sequences/startup_images.h"
#include "core/version.h"

namespace orbelle {
namespace {

constexpr int middle_position = 1500;
constexpr int middle_speed = 10;

void centre_sliders(Project& p) {
    for (const ServoInfo& servo : servos) {
        // Each servo's sliders sit in one of two arrays, chosen by its SliderArray entry.
        int* sliders = servo.sliders == SliderArray::sli_servo ? p.servo_sliders.data() : p.ir_servo_sliders.data();
        for (int i = 0; i < servo.positions; ++i) sliders[servo.first_position_slider + i] = middle_position;
        sliders[servo.speed_slider] = middle_speed;
    }
}

}  // namespace

Project startup_project(char decimal_separator) {
    Project p;
    fill_startup_sequence_images(p);
    centre_sliders(p);
    IniFile version_only;
    version_only.set("SOUNDMODUL", "VERSION", orbelle_version());
    static const std::string no_text;
    const ProjectReadSettings settings{[](int) -> const std::string& { return no_text; }, decimal_separator};
    ProjectReadResult read = read_project(version_only, "", p, settings);
    // Only a successful read replaces p.
    if (read.ok()) p = std::move(*read.project);
    // Driving sound 2 as files from before it existed get it: 5 and 200 %.
    p.set_field(97, "5");
    p.set_field(98, "200");
    for (const ServoSequenceInfo& sequence : servo_sequences) p.set_field(sequence.steps_cv, "10");
    return p;
}

Project startup_new_project(char decimal_separator) {
    Project p = startup_project(decimal_separator);
    new_project(p, decimal_separator);
    return p;
}

}  // namespace orbelle
