/*
 * Builds one project with every part filled and times two things on it: building the configuration
 * image, and copying the whole project and comparing the copy with it. Both benchmarks get their
 * project from full_project, each making its own copy before timing starts. The image benchmark
 * first builds one image outside the timed loop and stops with the builder's own error message if
 * that build fails, so a project the builder rejects is never timed as a quick failure.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/image/configuration_image.h"

namespace {

// A project with every slot, function, output, servo and sequence step set.
orbelle::Project full_project() {
    using namespace orbelle;
    Project p;
    p.operating_mode = OperatingMode::digital;
    p.flags.fill(true);
    p.options.fill(1);
    // Every field below field_cv_limit gets "20" first; the fields set after this loop overwrite
    // some of those values, so they must come after it.
    for (int n = 0; n < field_cv_limit; ++n) p.set_field(n, "20");
    p.set_field(48, "12,0");
    p.set_field(96, "1,50");
    p.set_field(98, "150");
    p.set_field(212, "05,0");
    p.set_field(213, "05,5");
    // k % 139 keeps each function value in 0 to 138, and every second slot gets true.
    for (int k = 0; k < function_slot_count; ++k) p.functions[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(k % 139), k % 2 == 0};
    for (int n = 1; n <= output_count; ++n) {
        p.output(n).function = n;
        p.output(n).brightness = 50;
        p.output(n).name = "Ausgang " + std::to_string(n);
    }
    p.servo_sliders.fill(1500);
    p.ir_servo_sliders.fill(1500);
    // These speed sliders overwrite values from the fill above, so the fill must come first:
    // sliders 10, 11, 22 and 23 end at 18, all others at 1500.
    for (int speed_slider : {10, 11, 22, 23}) p.servo_sliders[static_cast<std::size_t>(speed_slider)] = 18;
    for (int speed_slider : {6, 7}) p.ir_servo_sliders[static_cast<std::size_t>(speed_slider)] = 18;
    for (auto& sequence : p.servo_sequences) {
        sequence.positions.fill("1,500 ms");
        sequence.times.fill("0,1 s");
    }
    p.light_switch_rows = {502, 470, 462, 454, 450, 449, 448, 0, 5120, 512, 7680};
    for (int k = 1; k <= sound_slot_count; ++k) {
        SoundSlot& slot = p.sound(k);
        slot.file = "C:\\Sounds\\sound" + std::to_string(k) + ".wav";
        slot.mode = k % 4;
        slot.outputs = static_cast<std::uint16_t>(k * 97);
    }
    p.set_list(ListControl::varnik_typ, 6);
    p.set_list(ListControl::varnik2_typ, 8);
    return p;
}

void BM_build_configuration_image(benchmark::State& state) {
    const orbelle::Project project = full_project();
    const orbelle::ImageBuildResult check = orbelle::build_configuration_image(project);
    if (!check.ok()) {
        state.SkipWithError(check.error().message.c_str());
        return;
    }
    // Passing the whole result to DoNotOptimize keeps the compiler from dropping the build whose
    // result nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(orbelle::build_configuration_image(project));
}
BENCHMARK(BM_build_configuration_image);

void BM_copy_and_compare_project(benchmark::State& state) {
    const orbelle::Project project = full_project();
    for (auto _ : state) {
        orbelle::Project copy = project;
        // Copying and comparing happen together in each iteration, so the time is the sum of both.
        benchmark::DoNotOptimize(copy == project);
    }
}
BENCHMARK(BM_copy_and_compare_project);

}  // namespace
