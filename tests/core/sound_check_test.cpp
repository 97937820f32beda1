// Checking and measuring the sound slots' WAV files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/project/startup_project.h"
#include "core/sounds/wav_check.h"
#include "sound_test_support.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace orbelle {
namespace {

using test::pcm16;
using test::RecordingInteraction;
using test::TempDir;
using test::WavSpec;
using test::wav_bytes;

// One bad file per case: the bytes written to disk, the refusal read_wav_info must report for
// them, and the text wav_refusal_message must build. The name becomes the test's name through the
// instantiation lambda, so it may hold only letters, digits and underscores.
struct RefusalCase {
    const char* name;
    std::string bytes;
    WavRefusal refusal;
    std::string message;  // with "P" for the path
};

// Changes only the channel count, rate and bit depth, and leaves every other WavSpec field at its
// default.
WavSpec with(int channels, std::uint32_t rate, int bits) {
    WavSpec s;
    s.channels = channels;
    s.rate = rate;
    s.bits = bits;
    return s;
}

// Renames the first "data" in the bytes to "dat_". The file keeps its samples, but no chunk is
// called data any more. This relies on the first match being the chunk id; the samples 1 and 2
// cannot spell it.
std::string without_data_chunk() {
    std::string b = wav_bytes({}, pcm16({1, 2}));
    b.replace(b.find("data"), 4, "dat_");
    return b;
}

// The header states a data size other than the real one. It is int64 so that 0xFFFFFFFF fits as it
// stands.
WavSpec lying(std::int64_t stated) {
    WavSpec s;
    s.stated_size = stated;
    return s;
}

// An empty file is refused as not_riff, the same as a file starting "RIFX". A stated data size of
// 0xFFFFFFFF gives a data_size refusal whose message has its own form, unlike the others. The
// order case is wrong in all three fields but reports channels only.
const RefusalCase refusal_cases[] = {
    {"bits24", wav_bytes(with(1, 44100, 24), std::string(6, '\0')), WavRefusal::bits,
     "<292>P<301>24<302>\r\n\r\n<305>"},
    {"channels3", wav_bytes(with(3, 44100, 16), std::string(6, '\0')), WavRefusal::channels,
     "<292>P<298>\r\n\r\n<305>"},
    {"rate48000", wav_bytes(with(1, 48000, 16), std::string(6, '\0')), WavRefusal::rate,
     "<292>P<299>48000<300>\r\n\r\n<305>"},
    {"not_riff", "RIFX" + wav_bytes({}, pcm16({1})).substr(4), WavRefusal::not_riff, "<292>P<296>"},
    {"zero_length", std::string(), WavRefusal::not_riff, "<292>P<296>"},
    {"no_data", without_data_chunk(), WavRefusal::no_data_chunk, "<292>P<1100>"},
    {"size_ffffffff", wav_bytes(lying(0xFFFFFFFF), pcm16({1, 2})), WavRefusal::data_size, "<258>\r\nP"},
    // Channels are checked before the rate, the rate before the bits.
    {"order", wav_bytes(with(0, 8000, 12), std::string(4, '\0')), WavRefusal::channels, "<292>P<298>\r\n\r\n<305>"},
};

class WavRefusals : public ::testing::TestWithParam<RefusalCase> {};

// The path "P" is passed instead of the temp path, so the expected text does not depend on where
// TempDir puts its folder. A refused read must leave info empty.
TEST_P(WavRefusals, RefusedWithTheProgramsMessage) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("x.wav", c.bytes);
    const WavReadResult r = read_wav_info(path);
    EXPECT_FALSE(r.info);
    EXPECT_EQ(r.refusal, c.refusal);
    const Message m = wav_refusal_message(r, "P", test::id_texts());
    EXPECT_EQ(m.message, c.message);
}

