// Outputs 1..22, the six servos and the two servo sequences.
#include <string>

#include "core/image/build_steps.h"
#include "core/sequences/servo_sequence.h"
#include "core/text/numbers.h"

namespace orbelle::image_detail {

namespace {

// Reads from servo_sliders for SliderArray::sli_servo, and from ir_servo_sliders for any other
// array.
int slider(const Project& p, SliderArray array, int index) {
    return array == SliderArray::sli_servo ? p.servo_sliders[static_cast<std::size_t>(index)]
                                           : p.ir_servo_sliders[static_cast<std::size_t>(index)];
}

// Multiplies by servo_units_per_microsecond and rounds halves to even.
std::int64_t module_units(double microseconds) { return round_half_even(microseconds * servo_units_per_microsecond); }

// Checks the range here so that the error names the output and the option, rather than leaving it
// to put_byte's own check.
void put_output_option(ImageBuild& b, int output, int option) {
    const int cv = output_option_cv(output, option);
    const std::int64_t value = whole_field(b.project, cv);
    if (value < 0 || value > 255)
        b.out.fail(cv, "Output " + std::to_string(output) + ", option " + std::to_string(option) + ": " +
                           std::to_string(value) + " lies outside 0 - 255.");
    b.out.put_byte(cv, value);
}

void write_servo(ImageBuild& b, const ServoInfo& servo) {
    const Project& p = b.project;
    for (int i = 0; i < servo.positions; ++i) {
        const int us = slider(p, servo.sliders, servo.first_position_slider + i);
        // Position i is a 16-bit word at position_cv + 2 * i. It holds module units when
        // servo.module_units is set, and otherwise the raw microseconds.
        b.out.put_word(servo.position_cv + 2 * i, servo.module_units ? module_units(us) : us);
    }
    b.out.put_byte(servo.speed_cv, servo_speed_code(slider(p, servo.sliders, servo.speed_slider)));
    // Only servos with a direct list also write the list position and a signed percentage in
    // -128..127.
    if (servo.direct_list) {
        const ListControl list = *servo.direct_list;
        b.out.put_byte(list_info(list).cv, p.list(list));
        b.out.put_signed(servo.direct_percent_cv, whole_field(p, servo.direct_percent_cv));
    }
}

}  // namespace

// For outputs 1..output_count, function and brightness are stored as given, while both options are
// range-checked.
void write_outputs(ImageBuild& b) {
    for (int n = 1; n <= output_count; ++n) {
        const Output& output = b.project.output(n);
        b.out.put_byte(output_function_cv(n), output.function);
        b.out.put_byte(output_brightness_cv(n), output.brightness);
        put_output_option(b, n, 1);
        put_output_option(b, n, 2);
    }
}

void write_servos(ImageBuild& b) {
    for (const ServoInfo& servo : servos) write_servo(b, servo);
}

void write_servo_sequences(ImageBuild& b) {
    for (std::size_t q = 0; q < servo_sequences.size(); ++q) {
        const ServoSequenceInfo& info = servo_sequences[q];
        const ServoSequence& sequence = b.project.servo_sequences[q];
        for (int s = 0; s < servo_sequence_steps; ++s) {
            const std::size_t step = static_cast<std::size_t>(s);
            // Step s uses the word at position_cv + 2 * s and the time byte at time_cv + s.
            b.out.put_word(info.position_cv + 2 * s, servo_position_code(sequence.positions[step]));
            const std::int64_t time = servo_time_code(sequence.times[step]);
            // The check comes before the write, so the message can quote the time text as it was
            // entered.
            if (time > max_servo_time_code)
                b.out.fail(info.time_cv + s, std::string(info.name) + ", step " + std::to_string(s + 1) + ": the time " +
                                                 sequence.times[step] + " is above 25,5 s.");
            b.out.put_byte(info.time_cv + s, time);
        }
    }
    // The step counts of both sequences are written after all of their steps.
    for (const ServoSequenceInfo& info : servo_sequences) put_field(b, info.steps_cv);
}

}  // namespace orbelle::image_detail
