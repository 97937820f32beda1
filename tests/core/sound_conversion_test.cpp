// Conversion of WAV files into the module's raw samples, checked against
// sample values worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/sounds/raw_conversion.h"
#include "sound_test_support.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

using test::pcm16;
using test::raw_samples;
using test::TempDir;
using test::WavSpec;
using test::wav_bytes;

// Each int becomes one byte, so values above 127 keep their byte: 0xFF is written as byte 0xFF.
std::string bytes8(const std::vector<int>& values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// mode is the number conversion_mode must choose for the input's channels, rate and bits. expected
// is the 16-bit output worked out by hand.
struct ModeCase {
    int mode;
    int channels;
    std::uint32_t rate;
    int bits;
    std::string data;
    std::vector<std::int16_t> expected;
};

class ConversionModes : public ::testing::TestWithParam<ModeCase> {};

// 8 bit: v = 256 x byte - 32768. 22050 Hz: each value, then its mean with the
// next frame's (halves to even); the block's last frame is paired with itself.
const ModeCase mode_cases[] = {
    {1, 1, 22050, 8, bytes8({0x80, 0x81, 0xFF}), {0, 128, 256, 16384, 32512, 32512}},
    {2, 2, 22050, 8, bytes8({0x80, 0x81, 0x00, 0x01}), {128, -16256, -32640, -32640}},
    {3, 1, 44100, 8, bytes8({0x00, 0x80, 0xFF}), {-32768, 0, 32512}},
    {4, 2, 44100, 8, bytes8({0x80, 0x81, 0x7F, 0x80}), {128, -128}},
    {5, 1, 22050, 16, pcm16({1, 2, -3}), {1, 2, 2, 0, -3, -3}},
    {6, 2, 22050, 16, pcm16({1, 2, 3, 4, -1, -2}), {2, 3, 4, 1, -2, -2}},
    {7, 1, 44100, 16, pcm16({32767, -32768, 5}), {32767, -32768, 5}},
    {8, 2, 44100, 16, pcm16({1, 2, 5, 6, -5, -6, 0, -1, 32767, 32767, -32768, -32768}), {2, 6, -6, 0, 32767, -32768}},
};

// Mode 2 traced: the frames (0x80,0x81) and (0x00,0x01) are (0,256) and (-32768,-32512). Mixing
// each frame gives 128 and -32640. The output is 128, then mean(128,-32640) = -16256, then -32640
// twice, the last frame being paired with itself. The header measure, the raw file and the
// in-memory load must all agree.
TEST_P(ConversionModes, RawFileHoldsTheHandWorkedSamples) {
    const ModeCase& c = GetParam();
    TempDir dir;
    WavSpec spec;
    spec.channels = c.channels;
    spec.rate = c.rate;
    spec.bits = c.bits;
    const std::string wav = dir.write("in.wav", wav_bytes(spec, c.data));
    const WavReadResult info = read_wav_info(wav);
    ASSERT_TRUE(info.info);
    EXPECT_EQ(conversion_mode(*info.info), c.mode);
    EXPECT_EQ(module_samples(*info.info), c.expected.size());

    // The third argument is the volume in percent. At 100 the values are unchanged.
    const ConversionResult result = convert_wav_to_raw(wav, dir.file("001.raw"), 100);
    ASSERT_TRUE(result.ok) << result.error;
    const std::string raw = TempDir::read(dir.file("001.raw"));
    EXPECT_EQ(raw.size(), 2 * c.expected.size());
    EXPECT_EQ(raw_samples(raw), c.expected);

    std::string error;
    const auto in_memory = load_module_samples(wav, 100, &error);
    ASSERT_TRUE(in_memory) << error;
    EXPECT_EQ(*in_memory, c.expected);
}

INSTANTIATE_TEST_SUITE_P(AllEight, ConversionModes, ::testing::ValuesIn(mode_cases),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

TEST(SoundConversion, RawBytesAreLittleEndian) {
    TempDir dir;
    const std::string wav = dir.write("in.wav", wav_bytes({}, pcm16({0x1234, -2})));
    ASSERT_TRUE(convert_wav_to_raw(wav, dir.file("r.raw"), 100).ok);
    // 0x1234 is stored as 34 12 and -2 as FE FF, low byte first.
    EXPECT_EQ(TempDir::read(dir.file("r.raw")), std::string("\x34\x12\xFE\xFF", 4));
}

struct VolumeCase {
    int volume;
    std::vector<int> source;
    std::vector<std::int16_t> expected;
    // Counts the products that fell outside the int16 range and were held at its limit.
    std::uint64_t clipped;
};

class SoundVolume : public ::testing::TestWithParam<VolumeCase> {};

// The factor is volume / 100 in double precision and each product is rounded
// half to even: at 110 % the products of 55, 95 and 115 lie just above the
// half in double (61, 105, 127), where exact arithmetic would give 60, 104, 126.
const VolumeCase volume_cases[] = {
    {110, {55, 95, 115, -55, 15, 35}, {61, 105, 127, -61, 16, 38}, 0},
    {50, {3, 5, -3, 1, -1}, {2, 2, -2, 0, 0}, 0},
    {300, {20000, -20000, 100, 10922, -10923}, {32767, -32768, 300, 32766, -32768}, 3},
    {10, {32767, -32768}, {3277, -3277}, 0},
};

TEST_P(SoundVolume, EachProductRoundedAndClipped) {
    const VolumeCase& c = GetParam();
    TempDir dir;
    const std::string wav = dir.write("in.wav", wav_bytes({}, pcm16(c.source)));
    std::vector<std::int16_t> got;
    // The callback may be given the samples in several spans, so they are appended in order.
    const ConversionResult result = convert_wav(wav, c.volume, [&](std::span<const std::int16_t> s) {
        got.insert(got.end(), s.begin(), s.end());
        return true;
    });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(result.clipped, c.clipped);
}

INSTANTIATE_TEST_SUITE_P(Factors, SoundVolume, ::testing::ValuesIn(volume_cases),
                         [](const auto& info) { return "percent" + std::to_string(info.param.volume); });

TEST(SoundConversion, ClipWarningAboveTwentyPercentOfTheDataBytes) {
    TempDir dir;
    // 4 samples = 8 data bytes; 2 clipped = 25 %: warned. 1 clipped = 12.5 %: not.
    const std::string loud = dir.write("loud.wav", wav_bytes({}, pcm16({20000, -20000, 1, 1})));
    const std::string some = dir.write("some.wav", wav_bytes({}, pcm16({20000, 1, 1, 1})));
    const auto sink = [](std::span<const std::int16_t>) { return true; };
    const ConversionResult a = convert_wav(loud, 300, sink);
    const ConversionResult b = convert_wav(some, 300, sink);
    // Of 8 data bytes, 2 clipped samples give 25 % and a warning, while 1 gives 12.5 % and none.
    EXPECT_TRUE(a.clip_warning());
    EXPECT_DOUBLE_EQ(a.clip_percent(), 25.0);
    EXPECT_FALSE(b.clip_warning());

    const Message m = clip_warning_message(a, "loud.wav", test::id_texts());
    EXPECT_EQ(m.title, "<335>");
    EXPECT_EQ(m.message, "<336>\r\n<337>loud.wav<338>25<92>\r\n<93>\r\n<94>");
}

TEST(SoundConversion, BlockBoundaryPairsTheLastFrameWithItself) {
    // 16-bit mono 22050 Hz: 2 560 000 frames fill the first block of 5 120 000 bytes.
    TempDir dir;
    // Two frames more than the first block holds, so exactly two frames fall into a second block.
    const int frames = static_cast<int>(conversion_block_bytes / 2) + 2;
    std::vector<int> source(static_cast<std::size_t>(frames));
    // The values run from -10000 to 9990, which fits int16 and makes neighbouring frames differ,
    // so a mean is told apart from a repeated value.
    for (int i = 0; i < frames; ++i) source[static_cast<std::size_t>(i)] = (i % 2000) * 10 - 10000;
    WavSpec spec;
    spec.rate = 22050;
    const std::string wav = dir.write("long.wav", wav_bytes(spec, pcm16(source)));

    std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
    std::string error;
    std::vector<std::int16_t> out;
    const ConversionResult result = convert_wav(
        wav, 100,
        [&](std::span<const std::int16_t> s) {
            out.insert(out.end(), s.begin(), s.end());
            return true;
        },
        [&](std::uint32_t block, std::uint32_t count) { blocks.emplace_back(block, count); });
    ASSERT_TRUE(result.ok);
    // At 22050 Hz each frame gives two output values.
    ASSERT_EQ(out.size(), 2u * static_cast<std::size_t>(frames));
    EXPECT_EQ(blocks, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 2}, {1, 2}}));

    const std::size_t last = conversion_block_bytes / 2 - 1;  // last frame of block 1
    EXPECT_EQ(out[2 * last], source[last]);
    EXPECT_EQ(out[2 * last + 1], source[last]);  // not the mean with the next block's frame
    // The frame before the last still takes its mean with the last frame, since both lie in the
    // same block.
    EXPECT_EQ(out[2 * last - 1], sample_mean(source[last - 1], source[last]));
    // The second block starts afresh: its first frame and its mean with the next frame.
    EXPECT_EQ(out[2 * last + 2], source[last + 1]);
    EXPECT_EQ(out[2 * last + 3], sample_mean(source[last + 1], source[last + 2]));
}

