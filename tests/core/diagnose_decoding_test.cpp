/*
 * Checks how a diagnose frame is decoded into what the display shows. A frame is built byte by
 * byte, passed through show_frame into a DisplayState, and the test compares box values, unit
 * letters, input lamps, outputs and marker positions. Mode bits decide which bytes feed which box:
 * byte 6 bit 0 picks receiver inputs over switch inputs, byte 6 bit 4 shows or hides extra values,
 * and bytes 83 and 112 enable the expansion channels. A DisplayState reused across calls keeps
 * letters from earlier frames, and the read flag is reset by show_frame once it has filled the
 * multiswitch text. Upload text, upload address and the emulated record are tested as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/diagnose/diagnose_display.h"
#include "core/diagnose/diagnose_frame.h"
#include "core/diagnose/emulated_record.h"
#include "core/diagnose/record_values.h"

namespace orbelle::diagnose {
namespace {

// Byte 1 always carries diagnose_command; the pairs are applied in order, so a later pair for the
// same byte wins, and each value is cut to 8 bits.
DiagnoseFrame frame(std::initializer_list<std::pair<int, int>> bytes) {
    DiagnoseFrame f;
    f.set_byte(1, diagnose_command);
    for (auto [n, v] : bytes) f.set_byte(n, static_cast<std::uint8_t>(v));
    return f;
}

// A fresh DisplayState each call, so nothing carries over from an earlier frame; read is a local
// copy here, so any reset show_frame makes is lost.
DisplayState shown(const DiagnoseFrame& f, DisplayOptions o = {}, bool read = false) {
    DisplayState s;
    show_frame(s, f, o, read);
    return s;
}

// A live reply is shifted one place (reply[22] is frame byte 23) and a stored record two places
// (record[21] is byte 23, record[127] is byte 129). Byte 0, byte 500 and byte 129 of a 128-byte
// reply all read as zero.
TEST(DiagnoseFrame, LiveReplyAndRecordedRecordLineUp) {
    std::string reply(128, '\0');
    reply[0] = 0x02;
    reply[1] = '1';
    reply[22] = 77;  // frame byte 23
    const DiagnoseFrame live = DiagnoseFrame::from_reply(reply);
    Record record{};
    record[0] = '1';
    record[21] = 77;
    record[127] = 9;
    const DiagnoseFrame recorded = DiagnoseFrame::from_record(record);
    EXPECT_EQ(live.byte(23), 77);
    EXPECT_EQ(recorded.byte(23), 77);
    EXPECT_EQ(recorded.byte(2), '1');
    EXPECT_EQ(recorded.byte(129), 9);
    EXPECT_EQ(live.byte(129), 0);
    EXPECT_EQ(live.byte(0), 0);
    EXPECT_EQ(live.byte(500), 0);
}

// The raw byte written into each channel and the text every box must show for it.
struct SignedCase {
    int byte_value;
    std::string text;
};
class DiagnoseSignedChannels : public ::testing::TestWithParam<SignedCase> {};

// Byte 6 bit 0 and byte 83 bit 0 make all nine boxes show their bytes (16-18 and 84-89) as two's
// complement: 200 becomes 200 - 256 = -56.
TEST_P(DiagnoseSignedChannels, TwosComplementInEveryChannelBox) {
    const SignedCase c = GetParam();
    std::initializer_list<std::pair<int, int>> base = {{6, 0x01}, {83, 0x01}};
    DiagnoseFrame f = frame(base);
    for (int n : {16, 17, 18, 84, 85, 86, 87, 88, 89}) f.set_byte(n, static_cast<std::uint8_t>(c.byte_value));
    const DisplayState s = shown(f);
    for (int box = 1; box < 10; ++box) EXPECT_EQ(s.channels[static_cast<std::size_t>(box)].value, c.text) << "box " << box;
    EXPECT_EQ(f.signed_byte(16), std::stoi(c.text));
}
// Both ends of each half: 127 is the largest positive value and 128 the smallest negative one.
INSTANTIATE_TEST_SUITE_P(Values, DiagnoseSignedChannels,
                         ::testing::Values(SignedCase{0, "0"}, SignedCase{127, "127"}, SignedCase{128, "-128"},
                                           SignedCase{200, "-56"}, SignedCase{255, "-1"}));

// Byte 19 = 128 shows as a 1,50 ms pulse in box 0; the position bytes 26 and 27 (3 and 4) give
// boxes 1 and 2 the letters C and D, while position 9 gives none, so box 3 keeps the empty unit of
// the fresh state. Input bytes 8 to 10 light for 55 and 0 but not for 56.
TEST(DiagnoseDisplay, ReceiverInputsShowPulseAndLetters) {
    const DisplayState s = shown(frame({{6, 0x01}, {19, 128}, {16, 10}, {26, 3}, {27, 4}, {28, 9},
                                        {8, 55}, {9, 56}, {10, 0}, {11, 255}}));
    EXPECT_EQ(s.channels[0].value, "1,50");
    EXPECT_EQ(s.channels[0].unit, "ms");
    EXPECT_FALSE(s.channels[10].visible);
    EXPECT_EQ(s.channels[1].unit, "C");
    EXPECT_EQ(s.channels[2].unit, "D");
    EXPECT_EQ(s.channels[3].unit, "");  // position 9 has no letter: it stays as it was
    EXPECT_EQ(s.inputs[1].label, "X1/4:");
    EXPECT_TRUE(s.inputs[1].lit);   // 55 counts as closed
    EXPECT_FALSE(s.inputs[2].lit);  // 56 does not
    EXPECT_TRUE(s.inputs[3].lit);
    EXPECT_FALSE(s.inputs[5].visible);
    EXPECT_FALSE(s.inputs[6].visible);
    EXPECT_EQ(s.analog[3], "255");
}

// Position 7 has no letter, so box 1 keeps the A that position 1 gave it in the earlier frame;
// this shows only because the same DisplayState is reused.
TEST(DiagnoseDisplay, UnknownPositionKeepsTheLetterOfTheFrameBefore) {
    DisplayState s;
    bool read = false;
    show_frame(s, frame({{6, 0x01}, {26, 1}}), {}, read);
    show_frame(s, frame({{6, 0x01}, {26, 7}}), {}, read);
    EXPECT_EQ(s.channels[1].unit, "A");
}

// Byte 39 bit 2 switches box 0 to the bus, where 227 shows as 110 percent without a unit. Byte 110
// = 27 appears as -110 in box 10 only once byte 6 bit 4 is set. Its marker is 1150 + 400 × 0.95 =
// 1530; box 0 gets 600 + 400 × 2.05 = 1420.
TEST(DiagnoseDisplay, BusChannelsShowPercentAndTheSecondValueOnlyWithByte6Bit4) {
    DisplayState s = shown(frame({{6, 0x01}, {39, 0x04}, {19, 227}, {110, 27}}));
    EXPECT_EQ(s.channels[0].value, "110");
    EXPECT_EQ(s.channels[0].unit, "");
    EXPECT_FALSE(s.channels[10].visible);
    s = shown(frame({{6, 0x11}, {39, 0x04}, {19, 227}, {110, 27}}));
    EXPECT_TRUE(s.channels[10].visible);
    EXPECT_EQ(s.channels[10].value, "-110");
    EXPECT_DOUBLE_EQ(s.channels[10].marker_x, 1150 + 400 * ((-110.0 + 100) / 200 + 1));
    // Channel 1's marker turns the percent into a pulse-like value.
    EXPECT_DOUBLE_EQ(s.channels[0].marker_x, 600 + 400 * ((110.0 + 100) / 200 + 1));
}

TEST(DiagnoseDisplay, SwitchInputModeReadsTheSwitchBitsAndByte6Bit4HidesInputs5And6) {
    // X2/1 closed (byte 32 bit 4 clear), X2/2 open (34 bit 3), X2/3 closed, X2/4 open (34 bit 4).
    DisplayState s = shown(frame({{6, 0x00}, {32, 0x00}, {34, 0x18}, {10, 20}, {11, 200}}));
    EXPECT_EQ(s.channels[0].value, "");
    EXPECT_EQ(s.inputs[1].label, "X2/1:");
    EXPECT_TRUE(s.inputs[1].lit);
    EXPECT_FALSE(s.inputs[2].lit);
    EXPECT_TRUE(s.inputs[3].lit);
    EXPECT_FALSE(s.inputs[4].lit);
    EXPECT_TRUE(s.inputs[5].visible);
    EXPECT_EQ(s.inputs[5].label, "X1/6:");
    EXPECT_TRUE(s.inputs[5].lit);
    EXPECT_FALSE(s.inputs[6].lit);
    EXPECT_EQ(s.analog[2], "");  // byte 20 bit 4 clear: X1/6, X1/7 not present
    EXPECT_DOUBLE_EQ(s.analog_marker[2], 1080);

    // Byte 6 bit 4 hides inputs 5 and 6, and byte 20 bit 4 makes analog box 2 show byte 10.
    s = shown(frame({{6, 0x10}, {20, 0x10}, {10, 20}}));
    EXPECT_FALSE(s.inputs[5].visible);
    EXPECT_FALSE(s.inputs[6].visible);
    EXPECT_EQ(s.analog[2], "20");
}

// The lamp is lit while byte 32 bit 2 is clear and goes out once it is set.
TEST(DiagnoseDisplay, DrivingSoundLampFollowsByte32Bit2) {
    EXPECT_TRUE(shown(frame({{32, 0x00}})).inputs[0].lit);
    EXPECT_FALSE(shown(frame({{32, 0x04}})).inputs[0].lit);
}

// Without byte 83 or byte 112, box 4 stays empty and its label disabled, and output 12 is absent.
TEST(DiagnoseDisplay, ExpansionChannelsAndOutputsNeedByte83Or112) {
    DisplayState s = shown(frame({{6, 0x01}, {84, 5}, {90, 2}, {96, 1}}));
    EXPECT_EQ(s.channels[4].value, "");
    EXPECT_FALSE(s.channels[4].label_enabled);
    EXPECT_FALSE(s.outputs[12].present);

    // Byte 112 = 0x01 or 0x02 shows box 4 with byte 84 and letter B from position 2, but brings no
    // outputs.
    for (int flag : {0x01, 0x02}) {
        s = shown(frame({{6, 0x01}, {112, flag}, {84, 5}, {90, 2}, {96, 1}}));
        EXPECT_EQ(s.channels[4].value, "5");
        EXPECT_EQ(s.channels[4].unit, "B");
        EXPECT_TRUE(s.channels[4].label_enabled);
        EXPECT_FALSE(s.outputs[12].present) << "channels without TWB-3 bring no outputs";
    }

    // Byte 83 bit 0 brings the outputs: byte 96 = 1 lights output 12, and byte 105 = 0 leaves
    // output 21 off.
    s = shown(frame({{6, 0x01}, {83, 0x01}, {96, 1}, {105, 0}}));
    EXPECT_TRUE(s.outputs[12].present);
    EXPECT_TRUE(s.outputs[12].lit);
    EXPECT_FALSE(s.outputs[21].lit);
}

TEST(DiagnoseDisplay, MiscellaneousValues) {
    // Bytes 2 to 5 spell the firmware with a dot after the first; values of 128 or more in byte 89
    // show as 255 minus the byte, so 200 gives 55.
    DiagnoseFrame f = frame({{2, '1'}, {3, '6'}, {4, '0'}, {5, 'b'}, {12, 198}, {13, 40}, {14, 100}, {106, 10},
                             {21, 60}, {89, 200}, {35, 8}, {22, 7}, {90, 9}, {23, 201}, {24, 3}, {107, 4},
                             {108, 5}, {109, 6}, {25, 11}});
    const DisplayState s = shown(f);
    EXPECT_EQ(s.firmware, "1.60b");
    EXPECT_EQ(s.battery, "12,6");
    EXPECT_EQ(s.trimmer, "40");
    EXPECT_EQ(s.current, "3,66");
    EXPECT_EQ(s.twb3_current, "0,37");
    EXPECT_EQ(s.speed, "60");
    EXPECT_EQ(s.speed2, "55");  // 200 >= 128: 255 - 200
    EXPECT_EQ(s.volume, "100%");
    EXPECT_EQ(s.speed_row1, "7");
    EXPECT_EQ(s.speed_row2, "9");
    EXPECT_EQ(s.stage_position, "201");
    EXPECT_EQ(s.stage_position_value, 201);
    EXPECT_EQ(s.sounds[0], "3");
    EXPECT_EQ(s.sounds[3], "6");
    EXPECT_EQ(s.hysteresis, "11");
    // The markers move 1.7 units per step around a fixed centre: 2520 - 147.9 = 2372.1 for trimmer
    // 40 and 5040 + 17 = 5057 for speed 60.
    EXPECT_DOUBLE_EQ(s.trimmer_marker, 2520 + 1.7 * (40 - 127));
    EXPECT_DOUBLE_EQ(s.speed_marker, 5040 + 1.7 * (60 - 50));
    // The first option is the decimal separator, so '.' turns 12,6 into 12.6.
    EXPECT_EQ(shown(f, {'.', false}).battery, "12.6");
}

TEST(DiagnoseDisplay, Channel2ShowsItsPulseForTwoMotorsInDigitalMode) {
    // With the second option set, box 1 shows byte 20 = 128 as a 1,50 ms pulse instead of a plain
    // value.
    const DisplayState s = shown(frame({{6, 0x01}, {20, 128}, {16, 5}, {26, 1}}), {',', true});
    EXPECT_EQ(s.channels[1].value, "1,50");
    EXPECT_EQ(s.channels[1].unit, "ms");
}

TEST(DiagnoseDisplay, Channel2MarkerAsPulseOnlyWithByte6Bit4AndNoBus) {
    // Without byte 6 bit 4 the box 1 marker is 1200 + 2 × 50 = 1300; with it and the second
    // option, the 1.5 ms pulse gives 1200.
    EXPECT_DOUBLE_EQ(shown(frame({{6, 0x01}, {16, 50}})).channels[1].marker_x, 1200 + 2 * 50);
    // Shown as a pulse of 1.50 ms: 600 + 400 * 1.5.
    EXPECT_DOUBLE_EQ(shown(frame({{6, 0x11}, {20, 128}}), {',', true}).channels[1].marker_x, 600 + 400 * 1.5);
    // An empty channel box counts as 1.5 for the pulse markers.
    EXPECT_DOUBLE_EQ(shown(frame({{6, 0x00}})).channels[0].marker_x, 600 + 400 * 1.5);
}

TEST(DiagnoseDisplay, MultiswitchFillsOnlyOnReadAndEmptiesItsChannel) {
    // Byte 7 bit 4 enables the multiswitch and empties box 2, value and letter, though byte 17
    // holds 30 and position 1 would give a letter.
    DiagnoseFrame f = frame({{6, 0x01}, {7, 0x10}, {17, 30}, {27, 1}, {41, 1}, {60, 255}, {61, 2}, {68, 9}});
    DisplayState s;
    bool read = false;
    show_frame(s, f, {}, read);
    EXPECT_TRUE(s.multiswitch_enabled);
    EXPECT_EQ(s.multiswitch_text, "");
    EXPECT_EQ(s.channels[2].value, "");
    EXPECT_EQ(s.channels[2].unit, "");
    // Only with read set is the text filled, in rows of zero-padded three-digit groups joined by
    // CRLF under the S:, O: and B: prefixes; show_frame then clears read, so the next frame does
    // not refill it.
    read = true;
    show_frame(s, f, {}, read);
    EXPECT_FALSE(read);
    EXPECT_EQ(s.multiswitch_text.substr(0, 8), "001 000 ");
    EXPECT_NE(s.multiswitch_text.find("255 \r\n\r\nS: 002 000 \r\nO: "), std::string::npos);
    EXPECT_NE(s.multiswitch_text.find("B: 000 009 "), std::string::npos);

    bool again = true;
    // Byte 38 bit 3 empties box 3 in the same way, and a frame without byte 7 bit 4 disables the
    // multiswitch.
    show_frame(s, frame({{6, 0x01}, {38, 0x08}, {18, 4}}), {}, again);
    EXPECT_EQ(s.channels[3].value, "");
    show_frame(s, frame({{6, 0x01}}), {}, again);
    EXPECT_FALSE(s.multiswitch_enabled);
}

// Frame bytes 2 to 60, each as three zero-padded digits followed by '|', give 59 × 4 = 236
// characters; byte 61 lies beyond the last group and is left out.
TEST(DiagnoseUpload, FiftyNineGroupsOfThreeDigits) {
    DiagnoseFrame f = frame({{2, 7}, {3, 255}, {60, 42}, {61, 99}});
    const std::string text = upload_text(f);
    ASSERT_EQ(text.size(), 59u * 4u);
    EXPECT_EQ(text.substr(0, 8), "007|255|");
    EXPECT_EQ(text.substr(58 * 4), "042|");
    for (std::size_t g = 0; g < 59; ++g) EXPECT_EQ(text[g * 4 + 3], '|');
}

// An empty base, a file: base and a base carrying a query all give no address; a plain https base
// gets a fixed path and ?data= followed by the upload text.
TEST(DiagnoseUpload, AddressOnlyForAWebBaseTheUserSet) {
    const DiagnoseFrame f = frame({});
    EXPECT_EQ(upload_address("", f), "");
    EXPECT_EQ(upload_address("file:///etc/passwd", f), "");
    EXPECT_EQ(upload_address("https://example.org/?x=1", f), "");
    const std::string a = upload_address("https://example.org/", f);
    EXPECT_EQ(a.rfind("https://example.org/modellbau/service/zor-tk-4/diagnose/diagnose.php?data=000|", 0), 0u);
}

// Over ten seconds in 0.1 s steps, speed, battery and the output bytes 67 to 78 must each change
// at least once; at 3.0 s, test step n must light output n - 1.
TEST(DiagnoseEmulatedRecord, VariesOverTimeAndAnswersTestSteps) {
    std::vector<int> speeds, batteries;
    bool any_output_changed = false;
    auto previous = emulated_diagnose_record(0, 0);
    for (int i = 1; i < 100; ++i) {
        const auto rec = emulated_diagnose_record(i * 0.1, 0);
        const RecordValues v = record_values(DiagnoseFrame::from_record(rec));
        speeds.push_back(v.speed);
        batteries.push_back(static_cast<int>(v.battery_volts * 10));
        EXPECT_TRUE(v.receiver_inputs);
        for (int k = 0; k < 12; ++k)
            if (rec[static_cast<std::size_t>(67 + k)] != previous[static_cast<std::size_t>(67 + k)]) any_output_changed = true;
        previous = rec;
    }
    EXPECT_NE(*std::min_element(speeds.begin(), speeds.end()), *std::max_element(speeds.begin(), speeds.end()));
    EXPECT_NE(*std::min_element(batteries.begin(), batteries.end()), *std::max_element(batteries.begin(), batteries.end()));
    EXPECT_TRUE(any_output_changed);
    for (int step = 1; step <= 12; ++step) {
        const RecordValues v = record_values(DiagnoseFrame::from_record(emulated_diagnose_record(3.0, step)));
        EXPECT_TRUE(v.outputs[static_cast<std::size_t>(step - 1)]) << "step " << step;
    }
}

}  // namespace
}  // namespace orbelle::diagnose
