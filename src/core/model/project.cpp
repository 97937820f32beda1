/*
 * Maps the numbered accessors of Project to array slots and throws std::out_of_range for any
 * number outside its range, so a bad number never indexes an array. Field 1047 maps to slot 47, so
 * both views read and write the same text.
 */
#include "core/model/project.h"

#include <stdexcept>
#include <utility>

namespace orbelle {
namespace {

std::size_t field_index(int cv) {
    if (cv == speed_change_mirror_field) return 47;
    if (cv < 0 || cv >= field_cv_limit) throw std::out_of_range("no parameter field " + std::to_string(cv));
    return static_cast<std::size_t>(cv);
}

// Turns a number into an array offset relative to `first`: sound slot 1 becomes offset 0, while a
// column, counted from 0, stays as it is. The error message names the kind of item.
std::size_t checked(int number, int first, int last, const char* what) {
    if (number < first || number > last)
        throw std::out_of_range(std::string(what) + " " + std::to_string(number) + " does not exist");
    return static_cast<std::size_t>(number - first);
}

}  // namespace

const std::string& Project::field(int cv) const { return fields[field_index(cv)]; }
void Project::set_field(int cv, std::string text) { fields[field_index(cv)] = std::move(text); }

const SoundSlot& Project::sound(int k) const { return sound_slots[checked(k, 1, sound_slot_count, "sound slot")]; }
SoundSlot& Project::sound(int k) { return sound_slots[checked(k, 1, sound_slot_count, "sound slot")]; }
const Output& Project::output(int n) const { return outputs[checked(n, 1, output_count, "output")]; }
Output& Project::output(int n) { return outputs[checked(n, 1, output_count, "output")]; }

bool Project::random_condition(int k, int column) const {
    return random_conditions[checked(k, 1, random_sound_count, "random sound")][checked(column, 0, 3, "column")];
}
void Project::set_random_condition(int k, int column, bool on) {
    random_conditions[checked(k, 1, random_sound_count, "random sound")][checked(column, 0, 3, "column")] = on;
}

}  // namespace orbelle
