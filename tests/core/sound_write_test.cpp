// The sound write-out into a card folder: only what changed is converted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/project/startup_project.h"
#include "core/sounds/sound_table.h"
#include "sound_test_support.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;
using test::pcm16;
using test::RecordingInteraction;
using test::TempDir;
using test::wav_bytes;

// Fixture with three source WAVs in slots 1, 7 and 100 of a new project. Each test writes them
// into a card folder in a temp dir, while ui records the statuses and states the write shows and
// text renders each id as "<id>".
class SoundWriteOut : public ::testing::Test {
protected:
    TempDir sources;
    TempDir card;
    Project project = startup_new_project(',');
    RecordingInteraction ui;
    TextLookup text = test::id_texts();
    CardFolderTarget target{card.path().string()};

    void SetUp() override {
        // wav_bytes({}, ...) uses the default spec of mono 16-bit PCM, so each sample becomes two
        // raw bytes. Slot 1's three samples make a 6-byte raw file.
        project.sound(1).file = sources.write("one.wav", wav_bytes({}, pcm16({1, 2, 3})));
        project.sound(7).file = sources.write("seven.wav", wav_bytes({}, pcm16({10, 20})));
        project.sound(100).file = sources.write("hundred.wav", wav_bytes({}, pcm16({5})));
    }
    // Checked and written out as a card write does: the write goes by the statuses the check took.
    SoundWriteResult write(bool quick = false) {
        // checked stays alive until write_sounds returns, which it must, because options.taken
        // only points at its statuses.
        SoundCheckOptions check;
        const SoundCheckResult checked = check_sounds(project, check, ui, text);
        EXPECT_TRUE(checked.ok);
        SoundWriteOptions options;
        options.quick = quick;
        options.taken = &checked.statuses;
        return write_sounds(project, target, options, ui, text);
    }
    std::string table() const { return TempDir::read(card.file("sounds.cfg")); }
};

TEST_F(SoundWriteOut, WritesRawFilesAndTheTable) {
    const SoundWriteResult r = write();
    ASSERT_TRUE(r.ok);
    // Converted slots are listed in ascending slot order.
    EXPECT_EQ(r.converted, (std::vector<int>{1, 7, 100}));
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({10, 20}));
    EXPECT_EQ(fs::file_size(card.file("001.raw")), 6u);
    EXPECT_EQ(fs::file_size(card.file("100.raw")), 2u);

    const std::string t = table();
    const auto lines = parse_sound_table(t);
    // The last newline is the very last byte of the table.
    EXPECT_EQ(t.size() - t.find_last_of('\n'), 1u);  // ends with CR LF
    // The table's lines are indexed by slot minus one, so lines[6] is slot 7: its stamp, 2 for its
    // two samples, and volume 100. lines[1] is slot 2, which has no file, so its stamp is blank
    // and its count is 0.
    EXPECT_EQ(*lines[6], project.sound(7).stamp + " 2 100");
    EXPECT_EQ(*lines[1], " 0 100");
    // There is one line per slot up to 163, so index 162 exists and the table holds 163 newlines.
    EXPECT_TRUE(lines[162]);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 163);
    // Statuses are rendered through id_texts: 285 with the file name and percent during a
    // conversion, and 286 at the end. States 60, 61 and 62 follow in that order.
    EXPECT_EQ(ui.statuses.back(), "<286>\r\n");
    EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "<285> 'seven.wav' (0,0%)"), ui.statuses.end());
    EXPECT_EQ(ui.states, (std::vector<int>{60, 61, 62}));
}

TEST_F(SoundWriteOut, SecondWriteConvertsNothing) {
    ASSERT_TRUE(write().ok);
    const SoundWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.converted.empty());
    EXPECT_TRUE(again.deleted.empty());
}

// Volume 50 halves each sample, so 10 and 20 become 5 and 10, and the table line takes the new
// volume.
TEST_F(SoundWriteOut, VolumeChangeConvertsExactlyThatSlot) {
    ASSERT_TRUE(write().ok);
    project.sound(7).volume = 50;
    const SoundWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.converted, (std::vector<int>{7}));
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({5, 10}));
    EXPECT_EQ(*parse_sound_table(table())[6], project.sound(7).stamp + " 2 50");
}

// Another file of the same length put in place with the old time stamp, as
// unpacking a sound pack does.
void replace_keeping_size_and_time(const std::string& path, const std::string& bytes) {
    // The old write time is put back after writing, so size and time both match what the last
    // write recorded and only the content can differ. An ASSERT failure here just returns from
    // this helper.
    const auto stamp = fs::last_write_time(path);
    ASSERT_EQ(fs::file_size(path), bytes.size());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::last_write_time(path, stamp);
}

