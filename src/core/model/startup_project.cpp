#include "core/model/startup_project.h"

#include <span>
#include <utility>

#include "core/model/new_project.h"
#include "core/sequences/startup_images.h"

namespace orbelle {
namespace {

// Fields a new project leaves alone, at values that match what an older
// project file without them reads as.
constexpr std::pair<int, const char*> start_fields[] = {
    {94, "0"},    {96, "1,50"}, {97, "5"},   {98, "200"},  // driving sound 2
    {203, "20"},  {214, "10"},  {218, "30"}, {219, "0"},   // warm start, anchor delay, smoke fan
    {324, "0"},   {325, "0"},   {346, "0"},  {347, "0"},   // direct servo percentages
    {401, "2"},   {402, "2"},                              // servo sequence steps
    {690, "100"}, {691, "0"},   {692, "10"},               // TWB-3 motor, pump run-on, monitoring
    {695, "0"},   {696, "0"},   {697, "0"},  {698, "100"}, // smoke, pump power
};

constexpr int rest_position_us = 1500;
constexpr int middle_speed = 10;

void centre_servos(Project& p) {
    for (const ServoInfo& servo : servos) {
        const std::span<int> sliders = servo.sliders == SliderArray::sli_servo
                                           ? std::span<int>(p.servo_sliders)
                                           : std::span<int>(p.ir_servo_sliders);
        for (int k = 0; k < servo.positions; ++k)
            sliders[static_cast<std::size_t>(servo.first_position_slider + k)] = rest_position_us;
        sliders[static_cast<std::size_t>(servo.speed_slider)] = middle_speed;
    }
}

}  // namespace

Project startup_project() {
    Project p;
    for (const auto& [field, text] : start_fields) p.set_field(field, text);
    centre_servos(p);
    fill_startup_sequence_images(p);
    return p;
}

Project startup_new_project() {
    Project p = startup_project();
    new_project(p);
    return p;
}

}  // namespace orbelle
