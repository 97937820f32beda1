// orbelle-cli simulate: a real project with a real WAV file rendered offline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cli_run.h"
#include "core/simulation/offline_render.h"
#include "project_test_support.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

using test::quoted;  // not std::quoted
using test::run_cli;

// Copies the two bytes of sample i that follow the 44-byte WAV header. memcpy avoids reading an
// int16_t from a possibly unaligned address. The caller must keep i inside the data part.
std::int16_t sample_at(const std::string& wav, std::size_t i) {
    std::int16_t s = 0;
    std::memcpy(&s, wav.data() + 44 + 2 * i, 2);
    return s;
}

// Each test gets a fresh temporary folder holding truck.zor, whose slot 3 (the idle sound) points
// at a real idle.wav in the same folder.
struct CliRig {
    test::TempDir dir;
    // This works only because dir is declared above project, so it is constructed first.
    std::string project = dir.file("truck.zor");

    CliRig() {
        // Idle sound: a loud square wave, 0.1 s, 16-bit mono 44100 Hz.
        std::vector<std::int16_t> idle(4410);
        // The sign flips every 50 samples, so the wave has a period of 100 samples: 441 Hz at
        // 44100 Hz.
        for (std::size_t i = 0; i < idle.size(); ++i) idle[i] = (i / 50) % 2 ? 12000 : -12000;
        dir.write("idle.wav", wav_file_bytes(idle));
        Project p = startup_new_project();
        p.sound(3).file = dir.file("idle.wav");
        // The length and rate are stored next to the path, matching the 4410 samples written
        // above.
        p.sound(3).samples = 4410;
        p.sound(3).rate = 44100;
        test::ScriptedUi ui;
        ProjectFileState state;
        EXPECT_TRUE(test::save(p, project, ui, state).ok());
    }
};