TEST_F(SoundWriteOut, ContentReplacedWithSameSizeAndTimeIsConvertedAgain) {
    ASSERT_TRUE(write().ok);
    // Two samples, like the old file, so the byte count is unchanged and only the content hash can
    // reveal the change.
    replace_keeping_size_and_time(project.sound(7).file, wav_bytes({}, pcm16({-7, 99})));
    const SoundWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.converted, (std::vector<int>{7}));
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({-7, 99}));
    // And the next write trusts the new record.
    EXPECT_TRUE(write().converted.empty());
}

// The bytes are identical, so the hash matches the record and no conversion follows from the file
// having been rewritten.
TEST_F(SoundWriteOut, TouchedButUnchangedFileIsNotConvertedAgain) {
    ASSERT_TRUE(write().ok);
    const std::string path = project.sound(7).file;
    replace_keeping_size_and_time(path, TempDir::read(path));  // same bytes, new status
    EXPECT_TRUE(write().converted.empty());
}

TEST_F(SoundWriteOut, MissingOrDamagedRecordOnlyCostsConversions) {
    ASSERT_TRUE(write().ok);
    // A missing record and an unparseable one both lead to a full conversion, and the write after
    // that finds a fresh record and converts nothing.
    for (const std::string& record : {std::string(), std::string("garbage\n1\tx\n")}) {
        if (record.empty()) fs::remove(card.file(sound_record_name));
        else card.write(sound_record_name, record);
        const SoundWriteResult again = write();
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(again.converted, (std::vector<int>{1, 7, 100}));
        EXPECT_TRUE(write().converted.empty());
    }
}

// A quick write converts changed sounds but does not rewrite sounds.cfg. Slots 1 and 100 still
// match both the record and the table, so only slot 7 comes up again.
TEST_F(SoundWriteOut, QuickWriteKeepsTheRecordOfTheUnchangedSounds) {
    ASSERT_TRUE(write().ok);
    project.sound(7).volume = 80;
    EXPECT_EQ(write(true).converted, (std::vector<int>{7}));
    // The table still holds slot 7's old line: only slot 7 goes again.
    EXPECT_EQ(write().converted, (std::vector<int>{7}));
    EXPECT_TRUE(write().converted.empty());
}

// The check runs while slot 7's source still exists. The source is then deleted, so the write
// converts slot 1 at its new volume and fails at slot 7. At that point the record no longer
// matches the card and has to be gone.
TEST_F(SoundWriteOut, RecordIsRemovedWhileConversionsRun) {
    ASSERT_TRUE(write().ok);
    ASSERT_TRUE(fs::exists(card.file(sound_record_name)));
    SoundCheckOptions check;
    ASSERT_TRUE(check_sounds(project, check, ui, text).ok);
    project.sound(1).volume = 90;
    fs::remove(project.sound(7).file);  // the write stops at slot 7
    project.sound(7).volume = 90;
    // Default options: no statuses taken from a check and not quick.
    EXPECT_FALSE(write_sounds(project, target, {}, ui, text).ok);
    // Slot 1's raw file is new, the record would still describe the old one.
    EXPECT_FALSE(fs::exists(card.file(sound_record_name)));
}

// The first two values are fixed reference outputs of the hash. A record survives a trip through
// its text form with its table line, six status fields and hash intact; slots never set stay
// empty, and text under a foreign header parses to no entries.
TEST(SoundFingerprint, HashIsXxh64AndRecordRoundTrips) {
    EXPECT_EQ(content_hash_of(""), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(content_hash_of("abc"), 0x44BC2CF5AD770999ull);
    std::string long_text;
    for (int i = 0; i < 100; ++i) long_text += static_cast<char>(i * 7);
    EXPECT_NE(content_hash_of(long_text), content_hash_of(long_text.substr(1)));
    SoundRecord record{};
    // Index 6 is slot 7, as in the table.
    record[6] = SoundRecordEntry{"13.12.2026 09:05:01 2 100", {12, -5, 99, 7, 3, true}, 0xABCDEF0123456789ull};
    record[162] = SoundRecordEntry{" 0 100", {0, 0, 0, 0, 0, false}, 1};
    const SoundRecord back = parse_sound_record(sound_record_text(record));
    ASSERT_TRUE(back[6] && back[162]);
    EXPECT_EQ(back[6]->table_line, record[6]->table_line);
    EXPECT_EQ(back[6]->status, record[6]->status);
    EXPECT_EQ(back[6]->hash, record[6]->hash);
    EXPECT_FALSE(back[0]);
    EXPECT_FALSE(parse_sound_record("other header\n")[6]);
}

// Clearing a slot's file deletes its raw file on the next write, lists the slot in deleted and
// shows status 457 with the raw file's path.
TEST_F(SoundWriteOut, EmptiedSlotDeletesItsRawFile) {
    ASSERT_TRUE(write().ok);
    project.sound(7).file.clear();
    const SoundWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.deleted, (std::vector<int>{7}));
    EXPECT_FALSE(fs::exists(card.file("007.raw")));
    EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "<457> '" + card.file("007.raw") + "'"),
              ui.statuses.end());
}