// Names each instance after its case, for example
// Bad/WavRefusals.RefusedWithTheProgramsMessage/bits24.
INSTANTIATE_TEST_SUITE_P(Bad, WavRefusals, ::testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets the format code, the bit depth and whether the header uses the extensible form.
WavSpec coded(int format, int bits, bool extensible = false) {
    WavSpec s;
    s.format = format;
    s.bits = bits;
    s.extensible = extensible;
    return s;
}

struct FormatCase {
    const char* name;
    WavSpec spec;
    int refused_format;  // 0: accepted
    const char* shown;   // the format as the message names it
};

// The extensible_pcm case shows that format code 1 is accepted in the extensible form. For an
// extensible header, r.value carries 0x10000 above the code, so float in that form reports
// 0x10003. An unnamed code is shown in hex after a fixed text.
const FormatCase format_cases[] = {
    {"pcm8", coded(1, 8), 0, ""},
    {"pcm16", coded(1, 16), 0, ""},
    {"extensible_pcm", coded(1, 16, true), 0, ""},
    {"alaw", coded(6, 8), 6, "A-law"},
    {"mulaw", coded(7, 8), 7, "mu-law"},
    {"float", coded(3, 16), 3, "<1122>"},
    {"ms_adpcm", coded(2, 8), 2, "Microsoft ADPCM"},
    {"ima_adpcm", coded(0x11, 8), 0x11, "IMA ADPCM"},
    {"unnamed", coded(0x1234, 16), 0x1234, "<1123>0x1234"},
    {"extensible_float", coded(3, 16, true), 0x10003, "<1122> (WAVE_FORMAT_EXTENSIBLE)"},
};

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

// 8- and 16-bit values of other formats would be converted into noise.
TEST_P(WavFormats, OnlyPcmIsAccepted) {
    const FormatCase& c = GetParam();
    TempDir dir;
    // Every case carries the same 8 data bytes whatever its format or bits, which is why each
    // accepted case expects data_size 8.
    const WavReadResult r = read_wav_info(dir.write("x.wav", wav_bytes(c.spec, pcm16({1, 2, 3, 4}))));
    if (c.refused_format == 0) {
        ASSERT_TRUE(r.info);
        EXPECT_EQ(r.info->data_size, 8u);
        return;
    }
    EXPECT_FALSE(r.info);
    EXPECT_EQ(r.refusal, WavRefusal::format);
    // r.value carries the refused format code, and the message names that code through c.shown.
    EXPECT_EQ(r.value, c.refused_format);
    const Message m = wav_refusal_message(r, "P", test::id_texts());
    EXPECT_EQ(m.title, "<297>");
    EXPECT_EQ(m.message, std::string("<292>P<1120>") + c.shown + "<1121>\r\n\r\n<305>");
}

INSTANTIATE_TEST_SUITE_P(Table, WavFormats, ::testing::ValuesIn(format_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list chunk is built with an explicit length of 24 because of its embedded NULs: 4 + 4 + 4 +
// 12. Its subchunk size is 12, the length of "data is here". A reader that searched for the word
// would stop inside the list chunk. Walking by chunk sizes finds the real data chunk at the end of
// the file: 3 samples × 2 bytes = 6.
TEST(WavCheck, ListChunkHoldingTheWordDataDoesNotMoveTheSamples) {
    TempDir dir;
    WavSpec list;
    list.list_chunk = std::string("INFOICMT\x0C\0\0\0data is here", 24);
    const std::string bytes = wav_bytes(list, pcm16({100, -100, 7}));
    const WavReadResult r = read_wav_info(dir.write("list.wav", bytes));
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->data_offset, bytes.size() - 6);
    EXPECT_EQ(r.info->data_size, 6u);
}

TEST(WavCheck, ChunkBeforeTheFormatIsWalkedOver) {
    // A JUNK chunk before "fmt ": the fields are not at their usual offsets.
    TempDir dir;
    // Ten 0x80 bytes are 8-bit silence, giving a data size of 10.
    std::string bytes = wav_bytes(coded(1, 8), std::string(10, '\x80'));
    std::string junk = "JUNK";
    test::put_le(junk, 6, 4);
    junk += std::string(6, '\0');
    // Offset 12 is just after "RIFF", its size field and "WAVE". The JUNK chunk therefore sits
    // where "fmt " would be, and the reader must skip its 6-byte body to reach it.
    bytes.insert(12, junk);
    const WavReadResult r = read_wav_info(dir.write("junk.wav", bytes));
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->bits, 8);
    EXPECT_EQ(r.info->data_size, 10u);
}

TEST(WavCheck, BrokenChunkSizesFallBackToTheSearch) {
    // The format chunk claims more bytes than the file has.
    TempDir dir;
    std::string bytes = wav_bytes({}, pcm16({5, 6}));
    // In the default layout, offsets 16 and 17 are the low bytes of the fmt chunk size. The bytes
    // 0x00 and 0x10 make it 0x1000 = 4096 while the file holds far fewer bytes. The reader still
    // finds the last 4 bytes as data.
    bytes[16] = '\x00';
    bytes[17] = '\x10';
    const WavReadResult r = read_wav_info(dir.write("broken.wav", bytes));
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->data_offset, bytes.size() - 4);
    EXPECT_EQ(r.info->data_size, 4u);
}

