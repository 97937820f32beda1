// The stage curve and the prop-channel diagram as the curve editors use them:
// where elements sit, what hovering them says, and how far a drag may take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../delivered_texts.h"
#include "core/curves/prop_curve.h"
#include "core/curves/stage_curve.h"
#include "core/lang/text_lookup.h"
#include "core/model/project.h"

namespace orbelle {
namespace {

// Both lookups use the delivered text tables, so labels are checked as the program shows them in
// German or English.
const TextTable& german() { return delivered::german(); }

const TextTable& english() { return delivered::english(); }

// N 128, D 5, H 3; four stages forward (T 160, 190, 230) and three reverse (R 90, 50).
StageCurveState four_forward_three_reverse() {
    StageCurveState s;
    s.neutral = 128;
    s.dead_band = 5;
    s.hysteresis = 3;
    s.forward_stages = 4;
    s.reverse_stages = 3;
    s.forward = {160, 190, 230, 255};
    s.reverse = {90, 50, 0, 0};
    // Pitch points get 100, 110, … 290 percent, so index 19 holds 290.
    for (int i = 0; i < 20; ++i) s.pitches[static_cast<std::size_t>(i)] = 100 + 10 * i;
    // Digital mode: the neutral point can be dragged and the axis is labelled in milliseconds.
    s.mode = mode_flags(OperatingMode::digital);
    return s;
}

struct DragCase {
    // The field number, as the cases use it: 16–19 are thresholds T1–T4, 20–23 are R1–R4, 24–43
    // are the pitch points and 44 is the neutral point.
    int element;
    int wanted;
    int expected;  // -1: the element cannot move
};

class StageDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(StageDrag, StaysInsideItsBoundsAndStopsAtTheLastAllowedStep) {
    const DragCase c = GetParam();
    // Gives no value when the element cannot move; otherwise the wanted value kept inside the
    // element's bounds.
    const auto value = stage_drag_value(four_forward_three_reverse(), c.element, c.wanted);
    if (c.expected < 0) {
        EXPECT_FALSE(value.has_value());
    } else {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.expected);
    }
}

// Bounds are exclusive, so a wish on or past a bound lands one step inside it. For example, T1
// asked for 137 gets 138 and asked for 250 gets 185, while 150 passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Bounds, StageDrag,
    ::testing::Values(
        // T1: N + D + H + 1 = 137 < P < T2 - H - 1 = 186
        DragCase{16, 150, 150}, DragCase{16, 137, 138}, DragCase{16, 186, 185}, DragCase{16, 250, 185},
        // T2 beyond T3 - H stops at T3 - H - 2 = 225; below T1 + H + 1 = 164 at 165
        DragCase{17, 224, 224}, DragCase{17, 226, 225}, DragCase{17, 255, 225}, DragCase{17, 100, 165},
        // T3: T2 + H + 1 = 194 < P < T4 - H - 1 = 251
        DragCase{18, 251, 250},
        // T4 (unused here, field 255): T3 + H + 1 = 234 < P < 254 - H = 251
        DragCase{19, 255, 250}, DragCase{19, 234, 235},
        // R1: R2 + H + 1 = 54 < P < N - D - H - 1 = 119
        DragCase{20, 119, 118}, DragCase{20, 10, 55},
        // R2: R3 + H + 1 = 4 < P < R1 - H - 1 = 86
        DragCase{21, 0, 5}, DragCase{21, 90, 85},
        // R4 with R3 = 0: H + 1 = 4 < P < R3 - H - 1 = -4 leaves no room
        DragCase{23, 2, -1},
        // Neutral: R1 + D + H + 1 = 99 < P < T1 - D - H - 1 = 151
        DragCase{44, 120, 120}, DragCase{44, 200, 150}, DragCase{44, 50, 100},
        // Pitch points: 60 .. 300 percent inclusive
        DragCase{24, 59, 60}, DragCase{24, 60, 60}, DragCase{43, 300, 300}, DragCase{43, 400, 300},
        // Not an element
        DragCase{12, 100, -1}));