TEST(SoundConversion, OneSecondEightBitMono22050) {
    TempDir dir;
    WavSpec spec;
    spec.rate = 22050;
    spec.bits = 8;
    // 22050 bytes of 8-bit mono at 22050 Hz give 22050 frames, which doubles to 44100 samples, one
    // second, and 88200 raw bytes.
    const std::string wav = dir.write("s.wav", wav_bytes(spec, std::string(22050, '\x80')));
    const WavReadResult info = read_wav_info(wav);
    ASSERT_TRUE(info.info);
    EXPECT_EQ(module_samples(*info.info), 44100u);
    EXPECT_EQ(sound_length_text(44100, ','), "0:01,000");
    ASSERT_TRUE(convert_wav_to_raw(wav, dir.file("001.raw"), 100).ok);
    EXPECT_EQ(std::filesystem::file_size(dir.file("001.raw")), 88200u);
}

TEST(SoundConversion, SixteenBitStereo44100) {
    TempDir dir;
    WavSpec spec;
    spec.channels = 2;
    // 176400 bytes / (2 channels × 2 bytes) = 44100 frames, which stay 44100 samples at 44100 Hz.
    const std::string wav = dir.write("s.wav", wav_bytes(spec, std::string(176400, '\0')));
    const WavReadResult info = read_wav_info(wav);
    ASSERT_TRUE(info.info);
    EXPECT_EQ(module_samples(*info.info), 44100u);
}