TEST(WavCheck, AcceptsExtensibleFormatListChunkAndAnyCase) {
    TempDir dir;
    WavSpec ext;
    ext.extensible = true;
    ext.channels = 2;
    WavSpec list;
    list.list_chunk = "INFOISFT\x06\0\0\0Lavf58";
    // The extensible stereo file holds 4 values, which is 2 frames, and gives 2 module samples.
    // The list file holds 2 mono values. In both, data is the last chunk, so its end is the file's
    // end.
    for (const auto& [name, bytes] : {std::pair{"ext.wav", wav_bytes(ext, pcm16({1, 2, 3, 4}))},
                                      std::pair{"list.wav", wav_bytes(list, pcm16({1, 2}))}}) {
        const WavReadResult r = read_wav_info(dir.write(name, bytes));
        ASSERT_TRUE(r.info) << name;
        EXPECT_EQ(module_samples(*r.info), 2u) << name;
        EXPECT_EQ(r.info->data_offset + r.info->data_size, r.info->file_size) << name;
    }
    std::string lower = wav_bytes({}, pcm16({1, 2}));
    // Chunk ids are matched without regard to case: "riff" and "DaTa" are both accepted.
    lower.replace(0, 4, "riff");
    lower.replace(lower.find("data"), 4, "DaTa");
    const WavReadResult r = read_wav_info(dir.write("lower.wav", lower));
    ASSERT_TRUE(r.info);
    EXPECT_EQ(r.info->data_size, 4u);
}

TEST(WavCheck, FolderAndMissingAndUnreadableFiles) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.wav"));
    EXPECT_EQ(read_wav_info(dir.file("folder.wav")).refusal, WavRefusal::folder);
    EXPECT_EQ(read_wav_info(dir.file("none.wav")).refusal, WavRefusal::missing);
#ifndef _WIN32  // file permission bits and named pipes in a folder are POSIX things
    const std::string locked = dir.write("locked.wav", wav_bytes({}, pcm16({1})));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // The check runs as an unprivileged user because a privileged process can read a file even
    // with no permission bits. Opening a FIFO for reading can block until a writer appears, so the
    // pipe must be refused as unreadable without waiting.
    EXPECT_TRUE(test::as_unprivileged_user([&] { return read_wav_info(locked).refusal == WavRefusal::unreadable; }));
    ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0644), 0);
    EXPECT_EQ(read_wav_info(dir.file("pipe.wav")).refusal, WavRefusal::unreadable);  // and does not hang
#endif
    // A folder gets its own message. "F" stands where the path goes.
    const Message m = wav_refusal_message(read_wav_info(dir.file("folder.wav")), "F", test::id_texts());
    EXPECT_EQ(m.message, "<292>F<1101>");
}

TEST(WavCheck, LengthTextMinutesAndSeconds) {
    // The counts are 44100 Hz samples. 231525 / 44100 = 5.25 s, shown as "0:05,250". 44100 × 75 is
    // 75 s, which is "1:15.000". The second argument is the decimal separator.
    EXPECT_EQ(sound_length_text(0, ','), "0:00,000");
    EXPECT_EQ(sound_length_text(231525, ','), "0:05,250");
    EXPECT_EQ(sound_length_text(44100 * 75, '.'), "1:15.000");
}