TEST(StageDrag, NeutralFollowsTheStageCountsAndStaysPutInAnalogAndMixedMode) {
    StageCurveState s = four_forward_three_reverse();
    s.forward_stages = 1;
    s.reverse_stages = 1;
    // With one stage each way, the neutral point's range widens to 1..254: asking for 300 gives
    // 254 and asking for -5 gives 1.
    EXPECT_EQ(stage_drag_value(s, 44, 300), 254);
    EXPECT_EQ(stage_drag_value(s, 44, -5), 1);
    s.mode = mode_flags(OperatingMode::analog);
    // In analog and mix mode the neutral point cannot be dragged at all, whatever is asked for.
    EXPECT_FALSE(stage_drag_value(s, 44, 120).has_value());
    s.mode = mode_flags(OperatingMode::mix);
    EXPECT_FALSE(stage_drag_value(s, 44, 120).has_value());
}

struct HoverCase {
    OperatingMode mode;
    bool inverted;
    int element;
    int value;
    const char* expected;
};

class StageHover : public ::testing::TestWithParam<HoverCase> {};

TEST_P(StageHover, LabelNamesTheElementAndItsPosition) {
    const HoverCase c = GetParam();
    StageCurveState s = four_forward_three_reverse();
    s.mode = mode_flags(c.mode);
    s.channel1_inverted = c.inverted;
    // The battery voltage is a text with a German decimal comma, and the volt labels repeat it.
    s.battery_volts = "7,2";
    s.set_value(c.element, c.value);
    EXPECT_EQ(stage_hover_text(s, c.element, text_lookup(german())), c.expected);
}

// Digital mode labels in milliseconds: neutral 128 is 1,500ms, and 0 is 2,000ms when channel 1 is
// inverted. Analog and mix label in volts from the battery text: T4 at 255 is 7,2V and R1 at 0 is
// -7,2V, though the analog neutral at 255 reads 12,0V. Pitch points show percent, and element 0
// gives an empty label.
INSTANTIATE_TEST_SUITE_P(
    Labels, StageHover,
    ::testing::Values(
        HoverCase{OperatingMode::digital, false, 44, 128, "Nullpunkt: 1,500ms"},
        HoverCase{OperatingMode::digital, true, 44, 0, "Nullpunkt: 2,000ms"},
        HoverCase{OperatingMode::analog, false, 44, 255, "Nullpunkt: 12,0V"},
        HoverCase{OperatingMode::digital, false, 17, 255, "Gangwechsel FG2 <-> FG3 vorwärts: 2,000ms"},
        HoverCase{OperatingMode::mix, false, 20, 0, "Gangwechsel FG1 <-> FG2 rückwärts: -7,2V"},
        HoverCase{OperatingMode::analog, false, 19, 255, "Gangwechsel FG4 <-> FG5 vorwärts: 7,2V"},
        HoverCase{OperatingMode::digital, false, 25, 180, "FG1 vorwärts - Ende: 180%"},
        HoverCase{OperatingMode::digital, false, 38, 90, "FG3 rückwärts - Anfang: 90%"},
        HoverCase{OperatingMode::digital, false, 0, 0, ""}));

// English names the stages written out; "FG" (Fahrstufe) is German only.
TEST(StageNames, EnglishWritesTheStageOut) {
    StageCurveState s = four_forward_three_reverse();
    s.set_value(17, 255);
    // rfind with position 0 tests whether the label starts with "Stage 1 ".
    EXPECT_EQ(stage_hover_text(s, 25, text_lookup(english())).rfind("Stage 1 ", 0), 0u);
    EXPECT_NE(stage_hover_text(s, 17, text_lookup(english())).find("Stage 2 <-> Stage 3"), std::string::npos);
    const StageCurvePicture pic = stage_curve_picture(s, text_lookup(english()));
    // No text of the picture may carry the German "FG", and stage 4 must be labelled "Stage 4".
    for (const CurveText& t : pic.texts) EXPECT_EQ(t.text.find("FG"), std::string::npos) << t.text;
    EXPECT_TRUE(std::any_of(pic.texts.begin(), pic.texts.end(), [](const CurveText& t) { return t.text == "Stage 4"; }));
}