// A missing raw file and a 1-byte one, where two samples need 4 bytes, both get converted again,
// listed in slot order.
TEST_F(SoundWriteOut, MissingOrWrongSizedRawFileIsConvertedAgain) {
    ASSERT_TRUE(write().ok);
    fs::remove(card.file("001.raw"));
    card.write("007.raw", "x");
    const SoundWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.converted, (std::vector<int>{1, 7}));
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({10, 20}));
}

// A quick write creates the raw files but leaves an existing sounds.cfg as it was.
TEST_F(SoundWriteOut, QuickWriteLeavesTheTableAlone) {
    card.write("sounds.cfg", "old\r\n");
    ASSERT_TRUE(write(true).ok);
    EXPECT_EQ(table(), "old\r\n");
    EXPECT_TRUE(fs::exists(card.file("001.raw")));
}

// After slot 1 is converted, slot 7's source is missing. The write stops with state 61, writes
// neither slot 7, slot 100 nor the table, clears the status line and shows a message that begins
// with texts 1901 and 1902 around the state.
TEST_F(SoundWriteOut, FailureStopsBeforeTheTableAndLeavesNoHalfFile) {
    SoundCheckOptions check;
    ASSERT_TRUE(check_sounds(project, check, ui, text).ok);
    fs::remove(project.sound(7).file);  // gone after the check
    const SoundWriteResult r = write_sounds(project, target, {}, ui, text);
    EXPECT_FALSE(r.ok);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->state_code, 61);
    EXPECT_EQ(r.converted, (std::vector<int>{1}));
    EXPECT_FALSE(fs::exists(card.file("007.raw")));
    EXPECT_FALSE(fs::exists(card.file("100.raw")));
    EXPECT_FALSE(fs::exists(card.file("sounds.cfg")));
    EXPECT_EQ(ui.statuses.back(), "");
    EXPECT_EQ(ui.messages.back().message.rfind("<1901>61\r\n<1902>", 0), 0u);
}

// Volume 300 pushes ±30000 past the 16-bit range, so the samples are clipped to 32767 and -32768.
// The result is exactly one message titled 335, and the write still succeeds.
TEST_F(SoundWriteOut, ClipWarningShownAndFileWrittenAnyway) {
    project.sound(7).file = sources.write("loud.wav", wav_bytes({}, pcm16({30000, -30000})));
    project.sound(7).volume = 300;
    ASSERT_TRUE(write().ok);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "<335>");
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({32767, -32768}));
}

// Slot 2 is new with 4 samples and slot 7 changed with 2, so changed_samples is 4 + 2 = 6 and
// convert_bytes is 6 × 2 = 12.
TEST_F(SoundWriteOut, PlanCountsChangedSamplesOfSlotsThatHadALine) {
    ASSERT_TRUE(write().ok);
    project.sound(7).volume = 120;
    project.sound(2).file = sources.write("new.wav", wav_bytes({}, pcm16({1, 1, 1, 1})));
    SoundCheckOptions check;
    ASSERT_TRUE(check_sounds(project, check, ui, text).ok);
    const SoundWritePlan plan = plan_sound_write(project, target);
    EXPECT_EQ(plan.convert, (std::vector<int>{2, 7}));
    EXPECT_EQ(plan.changed_samples, 6u);  // slot 2's old line " 0 100" exists too
    EXPECT_EQ(plan.convert_bytes, 12u);
}

// The check's status of a slot's source counts only for the file it was taken
// of: a slot that names another file since is looked at afresh.
TEST_F(SoundWriteOut, StatusTakenOfAnotherFileDoesNotCount) {
    ASSERT_TRUE(write().ok);
    SoundCheckOptions check;
    const SoundCheckResult checked = check_sounds(project, check, ui, text);
    // statuses[6] is slot 7's status, taken of seven.wav.
    ASSERT_TRUE(checked.statuses[6].has_value());
    project.sound(7).file = sources.write("other.wav", wav_bytes({}, pcm16({11, 21})));
    // Slot 7 now names other.wav, so the status taken of seven.wav is ignored. The plan is then
    // the same as one made with no statuses at all.
    const SoundWritePlan plan = plan_sound_write(project, target, {}, &checked.statuses);
    EXPECT_EQ(plan.convert, (std::vector<int>{7}));
    EXPECT_TRUE(plan_sound_write(project, target, {}, nullptr).convert == plan.convert);
}

TEST(SoundTable, RawFileNamesHaveThreeDigits) {
    // Slot numbers are zero-padded to three digits.
    EXPECT_EQ(raw_file_name(7), "007.raw");
    EXPECT_EQ(raw_file_name(163), "163.raw");
}

}  // namespace
}  // namespace orbelle
