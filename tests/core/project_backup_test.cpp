// The project copy on the card.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/project/project_backup.h"
#include "project_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

namespace fs = std::filesystem;

struct BackupFixture {
    TempDir sounds;
    TempDir card;
    Project project = startup_new_project();
    ProjectFileState state{"/home/user/Bagger.zor", "/home/user/", false};

    BackupFixture() {
        for (int slot : {1, 5}) {
            SoundSlot& s = project.sound(slot);
            s.file = sounds.write("s" + std::to_string(slot) + ".wav", "RIFF" + std::to_string(slot));
            s.stamp = "01.02.2024 10:00:0" + std::to_string(slot);
            s.samples = 1000u * static_cast<unsigned>(slot);
        }
    }
    BackupResult run(bool quick = false) {
        ScriptedUi ui;
        return project_backup(project, state, card.path().string(), quick, ui, write_settings());
    }
    fs::path folder() const { return card.path() / "backup"; }
};

// A backup folder already holding an older project file shows that the backup removes project
// files that are not the current one.
TEST(ProjectBackup, WritesSoundsTableAndProjectWithBareNames) {
    BackupFixture f;
    f.card.write("backup-placeholder", "");
    fs::create_directories(f.folder());
    { std::ofstream(f.folder() / "Old.zor") << "old"; }
    // The first run on an empty backup folder copies every sound that has a file. Here only slots
    // 1 and 5 have one, which gives the count of 2.
    const BackupResult r = f.run();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.state_code, backup_state::done);
    EXPECT_EQ(r.sounds_copied, 2);
    EXPECT_EQ(TempDir::read((f.folder() / "s5.wav").string()), "RIFF5");
    const std::string table = TempDir::read((f.folder() / "sounds.cfg").string());
    // The table begins with slot 1's line: its stamp and 1000 samples. Slot 2's line follows with
    // an empty stamp and 0 samples. Both lines end in CR LF.
    EXPECT_EQ(table.rfind("01.02.2024 10:00:01 1000 100\r\n 0 100\r\n", 0), 0u);
    EXPECT_FALSE(fs::exists(f.folder() / "Old.zor"));
    // The copy stores each sound by its bare name. Loading resolves that name against the backup
    // folder, which gives back the full path.
    const Project copy = load((f.folder() / "Bagger.zor").string());
    EXPECT_EQ(copy.sound(5).file, (f.folder() / "s5.wav").string());
}

TEST(ProjectBackup, CopiesOnlyWhatChanged) {
    BackupFixture f;
    ASSERT_TRUE(f.run().ok);
    // Nothing changed since the last run, so nothing is copied. A changed volume on slot 5 then
    // makes exactly that one sound count as changed.
    EXPECT_EQ(f.run().sounds_copied, 0);
    f.project.sound(5).volume = 120;
    EXPECT_EQ(f.run().sounds_copied, 1);

    // The quick card write keeps the backup's sounds.cfg as it was.
    const std::string before = TempDir::read((f.folder() / "sounds.cfg").string());
    f.project.sound(1).volume = 50;
    // The quick run still succeeds, but sounds.cfg must stay byte for byte as it was, even after
    // slot 1's volume has changed.
    EXPECT_TRUE(f.run(true).ok);
    EXPECT_EQ(TempDir::read((f.folder() / "sounds.cfg").string()), before);
}

TEST(ProjectBackup, MissingSoundStopsWithItsStateCode) {
    BackupFixture f;
    // Slot 9 points at a file that does not exist, so the sound-copy stage fails. Because that
    // stage comes first, no project file reaches the backup folder.
    f.project.sound(9).file = "/nonexistent/gone.wav";
    const BackupResult r = f.run();
    EXPECT_FALSE(r.ok);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->state_code, backup_state::copying_sounds);
    EXPECT_FALSE(fs::exists(f.folder() / "Bagger.zor"));
}

}  // namespace
}  // namespace orbelle::test