// Sizes that lie: the raw file always holds exactly 2 x the samples the table records.
struct SizeCase {
    const char* name;
    std::string data;
    // Goes into WavSpec::stated_size. beyond_end states 1000 against the 6 bytes written, and the
    // other cases pass -1.
    std::int64_t stated;
    std::vector<std::int16_t> expected;
};

class SoundSizes : public ::testing::TestWithParam<SizeCase> {};

// odd: 3 bytes give 1.5 samples, rounded to 2, and the stray byte 0x01 is not used; the value 7 is
// repeated instead. beyond_end: only the 6 bytes present are read, giving 3 samples. empty: 0
// samples and an empty raw file.
const SizeCase size_cases[] = {
    // 3 bytes of 16-bit data: 1.5 samples round to 2; the partial one repeats the last.
    {"odd", pcm16({7}) + std::string("\x01", 1), -1, {7, 7}},
    // The header claims 1000 bytes; the file holds 6.
    {"beyond_end", pcm16({1, 2, 3}), 1000, {1, 2, 3}},
    {"empty", std::string(), -1, {}},
};

TEST_P(SoundSizes, RawFileMatchesTheMeasuredSamples) {
    const SizeCase& c = GetParam();
    TempDir dir;
    WavSpec spec;
    spec.stated_size = c.stated;
    const std::string wav = dir.write("in.wav", wav_bytes(spec, c.data));
    const WavReadResult info = read_wav_info(wav);
    ASSERT_TRUE(info.info);
    EXPECT_EQ(module_samples(*info.info), c.expected.size());
    ASSERT_TRUE(convert_wav_to_raw(wav, dir.file("r.raw"), 100).ok);
    EXPECT_EQ(raw_samples(TempDir::read(dir.file("r.raw"))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lying, SoundSizes, ::testing::ValuesIn(size_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundConversion, FailedConversionLeavesNoRawFile) {
    TempDir dir;
    const std::string raw = dir.file("002.raw");
    // The path names no existing file, so the read is refused as missing before any raw file is
    // made.
    const ConversionResult result = convert_wav_to_raw(dir.file("gone.wav"), raw, 100);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.refusal.refusal, WavRefusal::missing);
    EXPECT_FALSE(std::filesystem::exists(raw));

    std::string error;
    EXPECT_FALSE(load_module_samples(dir.file("gone.wav"), 100, &error));
    // The error text for a failed load names the file.
    EXPECT_NE(error.find("gone.wav"), std::string::npos);
}

TEST(SoundConversion, MeanRoundsHalvesToEven) {
    // Means are rounded half to even: 1.5 → 2, 2.5 → 2, -1.5 → -2, -2.5 → -2 and -0.5 → 0. At the
    // ends, 32766.5 → 32766 and -32767.5 → -32768, both within int16.
    EXPECT_EQ(sample_mean(1, 2), 2);
    EXPECT_EQ(sample_mean(2, 3), 2);
    EXPECT_EQ(sample_mean(-1, -2), -2);
    EXPECT_EQ(sample_mean(-2, -3), -2);
    EXPECT_EQ(sample_mean(0, -1), 0);
    EXPECT_EQ(sample_mean(32767, 32766), 32766);
    EXPECT_EQ(sample_mean(-32768, -32767), -32768);
}

}  // namespace
}  // namespace orbelle
