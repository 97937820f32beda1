/*
 * Reads a proportional channel's four thresholds and maps them to and from the picture box.
 * Thresholds 0 and 1 are measured down from the top, and 2 and 3 up towards the bottom. Pointer
 * handling uses prop_threshold_at to pick a handle and prop_drag_value to limit the new value.
 */
#include "core/curves/prop_curve.h"

#include <algorithm>
#include <cmath>

#include "core/model/function_slots.h"
#include "core/model/project.h"
#include "core/text/numbers.h"

namespace orbelle {

PropThresholds prop_thresholds(const Project& project, int channel) {
    PropThresholds t;
    // A channel outside 2..10 reads the CVs of channel 2 or 10. Each value is cut to -1000..1000.
    const int first = prop_threshold_cv(std::clamp(channel, 2, 10));
    for (int i = 0; i < 4; ++i)
        t.t[static_cast<std::size_t>(i)] =
            static_cast<int>(std::clamp<std::int64_t>(leading_number(project.field(first + i)), -1000, 1000));
    return t;
}

int PropCurveGeometry::y(int threshold, int value) const {
    // With height 2600 the scale is 10. Threshold 0 at 80 lies at 300 + 10·20 = 500. Threshold 2
    // at 80 lies at 300 + 10·180 = 2100, so value 100 lands on the top or the bottom edge.
    const double at = threshold <= 1 ? top() + scale() * (100 - value) : top() + scale() * (100 + value);
    return static_cast<int>(round_half_even(at));
}

int PropCurveGeometry::value_at(int threshold, double at) const {
    const double v = scale();
    // A box no taller than 600 units has no scale, so every height reads as 0.
    if (v <= 0) return 0;
    const double value = threshold <= 1 ? 100 - (at - top()) / v : (at - top()) / v - 100;
    return static_cast<int>(round_half_even(value));
}

bool PropCurveGeometry::on_handle(int threshold, int value, double x, double at, double margin) const {
    const int centre = y(threshold, value);
    return x >= right() + 100 - margin && x <= right() + 190 + margin && at >= centre - 50 - margin &&
           at <= centre + 50 + margin;
}

std::optional<int> prop_threshold_at(const PropThresholds& t, const PropCurveGeometry& g, double x, double y,
                                     double margin) {
    // Searched from 3 down to 0, so where handles overlap the higher index wins.
    for (int i = 3; i >= 0; --i)
        if (g.on_handle(i, t.t[static_cast<std::size_t>(i)], x, y, margin)) return i;
    return std::nullopt;
}

std::optional<int> prop_drag_value(const PropThresholds& thresholds, int threshold, int wanted) {
    const auto& t = thresholds.t;
    int lowest = 0, highest = 0;
    switch (threshold) {
        case 0: lowest = t[1] + 1; highest = 100; break;
        case 1: lowest = 5; highest = t[0] - 1; break;
        case 2: lowest = 5; highest = t[3] - 1; break;
        case 3: lowest = t[2] + 1; highest = 100; break;
        default: return std::nullopt;
    }
    // If t1 is already 100, threshold 0 would need 101..100, so it cannot move.
    if (lowest > highest) return std::nullopt;
    return std::clamp(wanted, lowest, highest);
}

}  // namespace orbelle