class SoundCheck : public ::testing::Test {
protected:
    // Each test gets a fresh project built with ',' as separator, which is why lengths read like
    // "0:01,000".
    Project project = startup_new_project(',');
    TempDir dir;
    RecordingInteraction ui;
    SoundCheckOptions options;
    // Writes a default-spec WAV with 2 × samples zero bytes. The checks below find that it
    // measures as 44100 Hz with exactly that many samples.
    std::string good(const std::string& name, int samples) {
        return dir.write(name, wav_bytes({}, std::string(2 * static_cast<std::size_t>(samples), '\0')));
    }
};

// The two files give 44100 + 10 = 44110 samples at 2 bytes each. Slot 5 has a sample count but no
// file, and the check resets it to 0 and "0:00,000".
TEST_F(SoundCheck, MeasuresEverySlot) {
    project.sound(1).file = good("a.wav", 44100);
    project.sound(163).file = good("b.wav", 10);
    project.sound(5).samples = 99;  // no file: cleared
    const SoundCheckResult r = check_sounds(project, options, ui, test::id_texts());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.sound_bytes_total, 2u * 44110u);
    EXPECT_EQ(sound_bytes_total(project), r.sound_bytes_total);
    EXPECT_EQ(project.sound(1).samples, 44100u);
    EXPECT_EQ(project.sound(1).rate, 44100u);
    EXPECT_EQ(project.sound(1).length_text, "0:01,000");
    EXPECT_FALSE(project.sound(1).stamp.empty());
    EXPECT_EQ(project.sound(5).samples, 0u);
    EXPECT_EQ(project.sound(5).length_text, "0:00,000");
    EXPECT_TRUE(ui.messages.empty());
}

// The stamp written into sounds.cfg is the file's modification time, to the
// second, whether the header was just read or remembered from a first check.
TEST_F(SoundCheck, StampIsTheFilesModificationTime) {
    const std::string path = good("a.wav", 10);
    project.sound(1).file = path;
    // Just before a second boundary: a stamp rounded instead of cut shows the next second.
    const auto at = std::filesystem::file_time_type::clock::now() - std::chrono::hours(50);
    std::filesystem::last_write_time(
        path, std::chrono::floor<std::chrono::seconds>(at) + std::chrono::milliseconds(999));
    // The stamp is cleared before each pass, so each pass must write it again. It must match
    // file_stamp and keep its fixed length of 19 characters.
    for (int pass = 0; pass < 2; ++pass) {
        project.sound(1).stamp.clear();
        ASSERT_TRUE(check_sounds(project, options, ui, test::id_texts()).ok);
        EXPECT_EQ(project.sound(1).stamp, file_stamp(path)) << "pass " << pass;
        EXPECT_EQ(project.sound(1).stamp.size(), 19u);
    }
}

// A header is read again after its file was written over, even in place with
// the same size and time stamp (a second check must not go by the first one).
TEST_F(SoundCheck, FileWrittenOverInPlaceIsMeasuredAgain) {
    // 8 bytes of 16-bit mono at 44100 Hz are 4 frames and 4 samples.
    const std::string path = dir.write("over.wav", wav_bytes(with(1, 44100, 16), std::string(8, '\0')));
    project.sound(1).file = path;
    ASSERT_TRUE(check_sounds(project, options, ui, test::id_texts()).ok);
    EXPECT_EQ(project.sound(1).rate, 44100u);
    EXPECT_EQ(project.sound(1).samples, 4u);
    const auto stamp = std::filesystem::last_write_time(path);
    {
        // Opening with in|out does not truncate, so the new header and data of the same length
        // overwrite the old ones in place. Restoring the write time afterwards leaves both size
        // and time unchanged.
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out << wav_bytes(with(2, 22050, 16), std::string(8, '\0'));
    }
    std::filesystem::last_write_time(path, stamp);
    ASSERT_TRUE(check_sounds(project, options, ui, test::id_texts()).ok);
    EXPECT_EQ(project.sound(1).rate, 22050u);
    EXPECT_EQ(project.sound(1).samples, 4u);  // two channels halve, 22050 Hz doubles
    // Zeroing the count shows that a third check measures again instead of keeping the slot's
    // value.
    project.sound(1).samples = 0;
    ASSERT_TRUE(check_sounds(project, options, ui, test::id_texts()).ok);  // unchanged: the same measure
    EXPECT_EQ(project.sound(1).rate, 22050u);
    EXPECT_EQ(project.sound(1).samples, 4u);
}

