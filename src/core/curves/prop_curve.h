#pragma once
// The proportional-channel diagram: the five stick zones A, B, N, C, D of one
// channel between its four thresholds (percent of half the stick travel from
// neutral), where they are drawn and how far each threshold may be dragged.
#include <array>
#include <optional>

namespace orbelle {

struct Project;

// t0 = A/B and t1 = B/N above neutral, t2 = N/C and t3 = C/D below it.
struct PropThresholds {
    std::array<int, 4> t{};
};

// Channel 2..10; the first of its four CVs is prop_threshold_cv(channel).
PropThresholds prop_thresholds(const Project& project, int channel);

// The picture box's units (15 per pixel): left 300, right width - 400, top 300,
// bottom height - 300, (height - 600) / 200 units per percent.
struct PropCurveGeometry {
    double width = 0;
    double height = 0;

    double left() const { return 300; }
    double right() const { return width - 400; }
    double top() const { return 300; }
    double bottom() const { return height - 300; }
    double scale() const { return (height - 600) / 200; }
    // Height of threshold i (0..3) with value `value`.
    int y(int threshold, int value) const;
    // The value threshold i takes at height y (rounded).
    int value_at(int threshold, double y) const;
    // Handle box of threshold i: (right + 100, y - 50) .. (right + 190, y + 50).
    bool on_handle(int threshold, int value, double x, double y, double margin = 0) const;
};

// Threshold (0..3) whose handle lies under (x, y), the last drawn first; nullopt for none.
std::optional<int> prop_threshold_at(const PropThresholds& t, const PropCurveGeometry& g, double x, double y,
                                     double margin = 0);

// The value threshold i takes when dragged to `wanted`: `wanted` within its bounds
// (t0: t1 < v <= 100; t1: 4 < v < t0; t2: 4 < v < t3; t3: t2 < v <= 100), else the
// nearest value inside them; nullopt when there is no room at all.
std::optional<int> prop_drag_value(const PropThresholds& t, int threshold, int wanted);

}  // namespace orbelle
