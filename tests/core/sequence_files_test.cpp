// Export and import of sequence files, with real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "core/sequences/function_sequence_grid.h"
#include "core/sequences/output_sequence_grid.h"
#include "core/sequences/sequence_files.h"
#include "core/sequences/servo_sequence.h"
#include "core/sequences/startup_images.h"
#include "core/lang/text_lookup.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

using test::TempDir;

// The messages the tests look for are the English ones.
const TextLookup& english() {
    // Built on first use from English.lang in the folder ORBELLE_LANG_DIR names, then reused by
    // every test that calls english().
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(std::string(ORBELLE_LANG_DIR) + "/English.lang");
        return t;
    }();
    // The table is declared before lookup, so it is built first and destroyed after it.
    static const TextLookup lookup = text_lookup(table);
    return lookup;
}

// Captions for the header row of exported output files. Output 3's column is then written as
// "Ausgang 3", as the layout test shows.
SequenceCaptions captions() {
    SequenceCaptions c;
    c.duration = "Dauer";
    c.output = "Ausgang";
    return c;
}

// The reference state for the file tests: images at start-up, and every servo sequence with
// default position and time texts in all slots and 10 steps.
Project startup_project() {
    Project p;
    fill_startup_sequence_images(p);
    for (int k = 1; k <= servo_sequence_count; ++k) {
        ServoSequence& s = servo_sequence(p, k);
        s.positions.fill(default_servo_position_text);
        s.times.fill(default_servo_time_text);
        set_servo_step_count(p, k, 10);
    }
    return p;
}

// An output sequence that uses every part of the block a file carries.
void fill_output_sequence(OutputSequenceBlock block) {
    // Seven steps with loop 2 to 5, so the three fields differ and a swapped field would show.
    block.set_fields({7, 2, 5});
    for (const int o : {1, 12, 22}) block.set_takes_part(o, true);
    for (int s = 1; s <= 7; ++s) {
        // Durations 33, 63 ... 213 stay inside 1..255 and differ per step.
        block.set_duration_code(s, 30 * s + 3);
        block.set_level(1, s, s);
        block.set_level(12, s, 50 - s);
        // (7 * s) % 51 gives output 22 the levels 7, 14 ... 49, all inside 0..50.
        block.set_level(22, s, (7 * s) % 51);
    }
}

TEST(SequenceFileExport, OutputSequenceFileLayout) {
    Project p = startup_project();
    OutputSequenceBlock block = output_sequence(p, 1);
    block.set_fields({2, 1, 2});
    block.set_takes_part(3, true);
    block.set_duration_code(1, 14);
    block.set_level(3, 1, 18);
    // The first line holds the three fields, each with a tab, and ends with CR LF. The header row
    // names only ticked outputs. Then comes one line per step up to N, each the duration text and
    // one level per ticked output, ending with CR. Step 2 still has start-up code 1, shown as 0,01
    // s.
    EXPECT_EQ(output_sequence_file_bytes(block, captions()),
              "2\t1\t2\t\r\nDauer\tAusgang 3\t\r0,50 s\t36%\t\r0,01 s\t0%\t\r");
}

TEST(SequenceFileExport, FunctionAndServoFileLayout) {
    Project p = startup_project();
    FunctionSequenceBlock block = function_sequence(p, 1);
    block.set_fields({2, 1, 2});
    block.set_function_code(1, 31);
    block.set_switched_on(1, true);
    block.set_duration_code(1, 109);
    // Function files add a fourth number, 0 here, to the first line. Each step is three raw
    // numbers: function code, 1 or 0 for switched on, and duration code.
    EXPECT_EQ(function_sequence_file_bytes(block), "2\t1\t2\t0\t\r\n31\t1\t109\t\r0\t0\t1\t\r");

    set_servo_step_count(p, 2, 3);
    set_servo_sequence_plays_once(p, 2, true);
    set_servo_sequence_sound_on_movement(p, 2, true);
    set_servo_sequence_sound_on_movement(p, 1, false);
    // The first line reads step count 3, plays once 1, extended travel 0 and sound on movement 1.
    // Servo 1's sound setting does not appear.
    std::string expected = "3\t1\t0\t1\t\r\n";
    // All 10 step lines are written whatever the step count, here with the default position and
    // time texts.
    for (int s = 0; s < 10; ++s) expected += "1,500 ms\t0,1 s\t\r";
    EXPECT_EQ(servo_sequence_file_bytes(p, 2), expected);
}