// Returns the first handle of that element, or nullptr; the pointer is valid only as long as pic
// lives.
const CurveHandle* handle_of(const StageCurvePicture& pic, int element) {
    const auto it = std::find_if(pic.handles.begin(), pic.handles.end(),
                                 [element](const CurveHandle& h) { return h.element == element; });
    return it == pic.handles.end() ? nullptr : &*it;
}

TEST(StagePicture, HandlesSitOnTheirPointsOnlyForUsedStages) {
    StageCurveState s = four_forward_three_reverse();
    // Four reverse stages with R3 = 30, so the last reverse segment runs from 30 down to 0.
    s.reverse_stages = 4;
    s.reverse = {90, 50, 30, 0};
    const StageCurvePicture pic = stage_curve_picture(s, text_lookup(german()));

    // The last reverse segment runs from (R3, field 40) to (0, field 41).
    const CurveHandle* start = handle_of(pic, 40);
    const CurveHandle* end = handle_of(pic, 41);
    ASSERT_TRUE(start && end);
    // Pitch field f reads pitches[f - 24]: field 40 reads pitches[16] and field 41 reads
    // pitches[17], just as field 43 reads pitches[19] in StageState.
    EXPECT_EQ(start->s, 30);
    EXPECT_EQ(start->p, s.pitches[16]);
    EXPECT_EQ(end->s, 0);
    EXPECT_EQ(end->p, s.pitches[17]);
    EXPECT_EQ(start->colour, (Rgb{8, 24, 247}));

    // Thresholds: only those between used stages; forward stage 5 is unused.
    EXPECT_TRUE(handle_of(pic, 18));
    // T3 (18) lies between used forward stages 3 and 4 and is shown, while T4 (19) would lead into
    // the unused stage 5 and is not. R3 (22) is shown because four reverse stages are in use.
    EXPECT_FALSE(handle_of(pic, 19));
    EXPECT_TRUE(handle_of(pic, 22));
    EXPECT_FALSE(handle_of(pic, 32));
    // Forward stage 4 ends at 255.
    ASSERT_TRUE(handle_of(pic, 31));
    EXPECT_EQ(handle_of(pic, 31)->s, 255);
    EXPECT_TRUE(handle_of(pic, 44));

    // In dmv mode the neutral point has no handle.
    s.mode = mode_flags(OperatingMode::dmv);
    EXPECT_FALSE(handle_of(stage_curve_picture(s, text_lookup(german())), 44));
}

TEST(StagePicture, DiagnoseMarkerIsAYellowLine) {
    const StageCurveState s = four_forward_three_reverse();
    auto yellow_lines = [](const StageCurvePicture& pic) {
        return std::count_if(pic.lines.begin(), pic.lines.end(),
                             [](const CurveLine& l) { return l.colour == Rgb{255, 255, 0}; });
    };
    EXPECT_EQ(yellow_lines(stage_curve_picture(s, text_lookup(german()))), 0);
    // The optional third argument marks a diagnose step. It shows as exactly one yellow line,
    // vertical at step 77 (s1 and s2 both 77), and there is none without it.
    const StageCurvePicture marked = stage_curve_picture(s, text_lookup(german()), 77);
    ASSERT_EQ(yellow_lines(marked), 1);
    const auto it = std::find_if(marked.lines.begin(), marked.lines.end(),
                                 [](const CurveLine& l) { return l.colour == Rgb{255, 255, 0}; });
    EXPECT_EQ(it->s1, 77);
    EXPECT_EQ(it->s2, 77);
}

