// Importing any audio file into the module's WAV format, and measuring
// loudness, with sources written by libsndfile in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "core/sounds/audio_import.h"
#include "core/sounds/loudness.h"
#include "core/sounds/waveform.h"
#include "core/sounds/wav_check.h"
#include "temp_dir.h"

#ifdef ORBELLE_AUDIO_LIBS
#include "core/sounds/audio_library.h"  // libsndfile's header too, with its Windows prototypes
#endif

namespace orbelle {
namespace {

using test::TempDir;

constexpr double pi = 3.14159265358979323846;

#ifndef ORBELLE_AUDIO_LIBS

// The input is four bytes of text, so the expected error shows that the missing libraries are
// reported before the file is looked at.
TEST(AudioImport, SaysSoWhereTheLibrariesAreMissing) {
    TempDir dir;
    const std::string in = dir.write("in.wav", "RIFF");
    EXPECT_FALSE(audio_libraries_available());
    EXPECT_EQ(import_audio(in, dir.file("out.wav")).error, AudioImportError::unavailable);
    EXPECT_EQ(measure_loudness(in).error, AudioImportError::unavailable);
}

#else

TEST(AudioLibrary, OpensTheInstalledLibrariesOnFirstUse) {
    EXPECT_TRUE(audio_libraries_available());
    EXPECT_NE(audio::audio_api(), nullptr);
}

#ifndef _WIN32
// One case of library file names; complete says whether a full function table is expected.
struct LibraryNames {
    const char* name;
    const char* sndfile;
    const char* soxr;
    const char* ebur128;
    bool complete;
};

class AudioLibraryNames : public ::testing::TestWithParam<LibraryNames> {};

// One missing library, or one lacking a function, leaves the whole table out,
// never half of it.
TEST_P(AudioLibraryNames, GiveATableOnlyWhenEveryFunctionIsThere) {
    const LibraryNames& c = GetParam();
    audio::AudioApi table{};
    // In the last case libsndfile is passed as the resampling library: the file opens but lacks
    // its functions, and the result must still be false.
    EXPECT_EQ(audio::load_audio_api(table, c.sndfile, c.soxr, c.ebur128), c.complete);
    if (c.complete) {
        // One entry of the table is checked as filled once loading reports success.
        EXPECT_NE(table.ebur128_destroy, nullptr);
    }
}

// Each failing case swaps one library for a file name no system has.
INSTANTIATE_TEST_SUITE_P(
    Names, AudioLibraryNames,
    ::testing::Values(LibraryNames{"Installed", "libsndfile.so.1", "libsoxr.so.0", "libebur128.so.1", true},
                      LibraryNames{"NoSndfile", "liborbelle-none.so.1", "libsoxr.so.0", "libebur128.so.1", false},
                      LibraryNames{"NoSoxr", "libsndfile.so.1", "liborbelle-none.so.0", "libebur128.so.1", false},
                      LibraryNames{"NoEbur128", "libsndfile.so.1", "libsoxr.so.0", "liborbelle-none.so.1", false},
                      LibraryNames{"LacksFunctions", "libsndfile.so.1", "libsndfile.so.1", "libebur128.so.1", false}),
    [](const ::testing::TestParamInfo<LibraryNames>& info) { return std::string(info.param.name); });
#endif

// Writes `frames` frames made by sample(frame, channel) in the given format.
void write_source(const std::string& path, int format, int rate, int channels, std::size_t frames,
                  const std::function<double(std::size_t, int)>& sample) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // Full-scale floats must stay full scale in integer formats, not wrap.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Samples are interleaved frame by frame: frame f, channel c is at f * channels + c, so for
    // stereo, frame 3's second channel is at index 7.
    std::vector<double> buffer(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) buffer[f * static_cast<std::size_t>(channels) + c] = sample(f, c);
    // A failed ASSERT here leaves only this helper, so the calling test carries on.
    ASSERT_EQ(sf_writef_double(file, buffer.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
    sf_close(file);
}

std::function<double(std::size_t, int)> sine(double hz, double dbfs, int rate) {
    // The amplitude is 10^(dBFS/20), so -6 dBFS gives about 0.501.
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    // The channel argument is ignored, so every channel carries the same tone.
    return [=](std::size_t f, int) { return amplitude * std::sin(2.0 * pi * hz * static_cast<double>(f) / rate); };
}

// The 16-bit samples of a mono WAV file (44-byte header).
std::vector<std::int16_t> samples_of(const std::string& path) {
    // The samples are taken to start right after the 44-byte header. Each pair of bytes is read as
    // a little-endian signed value.
    const std::string bytes = TempDir::read(path);
    std::vector<std::int16_t> out;
    // A trailing odd byte is dropped.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    return out;
}

// Frequency from the rising zero crossings, leaving out the filter's edges.
double frequency(const std::vector<std::int16_t>& s, std::uint32_t rate) {
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = -1;
    // Only the middle 80 % of the samples are scanned.
    for (std::size_t i = s.size() / 10; i + 1 < s.size() * 9 / 10; ++i)
        if (s[i] < 0 && s[i + 1] >= 0) {
            // The count starts at -1, so the first crossing only marks where counting begins, and
            // the result counts whole periods between the first and last crossing.
            if (crossings < 0) first = i;
            last = i;
            ++crossings;
        }
    // Four hundred periods spanning 17640 samples at 44100 Hz give 400 × 44100 / 17640 = 1000 Hz;
    // with no second crossing the result is 0.
    return crossings > 0 ? crossings * static_cast<double>(rate) / static_cast<double>(last - first) : 0.0;
}

double rms_dbfs(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    const std::size_t from = s.size() / 10;
    const std::size_t to = s.size() * 9 / 10;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    // The RMS is measured over the middle 80 % and is relative to 32768. A sine's RMS lies 3.0103
    // dB below its peak, which the check at 904 subtracts.
    return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(to - from)) / 32768.0);
}

// target_rate is the rate asked of the import, and dithered is whether the import must report
// dithering.
struct SourceCase {
    const char* name;
    const char* file;
    int format;
    int channels;
    std::uint32_t target_rate;
    bool dithered;
};

class ImportSources : public ::testing::TestWithParam<SourceCase> {};

// Half a second of a 1 kHz sine at -6 dBFS at 48 kHz, in every channel.
TEST_P(ImportSources, BecomeOneChannelSixteenBitsAtTheModuleRateWithTheSameToneAndLevel) {
    const SourceCase& c = GetParam();
    TempDir dir;
    const std::string in = dir.file(c.file);
    // 24000 frames at 48 kHz make the half second.
    write_source(in, c.format, 48000, c.channels, 24000, sine(1000.0, -6.0, 48000));
    const std::string out = dir.file("out.wav");
    const std::string source_before = TempDir::read(in);

    // The target rate is the only option set.
    const AudioImportResult result = import_audio(in, out, {c.target_rate});
    ASSERT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(result.source.channels, c.channels);
    EXPECT_EQ(result.source.rate, 48000u);
    EXPECT_EQ(result.dithered, c.dithered);
    // A -6 dBFS sine has room to spare, so nothing is lowered.
    EXPECT_EQ(result.lowered_db, 0.0);

    // The check the module's files must pass takes it.
    const WavReadResult check = read_wav_info(out);
    ASSERT_TRUE(check.info) << static_cast<int>(check.refusal);
    EXPECT_EQ(check.info->channels, 1);
    EXPECT_EQ(check.info->bits, 16);
    EXPECT_EQ(check.info->rate, c.target_rate);
    const std::vector<std::int16_t> s = samples_of(out);
    // Half a second is 22050 samples at 44100 Hz and 11025 at 22050 Hz, allowed to differ by one
    // sample.
    EXPECT_NEAR(static_cast<double>(s.size()), 0.5 * c.target_rate, 1.0);
    EXPECT_NEAR(frequency(s, c.target_rate), 1000.0, 1.0);
    EXPECT_NEAR(rms_dbfs(s), -6.0 - 3.0103, 0.1);  // Vorbis is lossy
    EXPECT_EQ(TempDir::read(in), source_before);  // the source is only read
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImportSources,
    ::testing::Values(SourceCase{"Wav24Stereo", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, true},
                      SourceCase{"Flac16Stereo", "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, false},
                      SourceCase{"FloatMono", "a.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, true},
                      SourceCase{"SixChannels", "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 44100, false},
                      SourceCase{"Ogg", "a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, true},
                      SourceCase{"Aiff24To22050", "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 22050, true}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST(AudioImport, FullScaleStereoIsLoweredInsteadOfClipped) {
    TempDir dir;
    const std::string in = dir.file("loud.wav");
    // A full-scale square wave: resampling overshoots its edges.
    write_source(in, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 48000,
                 [](std::size_t f, int) { return (f / 60) % 2 ? -1.0 : 1.0; });
    const std::string out = dir.file("out.wav");
    const AudioImportResult result = import_audio(in, out);
    ASSERT_TRUE(result.ok()) << result.detail;
    // The level is lowered by more than 0 and less than 3 dB, and no sample is clipped.
    EXPECT_GT(result.lowered_db, 0.0);
    EXPECT_LT(result.lowered_db, 3.0);
    EXPECT_EQ(result.clipped, 0u);
    // Lowered no further than needed: the overshoot reaches full scale.
    int highest = 0;
    for (const std::int16_t v : samples_of(out)) highest = std::max(highest, std::abs(static_cast<int>(v)));
    // A peak of at least 32760 out of 32767 shows the lowering went no further than the overshoot
    // needed.
    EXPECT_GE(highest, 32760);
}

TEST(AudioImport, SixteenBitsAtTheModuleRatePassUnchanged) {
    TempDir dir;
    const std::string in = dir.file("plain.wav");
    write_source(in, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 1000,
                 [](std::size_t f, int) { return f % 2 ? -1.0 : 32767.0 / 32768.0; });
    const std::string out = dir.file("out.wav");
    // No rate is given: the unchanged 1000 samples show that the default target equals this file's
    // 44100 Hz.
    const AudioImportResult result = import_audio(in, out);
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.dithered);
    EXPECT_EQ(result.lowered_db, 0.0);
    const std::vector<std::int16_t> s = samples_of(out);
    ASSERT_EQ(s.size(), 1000u);
    EXPECT_EQ(s[0], 32767);
    EXPECT_EQ(s[1], -32768);
}

TEST(AudioImport, RefusesWhatItCannotDoAndLeavesNoFile) {
    TempDir dir;
    // A text file with a .wav name cannot be opened as audio, and the import must leave no output
    // behind.
    const std::string text = dir.write("notes.wav", "not a sound at all");
    const std::string out = dir.file("out.wav");
    EXPECT_EQ(import_audio(text, out).error, AudioImportError::cannot_open);
    EXPECT_FALSE(std::filesystem::exists(out));

    const std::string in = dir.file("in.wav");
    write_source(in, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 100, sine(1000.0, -6.0, 48000));
    // Writing over the source itself is refused.
    EXPECT_EQ(import_audio(in, in).error, AudioImportError::same_file);
    // 48000 Hz is refused as a target rate.
    EXPECT_EQ(import_audio(in, out, {48000}).error, AudioImportError::bad_rate);
    // An output in a folder that does not exist fails as a write error.
    EXPECT_EQ(import_audio(in, dir.file("no/such/folder/out.wav")).error, AudioImportError::cannot_write);
}

TEST(Loudness, SineTenDecibelsQuieterIsTenLoudnessUnitsQuieter) {
    TempDir dir;
    const std::string loud = dir.file("loud.wav");
    const std::string quiet = dir.file("quiet.flac");
    // Three seconds each, one as WAV and one as FLAC, so the container makes no difference to the
    // measurement.
    write_source(loud, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 48000 * 3, sine(1000.0, -20.0, 48000));
    write_source(quiet, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 1, 48000 * 3, sine(1000.0, -30.0, 48000));
    const LoudnessResult a = measure_loudness(loud);
    const LoudnessResult b = measure_loudness(quiet);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NEAR(a.integrated_lufs - b.integrated_lufs, 10.0, 0.05);
    // A mono 1 kHz sine at -20 dBFS reads -23 LUFS; its peak is its amplitude.
    EXPECT_NEAR(a.integrated_lufs, -23.0, 0.1);
    EXPECT_NEAR(a.true_peak_dbtp, -20.0, 0.1);
}

TEST(AudioCli, ImportSoundWritesTheFileOrNamesTheFileAndTheCause) {
    TempDir dir;
    const std::string in = dir.file("engine.flac");
    write_source(in, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 2, 48000, sine(440.0, -12.0, 48000));
    const std::string out = dir.file("engine.wav");
    // The command-line import with an explicit --rate must give a file that the module's WAV check
    // accepts at that rate.
    test::CliResult r = test::run_cli("import-sound " + test::quoted(in) + " " + test::quoted(out) + " --rate 22050");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const WavReadResult check = read_wav_info(out);
    ASSERT_TRUE(check.info);
    EXPECT_EQ(check.info->rate, 22050u);

    const std::string bad = dir.write("broken.ogg", "OggS but nothing else");
    r = test::run_cli("import-sound " + test::quoted(bad) + " " + test::quoted(dir.file("x.wav")));
    // An unreadable source exits with 1, naming the file and the cause.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find(bad), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("not an audio file this program can read"), std::string::npos) << r.out;

    r = test::run_cli("import-sound " + test::quoted(in) + " " + test::quoted(out) + " --rate 48000");
    // Asking for 48000 Hz exits with 2, unlike the read failure's 1.
    EXPECT_EQ(r.exit_code, 2);
}

TEST(AudioCli, LoudnessPrintsOneLinePerFileWithTheDecimalSeparatorOfTheLocale) {
    TempDir dir;
    const std::string a = dir.file("a.wav");
    write_source(a, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 44100 * 2, sine(1000.0, -20.0, 44100));
    // The German locale must turn the decimal point into a comma.
    const test::CliResult r = test::run_cli("loudness " + test::quoted(a) + " " + test::quoted(dir.file("gone.wav")),
                                            "LANG=de_DE.UTF-8");
    // One missing file makes the exit code 1, yet the readable file still gets its line.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find(a + "  -23,0 LUFS  -20,0 dBTP\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gone.wav"), std::string::npos) << r.out;
}

TEST(Waveform, ShowsAJumpAtTheLoopJoinAndNoneForAWholeNumberOfPeriods) {
    TempDir dir;
    const std::string seamless = dir.file("seamless.wav");
    const std::string clicking = dir.file("clicking.wav");
    // 100 Hz at 44100 Hz: 441 samples a period; 10 periods loop cleanly, 10 and a quarter do not.
    write_source(seamless, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 4410, sine(100.0, -6.0, 44100));
    write_source(clicking, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 4410 + 110, sine(100.0, -6.0, 44100));
    const auto a = read_waveform(seamless, 200);
    const auto b = read_waveform(clicking, 200);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->columns.size(), 200u);
    EXPECT_EQ(a->samples, 4410u);
    // The quarter period ends on the sine's crest at 0.5 and the loop restarts at 0, so the join
    // jumps by 0.5 of full scale.
    EXPECT_LT(a->join_step(), 1.5);
    EXPECT_GT(b->join_step(), 50.0);
    EXPECT_NEAR(b->join_jump(), 0.5, 0.01);
    // Columns hold the sine's extremes.
    int highest = 0;
    for (const Waveform::Column& c : a->columns) highest = std::max<int>(highest, c.high);
    // -6 dBFS puts the crests near half of full scale.
    EXPECT_NEAR(highest / 32768.0, 0.5, 0.02);
}

#endif

// ---- matching loudness: pure arithmetic, in every build ----

TEST(LoudnessMatch, SetsVolumesToTheMiddleLoudnessWithinTheRangeAndWithoutClipping) {
    // Minus infinity in both loudness and peak marks the silent sound of the last entry.
    const double silent = -std::numeric_limits<double>::infinity();
    const LoudnessMatch m = match_loudness({
        {1, -20.0, -8.0, 100},    // louder than the middle: turned down
        {2, -26.0, -14.0, 100},   // the middle
        {3, -30.0, -12.0, 100},   // quieter: turned up
        {4, -45.0, -30.0, 100},   // needs more than 300 %
        {5, -35.0, -1.0, 100},    // would clip above 112 %
        {6, silent, silent, 80},  // nothing to measure
    });
    // The silent sound is left out of the median. Slot 1 needs -10 dB, that is 10^(-0.5) ≈ 32 %,
    // and slot 2 needs -4 dB, about 63 %. Slot 4 would need +15 dB, about 562 %, and stops at 300.
    // Slot 5 would need +5 dB, about 178 %, but its -1 dBTP peak allows only 10^(1/20) ≈ 112 %.
    EXPECT_NEAR(m.target_lufs, -30.0, 1e-9);  // median of -20, -26, -30, -45, -35
    ASSERT_EQ(m.slots.size(), 6u);
    using K = LoudnessMatchOutcome::Kind;
    const std::vector<std::pair<int, K>> expected = {
        {32, K::reached}, {63, K::reached}, {100, K::reached}, {300, K::range}, {112, K::clips}, {80, K::silent}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m.slots[i].volume, expected[i].first) << "slot " << m.slots[i].slot;
        EXPECT_EQ(m.slots[i].kind, expected[i].second) << "slot " << m.slots[i].slot;
    }
    // Very loud sounds stop at 10 %.
    const LoudnessMatch low = match_loudness({{1, -5.0, -1.0, 100}, {2, -40.0, -30.0, 100}, {3, -40.0, -30.0, 100}});
    EXPECT_EQ(low.slots[0].volume, 10);
    EXPECT_EQ(low.slots[0].kind, K::range);
}

TEST(LoudnessMatch, LoudnessTextHasOneDecimalAndTheSeparator) {
    // Values are rounded to one decimal, so -0.04 is written "0.0" without a sign, and minus
    // infinity is written "-inf".
    EXPECT_EQ(loudness_text(-23.04, ','), "-23,0");
    EXPECT_EQ(loudness_text(-0.04, '.'), "0.0");
    EXPECT_EQ(loudness_text(-std::numeric_limits<double>::infinity(), ','), "-inf");
}

}  // namespace
}  // namespace orbelle
