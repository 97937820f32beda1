/*
 * Checks the diagnose logic without hardware. RequestCycle decides which test step each request
 * carries and when test mode asks to untick. It also builds the request and close frames and turns
 * runs of timeouts or wrong echoes into a failure text. TestProgram takes DisplayState snapshots
 * with times, marks each test condition passed once its values are seen, and schedules the verdict
 * to close two seconds after the last one. all_reached and sweep_letters build those snapshots, so
 * each test varies only the condition it examines, and test_item_caption maps a result index to
 * its label through a TextLookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/diagnose/diagnose_display.h"
#include "core/diagnose/request_cycle.h"
#include "core/diagnose/test_program.h"

namespace orbelle::diagnose {
namespace {

TEST(DiagnoseRequestCycle, TestStepsRunInPairsAndStopWhenUnticked) {
    // One unticked call, then 26 ticked ones: a half step (1) plus 11 pairs (22) plus 12, 12, 1
    // (3) makes 26.
    RequestCycle cycle;
    std::vector<int> sent;
    sent.push_back(cycle.next_test_step(false));
    for (int i = 0; i < 26; ++i) sent.push_back(cycle.next_test_step(true));
    // 0 before ticking, then 0 (half step), 1, 1, .., 11, 11, 12, 12 (restart), 12, 1.
    std::vector<int> want = {0, 0};
    for (int k = 1; k <= 11; ++k) want.insert(want.end(), {k, k});
    want.insert(want.end(), {12, 12, 1});
    EXPECT_EQ(sent, want);
    // Unticking returns step 0 and resets the round count.
    EXPECT_EQ(cycle.next_test_step(false), 0);
    EXPECT_EQ(cycle.rounds(), 0);
}

TEST(DiagnoseRequestCycle, TestModeUnticksAfterThreeRounds) {
    RequestCycle cycle;
    cycle.test_mode = true;
    int cycles = 0;
    // Counts ticked cycles until the first untick request; the 1000 cap stops the loop if none
    // ever comes.
    while (!cycle.take_untick_request() && cycles < 1000) {
        cycle.next_test_step(true);
        ++cycles;
    }
    EXPECT_EQ(cycles, 72);  // three rounds of 12 steps, two cycles each
    // The request is consumed when taken, so the next call returns false.
    EXPECT_FALSE(cycle.take_untick_request());

    // Without test_mode, no untick request comes even after 200 ticked cycles.
    RequestCycle plain;
    for (int i = 0; i < 200; ++i) plain.next_test_step(true);
    EXPECT_FALSE(plain.take_untick_request());
}

TEST(DiagnoseRequestCycle, RequestAndCloseFrames) {
    // The expected frames are built with an explicit length of 4 because they hold zero bytes,
    // which would end a plain C string.
    EXPECT_EQ(diagnose_request(7), std::string("\xAA\x02\x07\x00", 4));
    EXPECT_EQ(diagnose_close_command(), std::string("\xAA\x04\x00\x00", 4));
}

// A 128-byte reply whose first byte is 0x02 and the rest zero, which on_reply accepts as good.
std::string good_reply() {
    std::string r(128, '\0');
    r[0] = 0x02;
    return r;
}

TEST(DiagnoseRequestCycle, FiveTimeoutsInARowEndWithText266) {
    RequestCycle cycle;
    for (int i = 1; i <= 4; ++i) {
        // The literal ***TIMEOUT*** is the reply text for a request that got no answer.
        const auto v = cycle.on_reply("***TIMEOUT***");
        EXPECT_TRUE(v.timed_out);
        EXPECT_TRUE(v.wrong_echo) << "a lost reply is also a wrong echo";
        EXPECT_FALSE(v.show);
        EXPECT_EQ(v.failure_text, 0);
    }
    // The fifth consecutive timeout yields text_link_timeouts.
    EXPECT_EQ(cycle.on_reply("***TIMEOUT***").failure_text, text_link_timeouts);
}

TEST(DiagnoseRequestCycle, FiveWrongEchoesInARowEndWithText267) {
    RequestCycle cycle;
    // 128 bytes of x arrive in time but are not a valid echo, so only the wrong-echo count climbs.
    std::string garbage(128, 'x');
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(cycle.on_reply(garbage).failure_text, 0);
    const auto v = cycle.on_reply(garbage);
    EXPECT_FALSE(v.timed_out);
    EXPECT_EQ(v.failure_text, text_link_wrong_echo);
}

TEST(DiagnoseRequestCycle, AGoodReplyResetsTheCountersButIsShownOnlyWhenBothAreZero) {
    RequestCycle cycle;
    for (int i = 0; i < 4; ++i) cycle.on_reply("***TIMEOUT***");
    // After four timeouts, one good reply brings both counters to zero and is shown.
    const auto v = cycle.on_reply(good_reply());
    EXPECT_TRUE(v.show);
    EXPECT_EQ(cycle.timeouts(), 0);
    EXPECT_EQ(cycle.wrong_echoes(), 0);
    // Four wrong, one good, four wrong: never five in a row.
    for (int round = 0; round < 3; ++round) {
        // An empty reply counts as wrong but stays below the failure limit.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cycle.on_reply("").failure_text, 0);
        EXPECT_TRUE(cycle.on_reply(good_reply()).show);
    }
}

// A display in which every test condition but the ones a test names is reached.
DisplayState all_reached() {
    DisplayState s;
    // 1,50 lies inside channel 1's neutral band, which runs from 1,47 to 1,53.
    s.channels[0].value = "1,50";
    s.trimmer = "0";
    for (auto& a : s.analog) a = "0";
    // All outputs and input 1 are lit. The trimmer sits at its low end 0, and analog values of 0
    // pass the below-5 check.
    for (auto& o : s.outputs) o.lit = true;
    s.inputs[0].lit = true;
    return s;
}

// Channels 2 .. 4 through every position, channel 1 to both ends and back to neutral.
void sweep_letters(TestProgram& p, DisplayState s, double now) {
    // s is a copy, so the caller's state is unchanged. Each letter step is paired with a throttle
    // value: 2,00, then 1,00, then neutral 1,50.
    const char* throttle[] = {"2,00", "1,00", "1,50", "1,50", "1,50"};
    int i = 0;
    for (const char* l : {"N", "A", "B", "C", "D"}) {
        for (int c = 1; c <= 3; ++c) s.channels[static_cast<std::size_t>(c)].unit = l;
        s.channels[0].value = throttle[i++];
        p.step(s, now);
    }
}

TEST(DiagnoseTestProgram, Channel1NeutralIsExclusive) {
    struct Case {
        const char* shown;
        bool neutral;
    };
    // 1,46 and 1,54 lie just outside the band, and 1.46 fails too, while 1,47 and 1,53 count. Both
    // ends come from 2,00 and 1,00, so neutral alone decides passed(0).
    for (const Case c : {Case{"1,46", false}, Case{"1.46", false}, Case{"1,47", true}, Case{"1,53", true},
                         Case{"1,54", false}}) {
        TestProgram p;
        DisplayState s;
        s.channels[0].value = c.shown;
        p.step(s, 0);
        s.channels[0].value = "2,00";
        p.step(s, 0);
        s.channels[0].value = "1,00";
        p.step(s, 0);
        EXPECT_EQ(p.passed(0), c.neutral) << c.shown;
    }
}

TEST(DiagnoseTestProgram, ChannelLettersOutputsAndTrimmerEnds) {
    TestProgram p;
    DisplayState s = all_reached();
    s.channels[0].value = "";  // a box the test cannot read counts as reached
    // One step is enough for channel 1 here; the letters (result 1) and the trimmer's high end
    // (result 16) are still missing.
    p.step(s, 0);
    EXPECT_TRUE(p.passed(0));
    EXPECT_FALSE(p.passed(1));
    EXPECT_FALSE(p.passed(16));  // trimmer low seen, high not yet
    // 253 counts as the trimmer's high end, so the sweep completes every condition.
    s.trimmer = "253";
    sweep_letters(p, s, 0);
    EXPECT_TRUE(p.passed(1));
    EXPECT_TRUE(p.passed(16));
    EXPECT_TRUE(p.passed(9));
    EXPECT_TRUE(p.passed(21));
    EXPECT_TRUE(p.all_passed());
}

TEST(DiagnoseTestProgram, EachOutputAndAnalogInputHasItsOwnResult) {
    DisplayState s = all_reached();
    s.outputs[7].lit = false;  // output 8: result 17
    s.analog[1] = "5";         // 5 is not below 5: result 6
    TestProgram p;
    // 255 then 2 cover both trimmer ends, so 16 passes while 17 and 6 stay failed and no close is
    // scheduled.
    s.trimmer = "255";
    p.step(s, 0);
    s.trimmer = "2";
    sweep_letters(p, s, 0);
    EXPECT_FALSE(p.passed(17));
    EXPECT_FALSE(p.passed(6));
    EXPECT_TRUE(p.passed(16));
    EXPECT_TRUE(p.passed(15));
    EXPECT_FALSE(p.all_passed());
    EXPECT_FALSE(p.close_at());
}

TEST(DiagnoseTestProgram, VerdictClosesTwoSecondsAfterTheLastCondition) {
    TestProgram p;
    DisplayState s = all_reached();
    s.outputs[11].lit = false;
    s.trimmer = "255";
    // Output 12 stays dark through the sweep, so nothing closes until it lights at 12.5, giving
    // close_at 12.5 + 2 = 14.5.
    p.step(s, 10.0);
    s.trimmer = "1";
    sweep_letters(p, s, 11.0);
    EXPECT_FALSE(p.close_at());
    s.outputs[11].lit = true;
    p.step(s, 12.5);  // the last condition
    ASSERT_TRUE(p.close_at());
    EXPECT_DOUBLE_EQ(*p.close_at(), 14.5);
    p.step(s, 13.0);
    EXPECT_DOUBLE_EQ(*p.close_at(), 14.5) << "later steps do not move the close";
    // close_due is true from close_at on: 14.4 is early, 14.5 is due.
    EXPECT_FALSE(p.close_due(14.4));
    EXPECT_TRUE(p.close_due(14.5));
    // clear drops every passed condition and the scheduled close.
    p.clear();
    EXPECT_FALSE(p.passed(0));
    EXPECT_FALSE(p.close_at());
}

TEST(DiagnoseTestProgram, ResultCaptions) {
    static const std::string empty;
    static const std::string out = "Ausgang", fahr = "Fahrsound", trim = "Trimmer:", prop = "Prop. #";
    // Only the four text ids the captions use are mapped; every other id returns an empty static.
    TextLookup texts = [](int id) -> const std::string& {
        switch (id) {
            case 51: return out;
            case 19: return fahr;
            case 229: return trim;
            case 1400: return prop;
            default: return empty;
        }
    };
    // Indexes 0..3 give Prop. # with 1..4, and 4 gives Fahrsound. 5..8 give X1/7..X1/10 and 9..15
    // give outputs 1..7. 16 is the trimmer text as given, and 17..21 continue with outputs 8..12,
    // so 17 gives Ausgang 8:.
    EXPECT_EQ(test_item_caption(0, texts), "Prop. #1:");
    EXPECT_EQ(test_item_caption(3, texts), "Prop. #4:");
    EXPECT_EQ(test_item_caption(4, texts), "Fahrsound:");
    EXPECT_EQ(test_item_caption(5, texts), "X1/7:");
    EXPECT_EQ(test_item_caption(8, texts), "X1/10:");
    EXPECT_EQ(test_item_caption(9, texts), "Ausgang 1:");
    EXPECT_EQ(test_item_caption(15, texts), "Ausgang 7:");
    EXPECT_EQ(test_item_caption(16, texts), "Trimmer:");
    EXPECT_EQ(test_item_caption(17, texts), "Ausgang 8:");
    EXPECT_EQ(test_item_caption(21, texts), "Ausgang 12:");
}

}  // namespace
}  // namespace orbelle::diagnose
