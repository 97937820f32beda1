// Random sounds CV100..CV123 and the light switch CV726..CV749.
#include <string>

#include "core/image/build_steps.h"

namespace orbelle::image_detail {

namespace {

constexpr std::int64_t longest_pause_seconds = 999;

// Up to 60 s in seconds, above that in 5-second units counted on from 60.
void put_pause(ImageBuild& b, int k, int cv) {
    const std::int64_t s = whole_field(b.project, cv);
    if (s > longest_pause_seconds)
        b.out.fail(cv, "Random sound " + std::to_string(k) + ": the pause of " + std::to_string(s) +
                           " s is above 999 s.");
    if (s <= 60)
        b.out.put_byte(cv, s);
    else
        b.out.put_rounded(cv, 60 + static_cast<double>(s - 60) / 5);
}

}  // namespace

void write_random_sounds(ImageBuild& b) {
    for (int k = 1; k <= random_sound_count; ++k) {
        int conditions = 0;
        for (std::size_t c = 0; c < random_condition_columns.size(); ++c)
            if (b.project.random_condition(k, static_cast<int>(c))) conditions += random_condition_columns[c].value;
        b.out.put_byte(99 + k, conditions);
        put_pause(b, k, random_pause_min_cv(k));
        put_pause(b, k, random_pause_max_cv(k));
    }
}

void write_light_switch(ImageBuild& b) {
    const Project& p = b.project;
    // List "6" .. "0" gives the highest position, list "0" .. "-4" the lowest.
    b.out.put_byte(726, 6 - p.list(ListControl::lichtschalter_up));
    b.out.put_signed(727, -p.list(ListControl::lichtschalter_down));
    for (int r = 0; r < light_switch_row_count; ++r)
        b.out.put_word(728 + 2 * r, p.light_switch_rows[static_cast<std::size_t>(r)]);
}

}  // namespace orbelle::image_detail