TEST(SequenceFileRoundTrip, OutputSequenceComesBackTheSame) {
    TempDir dir;
    Project source = startup_project();
    fill_output_sequence(output_sequence(source, 3));
    const std::string path = dir.file("lights.a_seq");
    // Exported from sequence 3 and imported into sequence 6, so the block's offset in the image
    // must not matter.
    ASSERT_TRUE(export_output_sequence(path, output_sequence(source, 3), captions(), english()));

    Project target = startup_project();
    output_sequence(target, 6).set_takes_part(4, true);  // the import unticks it
    // The result tests true on success and otherwise carries a message, which the assertion
    // prints.
    const SequenceFileResult result = import_output_sequence(path, output_sequence(target, 6), english());
    ASSERT_TRUE(result) << result.message;
    const auto a = output_sequence(source, 3).bytes();
    const auto b = output_sequence(target, 6).bytes();
    // Compares every byte of both blocks. This holds only if the import unticks output 4 and the
    // rest of both blocks still match from start-up.
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
}

TEST(SequenceFileRoundTrip, FunctionSequenceComesBackTheSame) {
    TempDir dir;
    Project source = startup_project();
    FunctionSequenceBlock block = function_sequence(source, 8);
    // 36 steps, loop 4 to 30 and mode 3: a full block with every field away from its start-up
    // value.
    block.set_fields({36, 4, 30});
    set_mode(block, 3);
    for (int s = 1; s <= 36; ++s) {
        // Function codes s * 7 % 130 stay below 130, and durations 255 - s run from 254 down to
        // 219. These are values the import accepts.
        block.set_function_code(s, s * 7 % 130);
        block.set_switched_on(s, s % 2 == 0);
        block.set_duration_code(s, 255 - s);
    }
    const std::string path = dir.file("seq.f_seq");
    ASSERT_TRUE(export_function_sequence(path, block, english()));
    Project target = startup_project();
    const SequenceFileResult result = import_function_sequence(path, function_sequence(target, 1), english());
    ASSERT_TRUE(result) << result.message;
    // Importing must not change the size of the project's function image.
    EXPECT_EQ(target.function_sequence_image.size(), source.function_sequence_image.size());
    const auto a = function_sequence(source, 8).bytes();
    const auto b = function_sequence(target, 1).bytes();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
}

TEST(SequenceFileRoundTrip, ServoSequenceComesBackTheSame) {
    TempDir dir;
    Project source = startup_project();
    set_servo_step_count(source, 2, 6);
    set_servo_sequence_plays_once(source, 2, false);
    set_servo_sequence_extended_travel(source, 2, true);
    set_servo_sequence_sound_on_movement(source, 2, false);
    set_servo_sequence_sound_on_movement(source, 1, true);  // servo 1's option must not leak in
    for (int s = 0; s < 10; ++s) {
        // Positions at 0, 16 ... 144 of the list servo_position_list(true) returns, and times at
        // 4, 29 ... 229, give every step distinct texts.
        servo_sequence(source, 2).positions[static_cast<std::size_t>(s)] = servo_position_list(true)[static_cast<std::size_t>(16 * s)];
        servo_sequence(source, 2).times[static_cast<std::size_t>(s)] = servo_time_list()[static_cast<std::size_t>(25 * s + 4)];
    }
    const std::string path = dir.file("arm.s_seq");
    ASSERT_TRUE(export_servo_sequence(path, source, 2, english()));
    Project target = startup_project();
    set_servo_sequence_sound_on_movement(target, 1, true);
    // Imported into servo 1, whose sound option was switched on, so the file's off must replace
    // it.
    const SequenceFileResult result = import_servo_sequence(path, target, 1, english());
    ASSERT_TRUE(result) << result.message;
    // Besides the position and time texts, the step count and the three options must also come
    // across.
    EXPECT_EQ(servo_sequence(target, 1), servo_sequence(source, 2));
    EXPECT_EQ(servo_step_count(target, 1), 6);
    EXPECT_FALSE(servo_sequence_plays_once(target, 1));
    EXPECT_TRUE(servo_sequence_extended_travel(target, 1));
    EXPECT_FALSE(servo_sequence_sound_on_movement(target, 1));
}

