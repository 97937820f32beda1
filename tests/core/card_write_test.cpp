// Writing a project to a card folder: images, zor.cfg, firmware.bin, the
// write counter and the whole command.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/image/configuration_image.h"
#include "core/project/startup_project.h"
#include "core/sdcard/card_write.h"
#include "sound_test_support.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;
using test::pcm16;
using test::RecordingInteraction;
using test::TempDir;
using test::wav_bytes;

// Produces the version code followed by filler bytes up to `size`. A version code longer than
// `size` gets no filler at all.
std::string firmware_bytes(const std::string& version, std::size_t size = 300) {
    std::string b = version;
    for (std::size_t i = b.size(); i < size; ++i) b += static_cast<char>(i * 7);
    return b;
}

// Writes only the three images, zor.cfg and firmware.bin straight into a temporary card folder.
// Sounds and the write counter play no part. The firmware image carries version "160b".
class CardImages : public ::testing::Test {
protected:
    TempDir card;
    Project project = startup_new_project(',');
    RecordingInteraction ui;
    TextLookup text = test::id_texts();
    FirmwareImage firmware{firmware_bytes("160b"), "160b"};

    CardImagesResult write(const std::optional<FirmwareImage>& fw) {
        return write_card_images(project, card.path().string(), fw, ui, text);
    }
};

// An oversized old config.cfg must be replaced completely, not overwritten in place. The progress
// states run 30 to 43 in order.
TEST_F(CardImages, WritesTheThreeImagesInPlaceOfOldOnes) {
    card.write("config.cfg", std::string(9000, 'x'));
    const CardImagesResult r = write(firmware);
    ASSERT_TRUE(r.ok);
    const ImageBuildResult image = build_configuration_image(project);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(TempDir::read(card.file("config.cfg")),
              std::string(reinterpret_cast<const char*>(image.image().data()), image.image().size()));
    EXPECT_EQ(fs::file_size(card.file("a_seq.cfg")), 6832u);
    EXPECT_EQ(fs::file_size(card.file("f_seq.cfg")), 896u);
    EXPECT_EQ(ui.states, (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43}));
}

// In an existing zor.cfg of 64 bytes only bytes 4 and 5 change. Byte 4 gets the volume code, 73
// for volume 10 as listed in VolumeCodes, and byte 5 gets 1.
TEST_F(CardImages, ZorCfgOf64BytesKeepsItsOtherBytes) {
    std::string old(64, '\0');
    for (int i = 0; i < 64; ++i) old[static_cast<std::size_t>(i)] = static_cast<char>(200 - i);
    card.write("zor.cfg", old);
    project.set_field(210, "10");
    ASSERT_TRUE(write(std::nullopt).ok);
    std::string expected = old;
    expected[4] = 73;
    expected[5] = 1;
    EXPECT_EQ(TempDir::read(card.file("zor.cfg")), expected);
}

// A missing zor.cfg is created with six bytes. The first four are zero, and byte 4 is 8, the code
// for the new project's volume of 100. A shorter file keeps its own bytes and is padded with zeros
// up to byte 4.
TEST_F(CardImages, MissingOrShortZorCfgGrowsToSixBytes) {
    ASSERT_TRUE(write(std::nullopt).ok);
    EXPECT_EQ(TempDir::read(card.file("zor.cfg")), std::string("\0\0\0\0\x08\x01", 6));
    card.write("zor.cfg", "ab");
    project.set_field(210, "50");  // 80 - 36 = 44
    ASSERT_TRUE(write(std::nullopt).ok);
    EXPECT_EQ(TempDir::read(card.file("zor.cfg")), std::string("ab\0\0\x2C\x01", 6));
}

TEST_F(CardImages, VolumeCodes) {
    for (const auto& [volume, code] : {std::pair{"100", 8}, {"10", 73}, {"55", 40}, {"45", 48}}) {
        project.set_field(210, volume);
        EXPECT_EQ(zor_volume_code(project), code) << volume;
    }
}

