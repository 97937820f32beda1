// The sound write-out into a card folder: only what changed is converted.
#include <gtest/gtest.h>

#include <filesystem>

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

class SoundWriteOut : public ::testing::Test {
protected:
    TempDir sources;
    TempDir card;
    Project project = startup_new_project(',');
    RecordingInteraction ui;
    TextLookup text = test::id_texts();
    CardFolderTarget target{card.path().string()};

    void SetUp() override {
        project.sound(1).file = sources.write("one.wav", wav_bytes({}, pcm16({1, 2, 3})));
        project.sound(7).file = sources.write("seven.wav", wav_bytes({}, pcm16({10, 20})));
        project.sound(100).file = sources.write("hundred.wav", wav_bytes({}, pcm16({5})));
    }
    SoundWriteResult write(bool quick = false) {
        SoundCheckOptions check;
        EXPECT_TRUE(check_sounds(project, check, ui, text).ok);
        SoundWriteOptions options;
        options.quick = quick;
        return write_sounds(project, target, options, ui, text);
    }
    std::string table() const { return TempDir::read(card.file("sounds.cfg")); }
};

TEST_F(SoundWriteOut, WritesRawFilesAndTheTable) {
    const SoundWriteResult r = write();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.converted, (std::vector<int>{1, 7, 100}));
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({10, 20}));
    EXPECT_EQ(fs::file_size(card.file("001.raw")), 6u);
    EXPECT_EQ(fs::file_size(card.file("100.raw")), 2u);

    const std::string t = table();
    const auto lines = parse_sound_table(t);
    EXPECT_EQ(t.size() - t.find_last_of('\n'), 1u);  // ends with CR LF
    EXPECT_EQ(*lines[6], project.sound(7).stamp + " 2 100");
    EXPECT_EQ(*lines[1], " 0 100");
    EXPECT_TRUE(lines[162]);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 163);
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

TEST_F(SoundWriteOut, VolumeChangeConvertsExactlyThatSlot) {
    ASSERT_TRUE(write().ok);
    project.sound(7).volume = 50;
    const SoundWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.converted, (std::vector<int>{7}));
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({5, 10}));
    EXPECT_EQ(*parse_sound_table(table())[6], project.sound(7).stamp + " 2 50");
}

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

TEST_F(SoundWriteOut, MissingOrWrongSizedRawFileIsConvertedAgain) {
    ASSERT_TRUE(write().ok);
    fs::remove(card.file("001.raw"));
    card.write("007.raw", "x");
    const SoundWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.converted, (std::vector<int>{1, 7}));
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({10, 20}));
}

TEST_F(SoundWriteOut, QuickWriteLeavesTheTableAlone) {
    card.write("sounds.cfg", "old\r\n");
    ASSERT_TRUE(write(true).ok);
    EXPECT_EQ(table(), "old\r\n");
    EXPECT_TRUE(fs::exists(card.file("001.raw")));
}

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

TEST_F(SoundWriteOut, ClipWarningShownAndFileWrittenAnyway) {
    project.sound(7).file = sources.write("loud.wav", wav_bytes({}, pcm16({30000, -30000})));
    project.sound(7).volume = 300;
    ASSERT_TRUE(write().ok);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "<335>");
    EXPECT_EQ(TempDir::read(card.file("007.raw")), pcm16({32767, -32768}));
}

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

TEST(SoundTable, RawFileNamesHaveThreeDigits) {
    EXPECT_EQ(raw_file_name(7), "007.raw");
    EXPECT_EQ(raw_file_name(163), "163.raw");
}

}  // namespace
}  // namespace orbelle