TEST(StagePicture, AxisLabelsFollowModeAndInversion) {
    auto has_text = [](const StageCurvePicture& pic, const std::string& text) {
        return std::any_of(pic.texts.begin(), pic.texts.end(), [&](const CurveText& t) { return t.text == text; });
    };
    StageCurveState s = four_forward_three_reverse();
    s.battery_volts = "7,2";
    // Digital labels the neutral point in milliseconds. Analog switches to signed battery volts
    // ("+7,2V") and drops the ms label, and dmv shows neither ms nor a 0V label.
    EXPECT_TRUE(has_text(stage_curve_picture(s, text_lookup(german())), "1,5ms"));
    s.mode = mode_flags(OperatingMode::analog);
    const StageCurvePicture analog = stage_curve_picture(s, text_lookup(german()));
    EXPECT_TRUE(has_text(analog, "+7,2V"));
    EXPECT_FALSE(has_text(analog, "1,5ms"));
    s.mode = mode_flags(OperatingMode::dmv);
    const StageCurvePicture dmv = stage_curve_picture(s, text_lookup(german()));
    EXPECT_FALSE(has_text(dmv, "1,5ms"));
    EXPECT_FALSE(has_text(dmv, "0V"));
}

TEST(StageGeometry, PointsAndHitsRoundTrip) {
    const StageCurveGeometry g{9000, 4500};
    EXPECT_EQ(g.step_width(), 33);  // round(8300 / 255)
    // x and step_at, and y and percent_at, must undo each other at both ends of the range and in
    // between.
    for (int s : {0, 1, 127, 254, 255}) EXPECT_EQ(g.step_at(g.x(s)), s);
    for (int p : {60, 100, 217, 300}) EXPECT_EQ(g.percent_at(g.y(p)), p);

    const StageCurveState state = four_forward_three_reverse();
    const StageCurvePicture pic = stage_curve_picture(state, text_lookup(german()));
    const CurveHandle* t2 = handle_of(pic, 17);
    ASSERT_TRUE(t2);
    // A point 49 units right of and above T2's handle still hits it. 60 units to the right misses
    // (0 means nothing was hit) unless the extra argument 15 is passed.
    EXPECT_EQ(stage_element_at(pic, g, g.x(t2->s) + 49, g.y(t2->p) - 49), 17);
    EXPECT_EQ(stage_element_at(pic, g, g.x(t2->s) + 60, g.y(t2->p)), 0);
    EXPECT_EQ(stage_element_at(pic, g, g.x(t2->s) + 60, g.y(t2->p), 15), 17);
    // At N the forward stage-1 start lies on top of the reverse one.
    StageCurveState same = state;
    // Fields 24 and 34 (pitches[0] and pitches[10]) then sit on the same point, and the hit must
    // report 24, the forward one.
    same.pitches[0] = same.pitches[10] = 100;
    const StageCurvePicture both = stage_curve_picture(same, text_lookup(german()));
    EXPECT_EQ(stage_element_at(both, g, g.x(same.neutral), g.y(100)), 24);
}

TEST(StageState, ReadsTheFieldsOfTheProject) {
    Project p;
    p.set_field(44, "130");
    p.set_field(16, "170");
    p.set_field(43, "250");
    p.set_field(48, "8,4");
    // List index 2 gives three forward stages, one more than the index.
    p.set_list(ListControl::fg_vw, 2);
    p.set_flag(Flag::inverted_1, true);
    // Each value comes from its project field: 44 is neutral, 16 is T1, 43 is the last pitch point
    // and 48 is the battery voltage text.
    const StageCurveState s = stage_curve_state(p);
    EXPECT_EQ(s.neutral, 130);
    EXPECT_EQ(s.forward[0], 170);
    EXPECT_EQ(s.pitches[19], 250);
    EXPECT_EQ(s.forward_stages, 3);
    EXPECT_EQ(s.battery_volts, "8,4");
    EXPECT_TRUE(s.channel1_inverted);
}