// old_firmware_version reads four spaces when the card has no firmware.bin yet. The message
// appears only when an old file exists and its version differs from the image. An older file that
// is longer than the image is shortened to the image, not just overwritten from the start.
TEST_F(CardImages, FirmwareMessageOnlyForAnotherVersion) {
    // No firmware.bin yet: written without a message.
    CardImagesResult r = write(firmware);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.old_firmware_version, "    ");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(TempDir::read(card.file("firmware.bin")), firmware.bytes);
    // The same version again: no message.
    r = write(firmware);
    EXPECT_FALSE(r.firmware_message_shown);
    EXPECT_TRUE(ui.messages.empty());
    // Another version, and a longer old file: the message once, the file cut to the image.
    card.write("firmware.bin", firmware_bytes("150a", 5000));
    r = write(firmware);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.firmware_message_shown);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].message, "<452>\r\n\r\n<453>\r\n<454>\r\n\r\n<455>\r\n\r\n<456>");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::error);
    EXPECT_EQ(TempDir::read(card.file("firmware.bin")), firmware.bytes);
}

TEST_F(CardImages, WithoutFirmwareTheCardsFileStays) {
    card.write("firmware.bin", "150aOLD");
    const CardImagesResult r = write(std::nullopt);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.firmware_written);
    EXPECT_EQ(TempDir::read(card.file("firmware.bin")), "150aOLD");
}

// The file must begin with a four-character version code. A too-short file, an executable header
// and a code containing a space are all refused. The error names the path and uses a different
// closing text for a missing file.
TEST(FirmwareFile, MustStartWithAVersionCode) {
    TempDir dir;
    const TextLookup text = test::id_texts();
    std::string error;
    const auto good = load_firmware_image(dir.write("fw.bin", firmware_bytes("160b")), text, &error);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->version, "160b");
    for (const std::string& bad : {std::string("16"), std::string("\x7F" "ELF....", 8), std::string("16 b....")}) {
        EXPECT_FALSE(load_firmware_image(dir.write("bad.bin", bad), text, &error));
        EXPECT_EQ(error, "<1104>" + dir.file("bad.bin") + "<1105>");
    }
    EXPECT_FALSE(load_firmware_image(dir.file("none.bin"), text, &error));
    EXPECT_EQ(error, "<1104>" + dir.file("none.bin") + "<1106>");
}

// The callback counts how often count_card_write reports that the card is to be formatted.
class WriteCounter : public ::testing::Test {
protected:
    TempDir card;
    RecordingInteraction ui;
    int formats = 0;
    CardCountResult count() {
        return count_card_write(card.path().string(), ui, test::id_texts(), [this] { ++formats; });
    }
    std::string counter_file() const { return TempDir::read(card.file("defrag.cfg")); }
};

// A counter file that cannot be read as a number restarts the count at 1 without asking anything.
TEST_F(WriteCounter, StartsAtOneAndCountsUp) {
    EXPECT_EQ(count().counter, 1);
    EXPECT_EQ(counter_file(), "1\r\n");
    EXPECT_EQ(count().counter, 2);
    card.write("defrag.cfg", "garbage");
    EXPECT_EQ(count().counter, 1);
    EXPECT_TRUE(ui.questions.empty());
}

// The question is asked when the stored counter is already 100 before counting. Going from 99 to
// 100 asks nothing. At 100, with no answer queued, the answer counts as no and the counter
// continues at 51. Forty-eight more writes reach 99, the next reaches 100 silently, and the one
// after asks again. A yes answer then calls the format callback once and restarts the counter at
// 1.
TEST_F(WriteCounter, FormatQuestionAtOneHundredAndAgainAfterFiftyMore) {
    card.write("defrag.cfg", "99\r\n");
    EXPECT_FALSE(count().asked);  // 99 -> 100
    const CardCountResult at_100 = count();
    EXPECT_TRUE(at_100.asked);
    EXPECT_EQ(at_100.counter, 51);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].message, "<260>\r\n<261>\r\n<262>\r\n\r\n<263>");
    for (int i = 0; i < 48; ++i) count();  // 52 .. 99
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(count().counter, 100);
    EXPECT_EQ(ui.questions.size(), 1u);
    ui.answers = {Answer::yes};
    const CardCountResult yes = count();
    EXPECT_TRUE(yes.format_chosen);
    EXPECT_EQ(yes.counter, 1);
    EXPECT_EQ(formats, 1);
}