// A file that switches extended travel off brings the servo's own positions
// back into the normal travel, as unticking the box by hand does.
TEST(SequenceFileImport, NormalTravelFromAFileLimitsTheServoPositions) {
    TempDir dir;
    Project source = startup_project();
    const std::string path = dir.file("normal.s_seq");
    // Servo 1 has extended travel off at start-up, so the exported file carries it off.
    ASSERT_TRUE(export_servo_sequence(path, source, 1, english()));
    Project target = startup_project();
    set_servo_sequence_extended_travel(target, 1, true);
    target.servo_sliders[0] = 2300;  // servo 1's rest position, out at the extended end
    ASSERT_TRUE(import_servo_sequence(path, target, 1, english()));
    EXPECT_FALSE(servo_sequence_extended_travel(target, 1));
    // After the import the slider is pulled back from 2300 to 2000.
    EXPECT_EQ(target.servo_sliders[0], 2000);
}

TEST(SequenceFileImport, DurationInMillisecondsCountsAsSuch) {
    Project p = startup_project();
    // Step 1's duration is given in milliseconds and step 2's in seconds with one decimal.
    const std::string file = "2\t1\t2\t\r\nDauer\tAusgang 4\t\r500 ms\t10%\t\r0,2 s\t20%\t\r";
    // Parses file text given in memory, with no disk access.
    const SequenceFileResult result = apply_output_sequence_file(file, output_sequence(p, 1), english());
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(output_sequence(p, 1).duration_code(1), 14);
    // A grid built on the block shows step 1's duration as 0,50 s and step 2's level as 20%.
    OutputSequenceGrid grid(output_sequence(p, 1), captions());
    EXPECT_EQ(grid.cell_text(2, 1), "0,50 s");
    EXPECT_EQ(grid.cell_text(3, 2), "20%");
}

TEST(SequenceFileImport, AcceptsCrLfEverywhereAndKeepsWhatTheFileDoesNotCarry) {
    Project p = startup_project();
    OutputSequenceBlock block = output_sequence(p, 1);
    // Immediate stop, output 9's level and step 5's duration are set first. Their survival shows
    // that the import writes only what the file holds.
    block.set_immediate_stop(true);
    block.set_level(9, 1, 33);  // output 9 is not in the file
    block.set_duration_code(5, 77);  // beyond the file's steps
    // Every line, step lines included, ends with CR LF, and a blank line trails the last step.
    const std::string file = "3\t1\t3\t\r\nDauer\tAusgang 2\t\r\n0,1 s\t2%\t\r\n0,2 s\t4%\t\r\n0,3 s\t6%\t\r\n\r\n";
    const SequenceFileResult result = apply_output_sequence_file(file, block, english());
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(block.fields(), (SequenceFields{3, 1, 3}));
    EXPECT_TRUE(block.immediate_stop());
    EXPECT_EQ(block.level(9, 1), 33);
    EXPECT_EQ(block.duration_code(5), 77);
    // 6% on step 3 gives level code 3.
    EXPECT_EQ(block.level(2, 3), 3);
}

TEST(SequenceFileImport, HeaderOrderOfTheFileDecidesWhichOutputAColumnFeeds) {
    Project p = startup_project();
    // Columns follow the header, not output number. The first level column is output 12, so its
    // 100% becomes code 50 there, while output 2 gets 0.
    const std::string file = "1\t1\t1\t\rDauer\tAusgang 12\tAusgang 2\t\r1 s\t100%\t0%\t\r";
    ASSERT_TRUE(apply_output_sequence_file(file, output_sequence(p, 1), english()));
    EXPECT_EQ(output_sequence(p, 1).level(12, 1), 50);
    EXPECT_EQ(output_sequence(p, 1).level(2, 1), 0);
}

TEST(SequenceFileImport, FunctionSequenceThatPlaysOnceGetsItsLoopEndAtN) {
    Project p = startup_project();
    // The file gives mode 0 with loop end 1. The import sets the loop end to N = 2 instead.
    const std::string file = "2\t1\t1\t0\t\r\n1\t1\t5\t\r2\t0\t6\t\r";
    ASSERT_TRUE(apply_function_sequence_file(file, function_sequence(p, 1), english()));
    EXPECT_EQ(function_sequence(p, 1).fields(), (SequenceFields{2, 1, 2}));
}