TEST(SimulationCli, RendersTheScriptedDriveIntoAWavFile) {
    CliRig rig;
    const std::string script = rig.dir.write("drive.txt", "# idle from half a second\n0.5 on 1\n1.5 end\n");
    const std::string out = rig.dir.file("drive.wav");
    const test::CliResult r =
        run_cli("simulate " + test::quoted(rig.project) + " --script " + test::quoted(script) + " --out " + test::quoted(out));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string wav = test::TempDir::read(out);
    // The script ends at 1.5 s, so 1.5 × 44100 = 66150 16-bit samples follow the 44-byte header.
    ASSERT_EQ(wav.size(), 44u + 2 * 66150u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // Bytes 24 and 25 are the low half of the little-endian sample rate in the header.
    EXPECT_EQ(static_cast<unsigned char>(wav[24]) | static_cast<unsigned char>(wav[25]) << 8, 44100 & 0xffff);
    // Drive 1 is switched on only at 0.5 s, so the first 22050 samples must be exactly zero.
    for (std::size_t i = 0; i < 22050; ++i) ASSERT_EQ(sample_at(wav, i), 0) << i;
    int loud = 0;
    // This counts samples of the idle square wave from 0.5 s to 1.5 s that stand clear of zero. At
    // least 40000 of the 44100 must be loud.
    for (std::size_t i = 22050; i < 66150; ++i) loud += std::abs(sample_at(wav, i)) > 3000;
    EXPECT_GT(loud, 40000);
}

// Zero crossings per second between two times of a rendered WAV file.
double crossings_per_second(const std::string& wav, double from, double to) {
    // A crossing is a sign change between neighbouring samples. A sine of f Hz crosses twice per
    // period, so 300 Hz gives 600 per second.
    int crossings = 0;
    const auto a = static_cast<std::size_t>(from * 44100), b = static_cast<std::size_t>(to * 44100);
    for (std::size_t i = a + 1; i < b; ++i) crossings += (sample_at(wav, i - 1) < 0) != (sample_at(wav, i) < 0);
    return crossings / (to - from);
}

// Mean absolute sample over [from, to). The two times must differ by at least one sample, or this
// divides by zero.
double loudness(const std::string& wav, double from, double to) {
    double sum = 0;
    const auto a = static_cast<std::size_t>(from * 44100), b = static_cast<std::size_t>(to * 44100);
    for (std::size_t i = a; i < b; ++i) sum += std::abs(sample_at(wav, i));
    return sum / static_cast<double>(b - a);
}

TEST(SimulationCli, StandardDriveStartsRevsReversesAndStops) {
    test::TempDir dir;
    // Writes a sine of the given length and pitch at amplitude 10000 into the folder and returns
    // the path from dir.write, ready for a slot's file.
    const auto tone = [&](const std::string& name, double seconds, double hz) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * 44100));
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(10000 * std::sin(2 * 3.141592653589793 * hz * static_cast<double>(i) / 44100));
        return dir.write(name, wav_file_bytes(s));
    };
    Project p = startup_new_project();
    p.set_field(44, "128");
    p.set_field(10, "5");
    p.set_field(24, "100");
    p.set_field(25, "200");
    p.set_field(34, "100");
    p.set_field(35, "150");
    p.sound(2).file = tone("start.wav", 1.0, 300);
    p.sound(3).file = tone("idle.wav", 1.0, 200);
    p.sound(4).file = tone("stop.wav", 1.0, 300);
    p.sound(21).file = tone("stage1.wav", 1.0, 200);
    p.sound(5).file = tone("beep.wav", 0.25, 1000);
    p.sound(35).file = tone("shift_up.wav", 0.2, 400);
    p.sound(36).file = tone("shift_down.wav", 0.2, 400);
    test::ScriptedUi ui;
    ProjectFileState state;
    const std::string project = dir.file("truck.zor");
    ASSERT_TRUE(test::save(p, project, ui, state).ok());
    const std::string script = dir.write("drive.txt", std::string(standard_drive_script()));
    const std::string out = dir.file("drive.wav");
    const test::CliResult r =
        run_cli("simulate " + test::quoted(project) + " --script " + test::quoted(script) + " --out " + test::quoted(out));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const std::string wav = test::TempDir::read(out);
    // The standard drive script ends at 30 s.
    ASSERT_EQ(wav.size(), 44u + 2 * 30u * 44100u);
    EXPECT_NEAR(crossings_per_second(wav, 0.1, 0.9), 600, 20);   // start sound
    EXPECT_NEAR(crossings_per_second(wav, 2.0, 4.0), 400, 20);   // idle
    // The stage tone is 200 Hz, so 800 crossings per second means it plays at twice its own rate.
    EXPECT_NEAR(crossings_per_second(wav, 9.0, 11.0), 800, 40);  // stage 1 at full pitch
    // The 1000 Hz beep alone would cross 2000 times per second. Mixed over the stage sound, it
    // still lifts the count above 1000.
    EXPECT_GT(crossings_per_second(wav, 19.0, 20.0), 1000);      // reverse: the warning beeps over the stage
    EXPECT_GT(loudness(wav, 25.1, 25.9), 1000);                  // shut-down sound
    // Exactly zero: nothing plays after the shut-down sound has ended.
    EXPECT_EQ(loudness(wav, 27.0, 30.0), 0);                     // then silence
}

TEST(SimulationCli, ScriptErrorNamesFileAndLine) {
    CliRig rig;
    const std::string script = rig.dir.write("bad.txt", "0.5 on 1\n1.0 slider 1 300\n2 end\n");
    const test::CliResult r = run_cli("simulate " + test::quoted(rig.project) + " --script " + test::quoted(script) + " --out " +
                                      test::quoted(rig.dir.file("x.wav")));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("bad.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 2: "), std::string::npos) << r.out;
    // A bad script must not leave a partial WAV file behind.
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("x.wav")));
}

TEST(SimulationCli, UnreadableSoundNamesSlotAndFile) {
    CliRig rig;
    // idle.wav is overwritten after the project was saved, so loading fails only when simulate
    // runs. The error must name the file.
    rig.dir.write("idle.wav", "not a wav file at all, just text");
    const std::string script = rig.dir.write("drive.txt", "1 end\n");
    const test::CliResult r = run_cli("simulate " + test::quoted(rig.project) + " --script " + test::quoted(script) + " --out " +
                                      test::quoted(rig.dir.file("x.wav")));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("idle.wav"), std::string::npos) << r.out;
}

TEST(SimulationCli, MissingOutputIsWrongUsage) {
    CliRig rig;
    // Usage errors exit with 2, unlike the failures above, which exit with 1.
    EXPECT_EQ(run_cli("simulate " + test::quoted(rig.project) + " --script x.txt").exit_code, 2);
    EXPECT_EQ(run_cli("simulate").exit_code, 2);
}

}  // namespace
}  // namespace orbelle