// Slot 3 names its file by bare name, so it is found beside the project file. Slot 100 names an
// absolute path.
class CardWrite : public ::testing::Test {
protected:
    TempDir sources;
    TempDir card;
    Project project = startup_new_project(',');
    RecordingInteraction ui;
    TextLookup text = test::id_texts();
    CardWriteOptions options;

    void SetUp() override {
        options.card_folder = card.path().string();
        options.project_file = sources.file("truck.zor");
        project.sound(3).file = "idle.wav";  // beside the project
        sources.write("idle.wav", wav_bytes({}, pcm16({1, 2, 3, 4})));
        project.sound(100).file = sources.write("horn.wav", wav_bytes({}, pcm16({9})));
    }
    CardWriteResult write() { return write_card(project, options, ui, text); }
};

// The sound total is 10 bytes: four samples of two bytes for slot 3 plus one sample for slot 100.
TEST_F(CardWrite, WritesEverythingAndCounts) {
    options.firmware_file = sources.write("fw.bin", firmware_bytes("160b"));
    const CardWriteResult r = write();
    ASSERT_TRUE(r.ok);
    for (const char* name : {"config.cfg", "a_seq.cfg", "f_seq.cfg", "zor.cfg", "firmware.bin", "sounds.cfg",
                             "003.raw", "100.raw", "defrag.cfg"})
        EXPECT_TRUE(fs::exists(card.file(name))) << name;
    EXPECT_FALSE(fs::exists(card.file("backup")));
    EXPECT_EQ(r.converted, (std::vector<int>{3, 100}));
    EXPECT_EQ(r.write_counter, 1);
    EXPECT_EQ(r.checked_slots[2].samples, 4u);
    EXPECT_EQ(r.checked_slots[2].file, "idle.wav");
    EXPECT_EQ(r.sound_bytes_total, 10u);
    EXPECT_EQ(ui.statuses.back(), "<1108>");
    EXPECT_EQ(ui.last_overall, 100);

    // Files that would get the same bytes are left as they are.
    // An older time stamp (any, as long as the file system keeps it) shows a rewrite.
    const fs::file_time_type old_time = fs::last_write_time(card.file("config.cfg")) - std::chrono::hours(48);
    // The three files are back-dated before a second write with the same bytes. The unchanged
    // stamps then prove they were left alone, while the counter still counts up to 2.
    for (const char* name : {"config.cfg", "sounds.cfg", "zor.cfg"}) fs::last_write_time(card.file(name), old_time);
    const CardWriteResult again = write();
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.converted.empty());
    EXPECT_EQ(again.write_counter, 2);
    for (const char* name : {"config.cfg", "sounds.cfg", "zor.cfg"})
        EXPECT_EQ(fs::last_write_time(card.file(name)), old_time) << name;
    const std::string zor_before = TempDir::read(card.file("zor.cfg"));
    // Changing the master volume must rewrite config.cfg and change byte 4 of zor.cfg.
    project.set_field(210, "50");  // the master volume, in config.cfg and zor.cfg
    ASSERT_TRUE(write().ok);
    EXPECT_NE(fs::last_write_time(card.file("config.cfg")), old_time);
    const std::string zor_after = TempDir::read(card.file("zor.cfg"));
    ASSERT_GE(zor_after.size(), zor_cfg_min_size);
    EXPECT_NE(zor_after, zor_before);
    EXPECT_EQ(static_cast<unsigned char>(zor_after[4]), 0x2C);  // the code of volume 50
    EXPECT_EQ(static_cast<unsigned char>(zor_after[5]), 1);
}