TEST(SequenceFileImport, MissingFileGivesAMessage) {
    TempDir dir;
    Project p = startup_project();
    const Project before = p;
    const SequenceFileResult result = import_output_sequence(dir.file("none.a_seq"), output_sequence(p, 1), english());
    EXPECT_FALSE(result);
    // Only part of the English message is checked.
    EXPECT_NE(result.message.find("cannot be read"), std::string::npos) << result.message;
    // A failed read must leave the project equal to its copy.
    EXPECT_EQ(p, before);
}

TEST(SequenceFileImport, HugeFileIsRefusedUnread) {
    TempDir dir;
    Project p = startup_project();
    const Project before = p;
    // 2 MiB of digit characters. The file is refused with "too large" and the project stays
    // unchanged.
    const std::string path = dir.write("huge.f_seq", std::string(2 * 1024 * 1024, '1'));
    const SequenceFileResult result = import_function_sequence(path, function_sequence(p, 1), english());
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find("too large"), std::string::npos) << result.message;
    EXPECT_EQ(p, before);
}

TEST(SequenceFileExport, ReplacesAnOldFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    Project p = startup_project();
    const std::string path = dir.write("old.f_seq", "old contents");
    ASSERT_TRUE(export_function_sequence(path, function_sequence(p, 1), english()));
    // The file now holds exactly what function_sequence_file_bytes gives for the block, with
    // nothing left of the old contents.
    EXPECT_EQ(TempDir::read(path), function_sequence_file_bytes(function_sequence(p, 1)));
    int files = 0;
    // Counts every directory entry. Only the target file may be left, with no temporary file
    // beside it.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(SequenceFileExport, UnwritableFolderGivesAMessage) {
    TempDir dir;
    Project p = startup_project();
    const SequenceFileResult result =
        export_output_sequence(dir.file("missing/folder/x.a_seq"), output_sequence(p, 1), captions(), english());
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find("could not be written"), std::string::npos) << result.message;
}

// ---- bad files: a message, and the sequence in memory unchanged ------------------

enum class Kind { output, function, servo };

struct BadFile {
    Kind kind;
    const char* name;
    std::string bytes;
    // A piece of text the error message must contain.
    const char* message_part;
    friend std::ostream& operator<<(std::ostream& os, const BadFile& c) { return os << c.name; }
};

class SequenceBadImport : public ::testing::TestWithParam<BadFile> {};

TEST_P(SequenceBadImport, GivesAMessageAndChangesNothing) {
    const BadFile& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("bad.seq", c.bytes);
    Project p = startup_project();
    // Sequence 2 gets contents that differ from start-up, so any partial import would change p and
    // fail the comparison with before.
    fill_output_sequence(output_sequence(p, 2));
    const Project before = p;
    SequenceFileResult result;
    switch (c.kind) {
        case Kind::output: result = import_output_sequence(path, output_sequence(p, 2), english()); break;
        case Kind::function: result = import_function_sequence(path, function_sequence(p, 2), english()); break;
        case Kind::servo: result = import_servo_sequence(path, p, 2, english()); break;
    }
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find(c.message_part), std::string::npos) << result.message;
    // Compares the whole project, so a failed import may not have touched any sequence.
    EXPECT_EQ(p, before);
}

// Ends first with CR LF and appends count copies of line, each ending with CR. When first already
// holds the header, this CR LF ends the header row.
std::string lines(std::string first, const std::string& line, int count) {
    first += "\r\n";
    for (int i = 0; i < count; ++i) first += line + "\r";
    return first;
}

// Writes 10 default step lines, with odd_line in place of line odd_at; -1 replaces none. A full
// file is 11 + 10 * 16 characters: "10\t1\t0\t1\t" plus CR LF is 11, and each default step line
// with its CR is 16. So cutting at 11 + 9 * 16 leaves nine step lines.
std::string servo_file(const std::string& first, const std::string& odd_line = "", int odd_at = -1) {
    std::string text = first + "\r\n";
    for (int i = 0; i < 10; ++i) text += (i == odd_at ? odd_line : std::string("1,500 ms\t0,1 s\t")) + "\r";
    return text;
}

const std::string a_head = "Dauer\tAusgang 1\t";

