#pragma once
// The stage curve as the driving-sound page draws it: the elements (neutral line,
// gear thresholds, pitch points), where they sit, what the hover label says about
// them and how far each may be dragged. The window only paints this picture and
// turns mouse positions into steps and percentages.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/model/operating_mode.h"

namespace orbelle {

struct Project;

// Elements are named by the CV they edit: 44 neutral, 16..19 forward thresholds
// T1..T4, 20..23 reverse thresholds R1..R4, 24..33 forward pitch points (start,
// end of stage 1..5), 34..43 reverse pitch points. 0 is no element.
inline constexpr int stage_element_none = 0;
inline constexpr int stage_element_neutral = 44;

// The stage fields read as numbers.
struct StageCurveState {
    int neutral = 127;     // field 44, N
    int dead_band = 5;     // field 10, D
    int hysteresis = 5;    // field 11, H
    int forward_stages = 1;
    int reverse_stages = 1;
    std::array<int, 4> forward{255, 255, 255, 255};  // fields 16..19, T1..T4
    std::array<int, 4> reverse{0, 0, 0, 0};          // fields 20..23, R1..R4
    std::array<int, 20> pitches{};                   // fields 24..43
    ModeFlags mode;
    bool channel1_inverted = false;  // chk_cv142 entry 0
    std::string battery_volts;       // field 48 as typed

    // Value of element `cv` (a field 16..44); 0 for other numbers.
    int value(int cv) const;
    void set_value(int cv, int value);
};

StageCurveState stage_curve_state(const Project& project);

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Positions are in throttle steps (s) and pitch percent (p).
struct CurveLine {
    double s1, p1, s2, p2;
    Rgb colour;
};
struct CurveHandle {
    int element;
    double s, p;
    Rgb colour;
};
enum class TextAnchor { top_left, top_right };
struct CurveText {
    double s, p;
    std::string text;
    Rgb colour;
    TextAnchor anchor = TextAnchor::top_left;
};

// Everything the curve shows, in drawing order (later items lie on top).
struct StageCurvePicture {
    std::vector<CurveLine> lines;
    std::vector<CurveHandle> handles;
    std::vector<CurveText> texts;
};

// marker: the diagnose position (yellow line), when a diagnose window is open.
StageCurvePicture stage_curve_picture(const StageCurveState& state, const TextLookup& text,
                                      std::optional<int> marker = std::nullopt);

// The picture box's units (15 per pixel): plot left 500, step width
// round((width - 700) / 255), top 150, (height - 650) / 300 units per percent.
struct StageCurveGeometry {
    double width = 0;
    double height = 0;

    int step_width() const;
    double percent_height() const;
    double x(double step) const;
    double y(double percent) const;
    // The step and the percentage a point of the box stands for (rounded).
    int step_at(double x) const;
    int percent_at(double y) const;
};

// Handle size in units; the hit test also takes a margin around it.
inline constexpr double stage_handle_size = 100;

// The element whose handle lies under (x, y), the topmost first; 0 for none.
int stage_element_at(const StageCurvePicture& picture, const StageCurveGeometry& geometry, double x, double y,
                     double margin = 0);

// The value element `cv` takes when dragged to `wanted` (a step for thresholds and
// the neutral point, a percentage for pitch points): `wanted` itself within the
// element's bounds, else the nearest value inside them, so a drag past a bound
// stops at the last allowed step. nullopt when the element cannot move at all
// (no room between its neighbours, or the neutral point in analog or mixed mode).
std::optional<int> stage_drag_value(const StageCurveState& state, int cv, int wanted);

// The hover label for an element (empty for none).
std::string stage_hover_text(const StageCurveState& state, int cv, const TextLookup& text);

// A driving stage by number as the chosen language names it: "FG3" in German,
// "Stage 3" in English ("FG" is short for Fahrstufe).
std::string stage_name(int stage, const TextLookup& text);

}  // namespace orbelle