TEST_F(CardWrite, BackupWhenTheProjectAsksForIt) {
    project.set_flag(Flag::project_copy_on_card, true);
    const CardWriteResult r = write();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.backup_written);
    EXPECT_TRUE(fs::exists(card.file("backup/truck.zor")));
    EXPECT_TRUE(fs::exists(card.file("backup/idle.wav")));
    EXPECT_TRUE(fs::exists(card.file("backup/sounds.cfg")));
}

// The new idle.wav has the same size and the same time stamp as before. Only its content differs,
// yet slot 3 is converted again and the backup copy is replaced.
TEST_F(CardWrite, BackupTakesASoundWhoseContentChanged) {
    project.set_flag(Flag::project_copy_on_card, true);
    ASSERT_TRUE(write().ok);
    const std::string idle = sources.file("idle.wav");
    const auto stamp = fs::last_write_time(idle);
    const std::string other = wav_bytes({}, pcm16({-4, -3, -2, -1}));
    ASSERT_EQ(other.size(), fs::file_size(idle));
    std::ofstream(idle, std::ios::binary | std::ios::trunc) << other;
    fs::last_write_time(idle, stamp);
    const CardWriteResult r = write();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.converted, (std::vector<int>{3}));
    EXPECT_EQ(TempDir::read(card.file("backup/idle.wav")), other);
}

// A quick write leaves an existing sounds.cfg untouched. Once a volume-label callback is set, it
// receives the label and the status drops one of its texts.
TEST_F(CardWrite, WithoutFirmwareTheStatusSaysSoAndQuickWriteKeepsTheTable) {
    options.quick = true;
    card.write("sounds.cfg", "old\r\n");
    const CardWriteResult r = write();
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(fs::exists(card.file("firmware.bin")));
    EXPECT_EQ(ui.statuses.back(), "<1108> <1107> <1103>");
    EXPECT_EQ(TempDir::read(card.file("sounds.cfg")), "old\r\n");

    std::string label;
    options.set_volume_label = [&label](const std::string& l) {
        label = l;
        return true;
    };
    ASSERT_TRUE(write().ok);
    EXPECT_EQ(label, "ZOR-TK-4");
    EXPECT_EQ(ui.statuses.back(), "<1108> <1103>");
}

TEST_F(CardWrite, MissingCardFolderWritesNothing) {
    options.card_folder = card.file("no-such-card");
    const CardWriteResult r = write();
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].message, "<339>\r\n" + card.file("no-such-card"));
}

// "no-p" carries no valid version code, so the write stops before the card folder gets any file.
TEST_F(CardWrite, BadFirmwareFileWritesNothing) {
    options.firmware_file = sources.write("fw.bin", "no-p");
    EXPECT_FALSE(write().ok);
    EXPECT_TRUE(fs::is_empty(card.path()));
}

TEST_F(CardWrite, RefusedSoundStopsBeforeTheCardChanges) {
    sources.write("idle.wav", "not a wav");
    const CardWriteResult r = write();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.checked_slots[2].has_file());
    EXPECT_TRUE(fs::is_empty(card.path()));
}

TEST_F(CardWrite, RefusedSoundSaysNothingWasWrittenAndWhy) {
    sources.write("idle.wav", "not a wav");
    const CardWriteResult r = write();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.stop_report, "<1126> <1129><1110> 3 'idle.wav': <1115>");
    EXPECT_EQ(ui.statuses.back(), r.stop_report);
}