// The binary cases pass an explicit length so the embedded zero bytes stay in the string. The
// closing lambda names each test after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Sequence, SequenceBadImport,
    ::testing::Values(
        BadFile{Kind::output, "output_empty", "", "empty"},
        BadFile{Kind::output, "output_blank_lines", "\r\n\r\n", "empty"},
        BadFile{Kind::output, "output_binary", std::string("2\t1\t2\t\0\x01\x02", 9), "binary"},
        BadFile{Kind::output, "output_first_line_short", "2\t1\t\r\n" + a_head + "\r1 s\t0%\t\r1 s\t0%\t\r",
                "expected 3 numbers"},
        BadFile{Kind::output, "output_first_line_long", "2\t1\t2\t9\t\r\n" + a_head + "\r1 s\t0%\t\r1 s\t0%\t\r",
                "expected 3 numbers"},
        BadFile{Kind::output, "output_word_for_number", "2\tone\t2\t\r\n", "no whole number"},
        BadFile{Kind::output, "output_37_steps", lines("37\t1\t37\t\r\n" + a_head, "1 s\t0%\t", 37),
                "number of steps 37 lies outside 1 - 36"},
        BadFile{Kind::output, "output_more_step_lines", lines("36\t1\t36\t\r\n" + a_head, "1 s\t0%\t", 37),
                "37 step lines"},
        BadFile{Kind::output, "output_fewer_step_lines", lines("3\t1\t3\t\r\n" + a_head, "1 s\t0%\t", 2),
                "2 step lines"},
        BadFile{Kind::output, "output_loop_start_0", lines("2\t0\t2\t\r\n" + a_head, "1 s\t0%\t", 2), "loop start 0"},
        BadFile{Kind::output, "output_loop_end_beyond", lines("2\t1\t3\t\r\n" + a_head, "1 s\t0%\t", 2), "loop end 3"},
        BadFile{Kind::output, "output_no_header", "2\t1\t2\t\r\n", "header row"},
        BadFile{Kind::output, "output_output_23", lines("1\t1\t1\t\r\nDauer\tAusgang 23\t", "1 s\t0%\t", 1),
                "names no output"},
        BadFile{Kind::output, "output_twice", lines("1\t1\t1\t\r\nDauer\tAusgang 5\tAusgang 5\t", "1 s\t0%\t0%\t", 1),
                "two columns"},
        BadFile{Kind::output, "output_too_few_fields", lines("2\t1\t2\t\r\nDauer\tAusgang 1\tAusgang 2\t", "1 s\t0%\t", 2),
                "expected 3 values"},
        BadFile{Kind::output, "output_too_many_fields", lines("2\t1\t2\t\r\n" + a_head, "1 s\t0%\t4%\t", 2),
                "expected 2 values"},
        BadFile{Kind::output, "output_level_102", lines("1\t1\t1\t\r\n" + a_head, "1 s\t102%\t", 1), "0% - 100%"},
        BadFile{Kind::output, "output_level_word", lines("1\t1\t1\t\r\n" + a_head, "1 s\thalf\t", 1), "no level"},
        BadFile{Kind::output, "output_duration_30s", lines("1\t1\t1\t\r\n" + a_head, "30 s\t0%\t", 1),
                "lies outside 0,01 s - 24,60 s"},
        BadFile{Kind::output, "output_duration_0", lines("1\t1\t1\t\r\n" + a_head, "0,00 s\t0%\t", 1), "lies outside"},
        BadFile{Kind::output, "output_duration_word", lines("1\t1\t1\t\r\n" + a_head, "long\t0%\t", 1), "no duration"},
        BadFile{Kind::function, "function_empty", "", "empty"},
        BadFile{Kind::function, "function_binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "binary"},
        BadFile{Kind::function, "function_mode_4", lines("1\t1\t1\t4\t", "1\t1\t1\t", 1), "mode 4"},
        BadFile{Kind::function, "function_no_mode", lines("1\t1\t1\t", "1\t1\t1\t", 1), "expected 4 numbers"},
        BadFile{Kind::function, "function_40_steps", lines("40\t1\t40\t2\t", "1\t1\t1\t", 40), "1 - 36"},
        BadFile{Kind::function, "function_more_step_lines", lines("2\t1\t2\t2\t", "1\t1\t1\t", 3), "3 step lines"},
        BadFile{Kind::function, "function_code_300", lines("1\t1\t1\t0\t", "300\t1\t1\t", 1), "function 300"},
        BadFile{Kind::function, "function_starts_sequence", lines("1\t1\t1\t0\t", "131\t1\t1\t", 1),
                "starts a function sequence"},
        BadFile{Kind::function, "function_switch_2", lines("1\t1\t1\t0\t", "1\t2\t1\t", 1), "switch 2"},
        BadFile{Kind::function, "function_duration_0", lines("1\t1\t1\t0\t", "1\t1\t0\t", 1), "duration code 0"},
        BadFile{Kind::function, "function_duration_256", lines("1\t1\t1\t0\t", "1\t1\t256\t", 1), "duration code 256"},
        BadFile{Kind::function, "function_too_few_fields", lines("1\t1\t1\t0\t", "1\t1\t", 1), "expected 3 numbers"},
        BadFile{Kind::function, "function_too_many_fields", lines("1\t1\t1\t0\t", "1\t1\t1\t1\t", 1),
                "expected 3 numbers"},
        BadFile{Kind::function, "function_negative", lines("1\t1\t1\t0\t", "-1\t1\t1\t", 1), "no whole number"},
        BadFile{Kind::servo, "servo_empty", "", "empty"},
        BadFile{Kind::servo, "servo_binary", std::string("\xff\xfe\0\x31", 4), "binary"},
        BadFile{Kind::servo, "servo_11_steps", servo_file("11\t1\t0\t1\t"), "number of steps 11"},
        BadFile{Kind::servo, "servo_flag_2", servo_file("10\t2\t0\t1\t"), "once 2"},
        BadFile{Kind::servo, "servo_three_flags", servo_file("10\t1\t0\t"), "expected 4 numbers"},
        BadFile{Kind::servo, "servo_nine_lines", servo_file("10\t1\t0\t1\t").substr(0, 11 + 9 * 16), "9 step lines"},
        BadFile{Kind::servo, "servo_position_2_5", servo_file("10\t1\t0\t1\t", "2,500 ms\t0,1 s\t", 4),
                "0,700 ms - 2,300 ms"},
        BadFile{Kind::servo, "servo_time_30", servo_file("10\t1\t0\t1\t", "1,500 ms\t30 s\t", 9), "0,1 s - 25,5 s"},
        BadFile{Kind::servo, "servo_time_0", servo_file("10\t1\t0\t1\t", "1,500 ms\t0 s\t", 0), "0,1 s - 25,5 s"},
        BadFile{Kind::servo, "servo_position_word", servo_file("10\t1\t0\t1\t", "middle\t0,1 s\t", 2), "no position"},
        BadFile{Kind::servo, "servo_one_field", servo_file("10\t1\t0\t1\t", "1,500 ms\t", 3), "expected 2 texts"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbelle

namespace orbelle::test {
namespace {

// The messages come from the text table: a German user reads them in German.
TEST(SequenceFileMessages, SpeakTheLanguageOfTheTextTable) {
    // Loaded from Deutsch.lang. Each import call gets its own text_lookup built on this table.
    TextTable german;
    german.apply_file(std::string(ORBELLE_LANG_DIR) + "/Deutsch.lang");
    TempDir dir;
    Project p = startup_project();
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"37\t1\t37\t\r\n", "Zeile 1: Schrittzahl 37 liegt außerhalb 1 - 36."},
        {"2\tone\t2\t\r\n", "Zeile 1: Wert für Schleifenstart \"one\" ist keine ganze Zahl."},
        {"", "Die Datei ist leer."},
    };
    // Each case overwrites x.a_seq and imports it into sequence 1. The whole message must match,
    // including the line prefix and the field name.
    for (const auto& c : cases) {
        const SequenceFileResult r = import_output_sequence(dir.write("x.a_seq", c.bytes), output_sequence(p, 1), text_lookup(german));
        EXPECT_EQ(r.message, c.expected);
    }
    // The missing-file message carries the full path in quotes, followed by the reason.
    const SequenceFileResult missing = import_output_sequence(dir.file("none.a_seq"), output_sequence(p, 1), text_lookup(german));
    EXPECT_EQ(missing.message, "Die Datei \"" + dir.file("none.a_seq") + "\" kann nicht gelesen werden: Datei nicht gefunden.");
}

}  // namespace
}  // namespace orbelle::test