TEST_F(SoundCheck, BareNamesAreLookedUpInTheProjectFolder) {
    good("beside.wav", 3);
    project.sound(2).file = "beside.wav";
    // The trailing slash is part of the folder string. The slot's file must stay the bare name
    // after the check.
    options.project_folder = dir.path().string() + "/";
    EXPECT_TRUE(check_sounds(project, options, ui, test::id_texts()).ok);
    EXPECT_EQ(project.sound(2).samples, 3u);
    EXPECT_EQ(project.sound(2).file, "beside.wav");
}

TEST_F(SoundCheck, MissingFilesAskUntilCancelled) {
    project.sound(1).file = dir.file("x1.wav");
    project.sound(2).file = dir.file("x2.wav");
    project.sound(3).file = good("ok.wav", 4);
    // There is only one scripted answer. A second question would find none, so the single question
    // proves that Cancel turned the later missing-file reports off.
    ui.answers = {Answer::cancel};
    const SoundCheckResult r = check_sounds(project, options, ui, test::id_texts());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(ui.questions.size(), 1u);  // "Cancel" silenced the second report
    EXPECT_EQ(ui.questions[0].buttons, AskButtons::ok_cancel);
    EXPECT_EQ(ui.questions[0].title, "<291>");
    // The message carries the missing path and the slot number 1.
    EXPECT_EQ(ui.questions[0].message, "<292>" + dir.file("x1.wav") + "<293>1<294>\r\n\r\n<295>");
    EXPECT_FALSE(project.sound(1).has_file());
    EXPECT_FALSE(project.sound(2).has_file());
    EXPECT_EQ(project.sound(3).samples, 4u);  // checking went on
    EXPECT_TRUE(r.missing_reports_off);
}

TEST_F(SoundCheck, RefusedFileEmptiesTheSlotAndStops) {
    // 24-bit data is refused. With stop_at_refusal at its default, the check stops there and slot
    // 2 is never measured.
    project.sound(1).file = dir.write("b.wav", wav_bytes(with(1, 44100, 24), std::string(6, '\0')));
    project.sound(2).file = good("ok.wav", 4);
    const SoundCheckResult r = check_sounds(project, options, ui, test::id_texts());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "<297>");
    EXPECT_FALSE(project.sound(1).has_file());
    EXPECT_EQ(project.sound(1).samples, 0u);
    EXPECT_EQ(project.sound(2).samples, 0u);  // not reached

    options.stop_at_refusal = false;
    // The first run emptied slot 1, so the file is set again. With stopping off, every slot is
    // checked, and the first two findings record slot 1 as refused and slot 2 as ok.
    project.sound(1).file = dir.file("b.wav");
    const SoundCheckResult all = check_sounds(project, options, ui, test::id_texts());
    EXPECT_EQ(project.sound(2).samples, 4u);
    EXPECT_EQ(all.findings[0].kind, SlotFinding::Kind::refused);
    EXPECT_EQ(all.findings[1].kind, SlotFinding::Kind::ok);
}

TEST_F(SoundCheck, SoundBeyondTheCardIsRemovedAndOthersStillFit) {
    // The limit is inclusive. 60 + 60 = 120 > 100 removes b, then 60 + 40 = 100 still fits, so c
    // stays and the total is exactly 100. The message title differs from the refusal title.
    options.card_size = 100;
    project.sound(1).file = good("a.wav", 30);  // 60 bytes
    project.sound(2).file = good("b.wav", 30);  // would make 120
    project.sound(3).file = good("c.wav", 20);  // 100: still fits
    const SoundCheckResult r = check_sounds(project, options, ui, test::id_texts());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(project.sound(1).has_file());
    EXPECT_FALSE(project.sound(2).has_file());
    EXPECT_TRUE(project.sound(3).has_file());
    EXPECT_EQ(r.sound_bytes_total, 100u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "<304>");
    EXPECT_EQ(ui.messages[0].message, "<292>" + dir.file("b.wav") + "<303>");
}

}  // namespace
}  // namespace orbelle