// A directory standing where 007.raw goes makes the write fail after 003.raw. The report lists in
// order what was written and then what was not, starting with 007.raw.
TEST_F(CardWrite, StopPartWayNamesWhatWasAndWasNotWritten) {
    project.sound(7).file = sources.write("seven.wav", wav_bytes({}, pcm16({1})));
    // A folder where slot 7's raw file goes cannot be replaced.
    fs::create_directories(card.file("007.raw/inside"));
    const CardWriteResult r = write();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.converted, (std::vector<int>{3}));
    EXPECT_EQ(r.stop_report.rfind("<1127>config.cfg, a_seq.cfg, f_seq.cfg, zor.cfg, 003.raw<1128>007.raw, 100.raw, "
                                  "sounds.cfg, defrag.cfg. <1129>'",
                                  0),
              0u)
        << r.stop_report;
    EXPECT_EQ(ui.statuses.back(), r.stop_report);
}

// With skipping on, both slots are left out and the rest is still written. The status for a file
// that is not a WAV uses a different text than the one for a missing file.
TEST_F(CardWrite, SkippedSoundsAreLeftOutAndTheRestIsWritten) {
    options.skip_unusable_sounds = true;
    options.report_missing_sounds = false;
    sources.write("idle.wav", "not a wav");
    project.sound(7).file = sources.file("gone.wav");
    const CardWriteResult r = write();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.left_out, (std::vector<int>{3, 7}));
    EXPECT_EQ(r.converted, (std::vector<int>{100}));
    EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "<1130>3<1131>idle.wav' (<1115>)"), ui.statuses.end());
    EXPECT_NE(std::find(ui.statuses.begin(), ui.statuses.end(), "<1130>7<1131>" + sources.file("gone.wav") + "' (<1114>)"),
              ui.statuses.end());
}

// A card size of zero counts as unknown, not as full, so every sound is still converted.
TEST_F(CardWrite, CardSizeOfZeroIsNotAFullCard) {
    options.card_size = 0.0;  // as a card watcher that could not read the size
    const CardWriteResult r = write();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.converted, (std::vector<int>{3, 100}));
    // The folder's own size was readable: nothing to say about it.
    EXPECT_EQ(std::count(ui.statuses.begin(), ui.statuses.end(), "<1124>128<1125>"), 0);
}

// After the write, the unused bound in field 19 is reset to 255, and field_resets reports the
// reset. The warning names stage 1 in both of its parts.
TEST_F(CardWrite, UsedStageWithoutSteadySoundIsWarnedAndUnusedBoundsAreReset) {
    project.set_field(19, "230");  // the bound of a fifth gear the project does not use
    const CardWriteResult r = write();
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].title, "<250>");
    EXPECT_EQ(ui.messages[0].message.rfind("<251>1<252>\r\n\r\n<253>1<254>", 0), 0u);
    EXPECT_EQ(r.field_resets.at(19), "255");
}

// The card folder loses its write bits, so the write must fail with state 33 and error number 70.
// It must show the permission texts and must not write defrag.cfg.
TEST_F(CardWrite, WriteProtectedCardStopsWithThePermissionTexts) {
    ORBELLE_SKIP_ON_WINDOWS("folder permission bits");
    fs::permissions(card.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The write runs as an unprivileged user, and every check is made inside the lambda, which
    // returns a single verdict.
    const bool verdict = test::as_unprivileged_user([&] {
        const CardWriteResult r = write();
        if (r.ok || !r.error || r.error->state_code != 33 || r.error->error_number != 70) return false;
        const std::string& m = ui.messages.back().message;
        return m.rfind("<1901>33\r\n<1902>70\r\n", 0) == 0 &&
               m.ends_with("\r\n\r\n<449>\r\n<450>\r\n<451>") &&
               ui.statuses.back().rfind("<1126> <1129>'", 0) == 0 && !fs::exists(card.file("defrag.cfg"));
    });
    // The owner's permissions are restored before the verdict is checked, so the temporary folder
    // can still be removed even if the test fails.
    fs::permissions(card.path(), fs::perms::owner_all);
    EXPECT_TRUE(verdict);
}

}  // namespace
}  // namespace orbelle