// ---- proportional-channel diagram ---------------------------------------------------

TEST(PropCurve, ThresholdsOfChannelSevenAreCvs598To601) {
    Project p;
    // Channel 7 reads its four thresholds from fields 598..601 in order, while channel 3 takes its
    // first threshold from field 134.
    for (int i = 0; i < 4; ++i) p.set_field(598 + i, std::to_string(10 + i));
    p.set_field(134, "77");
    EXPECT_EQ(prop_thresholds(p, 7).t, (std::array<int, 4>{10, 11, 12, 13}));
    EXPECT_EQ(prop_thresholds(p, 3).t[0], 77);
}

TEST(PropCurve, NeutralBandOfTwentyPercentLiesAroundTheMiddle) {
    const PropCurveGeometry g{3000, 4600};  // 20 units per percent
    const PropThresholds t{{60, 20, 20, 60}};
    // The middle lies 100 percent below the top. Thresholds 0 and 1 are drawn that many percent
    // above it and threshold 2 below it: at 20 units per percent, 20 % is 400 units and 60 % is
    // 1200.
    const int middle = static_cast<int>(g.top() + 100 * g.scale());
    EXPECT_EQ(g.y(1, t.t[1]), middle - 20 * 20);
    EXPECT_EQ(g.y(2, t.t[2]), middle + 20 * 20);
    EXPECT_EQ(g.y(0, t.t[0]), middle - 60 * 20);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.value_at(i, g.y(i, 37)), 37);
    // Handles right of the plot; the later threshold wins where they overlap.
    EXPECT_EQ(prop_threshold_at(t, g, g.right() + 150, g.y(3, 60)), 3);
    // Handles are hit 150 units right of the plot, while at 50 units nothing is found.
    EXPECT_EQ(prop_threshold_at(t, g, g.right() + 150, g.y(0, 60)), 0);
    EXPECT_FALSE(prop_threshold_at(t, g, g.right() + 50, g.y(0, 60)).has_value());
}

struct PropDragCase {
    int threshold;
    int wanted;
    int expected;
};

class PropDrag : public ::testing::TestWithParam<PropDragCase> {};

TEST_P(PropDrag, KeepsTheZonesInOrder) {
    const PropDragCase c = GetParam();
    // From 60, 20, 30, 70: thresholds 1 and 2 stay at 5 or more and one below their outer
    // neighbour (59, 69). Thresholds 0 and 3 stay one above their inner neighbour (21, 31) and at
    // 100 or less.
    const PropThresholds t{{60, 20, 30, 70}};
    EXPECT_EQ(prop_drag_value(t, c.threshold, c.wanted), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bounds, PropDrag,
                         ::testing::Values(PropDragCase{1, 4, 5}, PropDragCase{1, -10, 5}, PropDragCase{1, 40, 40},
                                           PropDragCase{1, 60, 59}, PropDragCase{0, 20, 21}, PropDragCase{0, 100, 100},
                                           PropDragCase{0, 120, 100}, PropDragCase{2, 3, 5}, PropDragCase{2, 70, 69},
                                           PropDragCase{3, 30, 31}, PropDragCase{3, 101, 100}));

TEST(PropDrag, NoRoomMeansNoMove) {
    const PropThresholds squeezed{{6, 5, 5, 6}};
    // With 6, 5, 5, 6, threshold 1 can hold only 5, so asking for 5 returns 5.
    EXPECT_EQ(prop_drag_value(squeezed, 1, 5), 5);
    const PropThresholds broken{{5, 5, 5, 5}};
    // With all four at 5, the inner thresholds have no allowed value and return nothing; index 7
    // is not a threshold at all.
    EXPECT_FALSE(prop_drag_value(broken, 1, 5).has_value());
    EXPECT_FALSE(prop_drag_value(broken, 2, 5).has_value());
    EXPECT_FALSE(prop_drag_value(broken, 7, 5).has_value());
}

}  // namespace
}  // namespace orbelle
