/*
 * Draws and edits the driving-stage diagram. stage_curve_state copies a project's stage fields
 * into a StageCurveState. stage_curve_picture turns that state into lines, labels and drag handles
 * measured in throttle steps (0..255, across) and percent (up), and StageCurveGeometry maps those
 * units onto the picture box. stage_element_at matches a pointer position to a handle,
 * stage_drag_value limits where that element may move, set_value writes it back, and
 * stage_hover_text names the element under the pointer.
 */
#include "core/curves/stage_curve.h"

#include <algorithm>
#include <cmath>

#include "core/model/project.h"
#include "core/text/numbers.h"

namespace orbelle {

namespace {

constexpr int text_forward = 147;
constexpr int text_reverse = 148;
constexpr int text_neutral = 151;
constexpr int text_threshold = 152;
constexpr int text_start = 153;
constexpr int text_end = 154;
constexpr int text_stage_name = 1934;

constexpr Rgb black{0, 0, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb yellow{255, 255, 0};
constexpr Rgb green_label{0, 160, 0};

// Stages 1..5 give 0, 8, 16, 24, 32. Used as the green part of a colour, this tells the stages
// apart.
std::uint8_t shade(int k) { return static_cast<std::uint8_t>(8 * (k - 1)); }

int field_number(const Project& project, int cv) {
    return static_cast<int>(std::clamp<std::int64_t>(leading_number(project.field(cv)), -100000, 100000));
}

// Neutral point, dead band, threshold: the throttle position in the units the
// axis shows (pulse width, or volts in analog and mixed mode).
std::string pulse_text(const StageCurveState& s, int step) {
    // Step 0 gives 1.00 ms and step 255 gives 2.00 ms, reversed when channel 1 is inverted. The
    // two-decimal text gets a literal 0 appended, so 1.5 reads "1,500ms".
    const double ms = s.channel1_inverted ? 2.0 - step / 255.0 : 1.0 + step / 255.0;
    return format_number(ms, "0.00", ',') + "0ms";
}

bool volt_scale(const StageCurveState& s) { return s.mode.analog || s.mode.mix; }

// Stage k's bounds along the throttle: forward from N up, reverse from N down.
int forward_start(const StageCurveState& s, int k) { return k == 1 ? s.neutral : s.forward[k - 2]; }
// With 3 forward stages and forward = {100, 150, ...}, stage 1 runs neutral..100, stage 2 runs
// 100..150 and stage 3 runs 150..255. Reverse stages run from neutral down, and the last one ends
// at 0.
int forward_end(const StageCurveState& s, int k) { return k == s.forward_stages ? 255 : s.forward[k - 1]; }
int reverse_start(const StageCurveState& s, int k) { return k == 1 ? s.neutral : s.reverse[k - 2]; }
int reverse_end(const StageCurveState& s, int k) { return k == s.reverse_stages ? 0 : s.reverse[k - 1]; }

// Returns nullopt when the range is empty.
std::optional<int> clamp_into(int wanted, int lowest, int highest) {
    if (lowest > highest) return std::nullopt;
    return std::clamp(wanted, lowest, highest);
}

}  // namespace

// Uses the same CV numbering as stage_curve_state. Any other CV reads 0, and set_value ignores it.
int StageCurveState::value(int cv) const {
    if (cv == 44) return neutral;
    if (cv == 10) return dead_band;
    if (cv == 11) return hysteresis;
    if (cv >= 16 && cv <= 19) return forward[cv - 16];
    if (cv >= 20 && cv <= 23) return reverse[cv - 20];
    if (cv >= 24 && cv <= 43) return pitches[cv - 24];
    return 0;
}

void StageCurveState::set_value(int cv, int v) {
    if (cv == 44) neutral = v;
    else if (cv == 10) dead_band = v;
    else if (cv == 11) hysteresis = v;
    else if (cv >= 16 && cv <= 19) forward[cv - 16] = v;
    else if (cv >= 20 && cv <= 23) reverse[cv - 20] = v;
    else if (cv >= 24 && cv <= 43) pitches[cv - 24] = v;
}

// Unlike stage_table_input, the stage counts here are clamped to 1..5. The battery voltage stays
// text because it is only printed or parsed later.
StageCurveState stage_curve_state(const Project& project) {
    StageCurveState s;
    s.neutral = field_number(project, 44);
    s.dead_band = field_number(project, 10);
    s.hysteresis = field_number(project, 11);
    s.forward_stages = std::clamp(project.list(ListControl::fg_vw) + 1, 1, 5);
    s.reverse_stages = std::clamp(project.list(ListControl::fg_rw) + 1, 1, 5);
    for (int i = 0; i < 4; ++i) {
        s.forward[i] = field_number(project, 16 + i);
        s.reverse[i] = field_number(project, 20 + i);
    }
    for (int i = 0; i < 20; ++i) s.pitches[i] = field_number(project, 24 + i);
    s.mode = project.mode();
    s.channel1_inverted = project.flag(Flag::inverted_1);
    s.battery_volts = project.field(48);
    return s;
}

StageCurvePicture stage_curve_picture(const StageCurveState& s, const TextLookup& text, std::optional<int> marker) {
    StageCurvePicture pic;
    // Coordinates are (step, percent). StageCurveGeometry converts them when drawing.
    auto line = [&pic](double s1, double p1, double s2, double p2, Rgb c) { pic.lines.push_back({s1, p1, s2, p2, c}); };
    auto label = [&pic](double at, double p, std::string t, Rgb c, TextAnchor a = TextAnchor::top_left) {
        pic.texts.push_back({at, p, std::move(t), c, a});
    };

    // Axis: the 100-percent line, ticks and percentages.
    line(-3, 100, 258, 100, black);
    for (int p : {60, 200, 300}) line(-3, p, 3, p, black);
    for (int p : {60, 100, 200, 300}) label(-4, p + 10, std::to_string(p) + "%", black, TextAnchor::top_right);

    // Neutral line; draggable only where the neutral point is a pulse width.
    const bool neutral_fixed = s.mode.analog || s.mode.mix || s.mode.dmv;
    // In analog, mix and dmv mode the neutral line gets a slightly different green and no handle,
    // so it cannot be picked.
    line(s.neutral, 310, s.neutral, 40, neutral_fixed ? Rgb{0, 247, 0} : Rgb{0, 255, 0});
    if (!neutral_fixed) pic.handles.push_back({stage_element_neutral, double(s.neutral), 40, Rgb{0, 239, 0}});
    label(s.neutral - 1, 33, "0", green_label);

    // Forward thresholds and stage names.
    for (int k = 1; k < s.forward_stages; ++k) {
        line(s.forward[k - 1], 310, s.forward[k - 1], 40, Rgb{247, shade(k), 0});
        // Element 15 + k is the boundary CV, 16..19, after forward stage k. Only the boundaries
        // between used stages get handles. The reverse boundaries below use 19 + k, which gives
        // 20..23.
        pic.handles.push_back({15 + k, double(s.forward[k - 1]), 40, Rgb{247, shade(k), 8}});
    }
    for (int k = 1; k <= s.forward_stages; ++k) {
        const int lower = forward_start(s, k);
        const int upper = forward_end(s, k);
        // Each stage name is centred between its bounds and shifted 6 steps left.
        label(lower + (upper - lower) / 2.0 - 6, 315, stage_name(k, text), black);
    }
    line(255, 310, 255, 40, red);

    // Reverse thresholds and stage names.
    for (int k = 1; k < s.reverse_stages; ++k) {
        line(s.reverse[k - 1], 310, s.reverse[k - 1], 40, Rgb{239, shade(k), 0});
        pic.handles.push_back({19 + k, double(s.reverse[k - 1]), 40, Rgb{239, shade(k), 8}});
    }
    for (int k = 1; k <= s.reverse_stages; ++k) {
        const int upper = reverse_start(s, k);
        const int lower = reverse_end(s, k);
        const double at = lower + (upper - lower) / 2.0 - 6;
        // A lone reverse stage whose name would start at or left of step 0 gets no label: neutral
        // 10 gives 0 + 5 - 6 = -1.
        if (s.reverse_stages == 1 && at <= 0) continue;
        label(at, 315, stage_name(k, text), black);
    }
    line(0, 310, 0, 40, red);

    // Pitch segments, reverse first so that the forward ones lie on top.
    for (int k = 1; k <= s.reverse_stages; ++k) {
        // Reverse pitches use CVs 34..43, two per stage. Stage 2 starts at CV 36 (pitches[12]) and
        // ends at CV 37 (pitches[13]).
        const int start_cv = 34 + 2 * (k - 1);
        const double a = reverse_start(s, k), b = reverse_end(s, k);
        line(a, s.pitches[start_cv - 24], b, s.pitches[start_cv - 23], Rgb{0, shade(k), 247});
        pic.handles.push_back({start_cv, a, double(s.pitches[start_cv - 24]), Rgb{8, shade(k), 247}});
        pic.handles.push_back({start_cv + 1, b, double(s.pitches[start_cv - 23]), Rgb{16, shade(k), 247}});
    }
    // Forward pitch handles are pushed last. stage_element_at searches from the back, so they win
    // over every other handle where handles overlap.
    for (int k = 1; k <= s.forward_stages; ++k) {
        const int start_cv = 24 + 2 * (k - 1);
        const double a = forward_start(s, k), b = forward_end(s, k);
        line(a, s.pitches[start_cv - 24], b, s.pitches[start_cv - 23], Rgb{0, shade(k), 255});
        pic.handles.push_back({start_cv, a, double(s.pitches[start_cv - 24]), Rgb{8, shade(k), 255}});
        pic.handles.push_back({start_cv + 1, b, double(s.pitches[start_cv - 23]), Rgb{16, shade(k), 255}});
    }

    // The optional marker is a yellow vertical line at the given step.
    if (marker) line(*marker, 310, *marker, 40, yellow);
    // A short tick at the middle step, 127, across the 100-percent line.
    line(127, 90, 127, 110, black);

    // Throttle axis labels.
    if (volt_scale(s)) {
        // The battery voltage text is printed as it stands, giving -u V, 0 V and +u V.
        const std::string u = s.battery_volts;
        label(-12, -2, "-" + u + "V", black);
        label(123, -2, "0V", black);
        label(240, -2, "+" + u + "V", black);
    } else if (!s.mode.dmv) {
        label(-12, -2, s.channel1_inverted ? "2,0ms" : "1,0ms", black);
        label(117, -2, "1,5ms", black);
        label(240, -2, s.channel1_inverted ? "1,0ms" : "2,0ms", black);
    }

    // Directions with their arrows.
    label(50, 10, text(text_reverse), black);
    label(175, 10, text(text_forward), black);
    line(110, -18, 15, -18, black);
    line(15, -18, 20, -8, black);
    line(15, -18, 20, -28, black);
    line(143, -18, 235, -18, black);
    line(230, -8, 235, -18, black);
    line(230, -28, 235, -18, black);
    return pic;
}

// The step width is rounded to a whole number of units. With width 4525 it is 15, so step 255 sits
// at 500 + 3825 = 4325. With height 3650 a percent is 10 units high, so 300 % sits at 150 and 0 %
// at 3150.
int StageCurveGeometry::step_width() const { return static_cast<int>(round_half_even((width - 700) / 255)); }
double StageCurveGeometry::percent_height() const { return (height - 650) / 300; }
double StageCurveGeometry::x(double step) const { return 500 + step * step_width(); }
double StageCurveGeometry::y(double percent) const { return 150 + (300 - percent) * percent_height(); }

int StageCurveGeometry::step_at(double at) const {
    const int w = step_width();
    // A box too narrow for one unit per step maps every position to step 0. percent_at treats a
    // low box the same way.
    return w <= 0 ? 0 : static_cast<int>(round_half_even((at - 500) / w));
}

int StageCurveGeometry::percent_at(double at) const {
    const double v = percent_height();
    return v <= 0 ? 0 : static_cast<int>(round_half_even(300 - (at - 150) / v));
}

int stage_element_at(const StageCurvePicture& picture, const StageCurveGeometry& g, double x, double y,
                     double margin) {
    // A handle is a square of stage_handle_size around its point, widened by the margin on every
    // side.
    const double half = stage_handle_size / 2 + margin;
    for (auto it = picture.handles.rbegin(); it != picture.handles.rend(); ++it)
        if (std::abs(x - g.x(it->s)) <= half && std::abs(y - g.y(it->p)) <= half) return it->element;
    return stage_element_none;
}

std::optional<int> stage_drag_value(const StageCurveState& s, int cv, int wanted) {
    // Each bound passed to between is exclusive. Thresholds keep the hysteresis clear of their
    // neighbours and the dead band plus hysteresis clear of neutral. With n 127, d 5, h 3 and
    // forward[1] 200, CV 16 may take 137..195, so wanting 250 gives 195.
    const int d = s.dead_band, h = s.hysteresis, n = s.neutral;
    const auto& t = s.forward;
    const auto& r = s.reverse;
    // Every bound is exclusive: lower < value < upper.
    auto between = [wanted](int lower, int upper) { return clamp_into(wanted, lower + 1, upper - 1); };
    switch (cv) {
        case 44: {
            // In analog and mix mode the neutral point cannot move. Without a second reverse or
            // forward stage its only limits are 1 and 254.
            if (s.mode.analog || s.mode.mix) return std::nullopt;
            const int lower = s.reverse_stages >= 2 ? r[0] + d + h + 1 : 0;
            const int upper = s.forward_stages >= 2 ? t[0] - d - h - 1 : 255;
            return between(lower, upper);
        }
        case 16: return between(n + d + h + 1, t[1] - h - 1);
        case 17: return between(t[0] + h + 1, t[2] - h - 1);
        case 18: return between(t[1] + h + 1, t[3] - h - 1);
        // The last forward boundary stays at most 253 - h. At the other end, CV 23 stays at least
        // h + 2.
        case 19: return between(t[2] + h + 1, 254 - h);
        case 20: return between(r[1] + h + 1, n - d - h - 1);
        case 21: return between(r[2] + h + 1, r[0] - h - 1);
        case 22: return between(r[3] + h + 1, r[1] - h - 1);
        case 23: return between(h + 1, r[2] - h - 1);
        default: break;
    }
    // Pitches are inclusive, from 60 to 300 percent.
    if (cv >= 24 && cv <= 43) return clamp_into(wanted, 60, 300);
    return std::nullopt;
}

std::string stage_hover_text(const StageCurveState& s, int cv, const TextLookup& text) {
    if (cv == stage_element_neutral) {
        const int step = s.neutral;
        // The neutral text maps steps 0..255 onto -12..+12 V. Threshold texts use the battery
        // voltage instead.
        if (volt_scale(s)) return text(text_neutral) + " " + format_number(step * 24.0 / 255 - 12, "0.0", ',') + "V";
        return text(text_neutral) + " " + pulse_text(s, step);
    }
    if (cv >= 16 && cv <= 23) {
        const bool forward = cv <= 19;
        // CV 16 and CV 20 both give k = 1, labelled "stage 1 <-> stage 2".
        const int k = forward ? cv - 15 : cv - 19;
        const int step = s.value(cv);
        std::string label = text(text_threshold) + " " + stage_name(k, text) + " <-> " + stage_name(k + 1, text) + " " +
                            text(forward ? text_forward : text_reverse) + ": ";
        if (volt_scale(s)) {
            const double u = decimal_value(s.battery_volts);
            // With u = 12, step 191 gives 2·12·191/255 - 12 ≈ 5.98, printed with one decimal.
            return label + format_number(2 * u * step / 255 - u, "0.0", ',') + "V";
        }
        return label + pulse_text(s, step);
    }
    if (cv >= 24 && cv <= 43) {
        const bool forward = cv <= 33;
        // CV 27 is forward index 3, so stage 2. An odd index is the stage's end pitch.
        const int index = forward ? cv - 24 : cv - 34;
        const int k = index / 2 + 1;
        return stage_name(k, text) + " " + text(forward ? text_forward : text_reverse) + " - " +
               text(index % 2 == 0 ? text_start : text_end) + std::to_string(s.pitches[cv - 24]) + "%";
    }
    return {};
}

std::string stage_name(int stage, const TextLookup& text) {
    std::string pattern = text(text_stage_name);
    // An empty text falls back to "FG%1". A pattern without %1 gets the number appended, and only
    // the first %1 is replaced.
    if (pattern.empty()) pattern = "FG%1";
    const std::size_t at = pattern.find("%1");
    if (at == std::string::npos) return pattern + std::to_string(stage);
    return pattern.replace(at, 2, std::to_string(stage));
}

}  // namespace orbelle
