// The demo project delivered with the program: it loads without a question or
// message, every sound it names is there and is a file the module takes, and
// the printout and the images are made from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "core/image/configuration_image.h"
#include "core/ini/file_io.h"
#include "core/project/project_reader.h"
#include "core/project/startup_project.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

// Every test reads or runs this one file, and its parent folder is where each sound the project
// names must lie.
const std::string demo = std::string(ORBELLE_SOURCE_DIR) + "/data/demo/demo.zor";

// Records the text of every question and message and answers every question with no, so a load
// that asks anything both leaves a trace in said and is declined.
struct Recording : Interaction {
    std::vector<std::string> said;
    Answer ask(const Question& q) override {
        said.push_back(q.message);
        return Answer::no;
    }
    void show(const Message& m) override { said.push_back(m.message); }
};

// Reads the demo over a fresh startup project, with an empty text table and ',' as the decimal
// separator; on failure the EXPECT reports it and an empty Project comes back, so the caller's
// checks fail instead of dereferencing an empty result.
Project load_demo(Recording& ui) {
    ProjectFileState state;
    const TextTable texts;
    ProjectReadResult result = project_read(demo, startup_new_project(), state, ui, {text_lookup(texts), ','});
    EXPECT_TRUE(result.ok());
    return result.ok() ? *result.project : Project{};
}

// Little-endian field of a WAV header.
unsigned field(const std::string& bytes, std::size_t at, int size) {
    // Walks from the highest byte down, shifting eight bits each step, so bytes at..at+size-1
    // combine little-endian: 0x22 0x56 0x00 0x00 at offset 24 give 0x5622 = 22050. The caller must
    // keep at+size within bytes, which the size check above 44 does.
    unsigned v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

TEST(Demo, LoadsQuietlyWithEverySoundInPlace) {
    Recording ui;
    const Project p = load_demo(ui);
    // The streamed front() is only evaluated when the expectation fails, which is exactly when
    // said holds at least one entry.
    EXPECT_TRUE(ui.said.empty()) << ui.said.front();
    EXPECT_TRUE(p.mode().digital);
    int sounds = 0;
    // Slots without a file are skipped; every other slot must be a canonical 44-byte-header WAV in
    // the demo folder.
    for (int k = 1; k <= sound_slot_count; ++k) {
        const SoundSlot& s = p.sound(k);
        if (!s.has_file()) continue;
        ++sounds;
        SCOPED_TRACE(s.file);
        EXPECT_EQ(fs::path(s.file).parent_path(), fs::path(demo).parent_path());
        // Capped at 1 MiB with refuse, so a larger sound gives no value and fails the assertion
        // below.
        const auto bytes = read_file_bounded(s.file, 1 << 20, OverLimit::refuse);
        ASSERT_TRUE(bytes.has_value());
        // Fixed offsets: 22 channels, 24 sample rate, 34 bits per sample, 40 data length, which
        // must equal everything after the header.
        ASSERT_GT(bytes->size(), 44u);
        EXPECT_EQ(bytes->substr(0, 4), "RIFF");
        EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(field(*bytes, 22, 2), 1u);      // mono
        EXPECT_EQ(field(*bytes, 24, 4), 22050u);  // rate the module takes
        EXPECT_EQ(field(*bytes, 34, 2), 8u);
        EXPECT_EQ(field(*bytes, 40, 4), bytes->size() - 44);
    }
    // Idle, start, stop, 15 stage sounds, two transitions, eight shifts, horn.
    EXPECT_EQ(sounds, 4 + 15 + 2 + 8 + 1);
    // Slots the module needs filled in any case, checked by number so a miss names the slot.
    for (int slot : {1, 2, 3, 4, 21, 35, 37, 44, 106}) EXPECT_TRUE(p.sound(slot).has_file()) << slot;
    EXPECT_NE(p.functions[84].code, 0);
    EXPECT_FALSE(p.notes.empty());
}

// Sums only the files directly in the demo folder, without descending, and keeps them under 400
// KiB.
TEST(Demo, StaysSmall) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(demo).parent_path())) total += entry.file_size();
    EXPECT_LT(total, 400u * 1024u);
}

TEST(Demo, BuildsItsImageAndPrints) {
    Recording ui;
    const Project p = load_demo(ui);
    // The image is built in-process, while printing goes through the command line to a PDF in a
    // temporary folder, which must end with code 0 and print nothing.
    EXPECT_TRUE(build_configuration_image(p).ok());
    test::TempDir dir;
    const test::CliResult r = test::run_cli("print " + test::quoted(demo) + " " + test::quoted(dir.file("demo.pdf")));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

TEST(Demo, WritesACardIntoAFolder) {
    test::TempDir dir;
    const std::string card = dir.file("card");
    fs::create_directories(card);
    // --yes lets the command run without asking; a line prefixed "orbelle-cli:" in its output
    // counts as a complaint.
    const test::CliResult r = test::run_cli("write-card " + test::quoted(demo) + " " + test::quoted(card) + " --yes");
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("orbelle-cli:"), std::string::npos) << r.out;
    for (const char* file : {"config.cfg", "a_seq.cfg", "f_seq.cfg", "zor.cfg", "sounds.cfg", "001.raw", "003.raw",
                             "021.raw", "037.raw", "106.raw"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(card) / file)) << file;
    // 8-bit 22050 Hz sounds become 16-bit samples at 44100 Hz: four bytes per source byte.
    const auto wav = fs::file_size(fs::path(demo).parent_path() / "stand.wav") - 44;
    // Allows 8 bytes of slack: a stand.wav with 10000 data bytes must give a 003.raw of 40000 ± 8
    // bytes.
    EXPECT_NEAR(static_cast<double>(fs::file_size(fs::path(card) / "003.raw")), 4.0 * static_cast<double>(wav), 8.0);
}

TEST(Demo, RendersADriveWithoutAWarning) {
    test::TempDir dir;
    // Times in seconds: the slider goes to 90, then full, a button is pressed and released, the
    // slider returns to neutral and the run ends at 11 s.
    const std::string script = dir.write("drive.txt",
                                         "0.2 on 1\n"
                                         "2.0 slider 1 90\n"
                                         "3.5 slider 1 255\n"
                                         "6.0 press 3\n"
                                         "6.5 release 3\n"
                                         "7.0 slider 1 neutral\n"
                                         "9.0 off 1\n"
                                         "11.0 end\n");
    const std::string out = dir.file("drive.wav");
    const test::CliResult r = test::run_cli("simulate " + test::quoted(demo) + " --script " + test::quoted(script) +
                                            " --out " + test::quoted(out));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out.find("orbelle-cli:"), std::string::npos) << r.out;
    const std::string wav = test::TempDir::read(out);
    // At least ten seconds of 16-bit mono at 44100 Hz after the header: 44 + 2 × 44100 × 10 =
    // 882044 bytes.
    ASSERT_GT(wav.size(), 44u + 2u * 44100u * 10u);
    // Something sounds: not every sample is silence.
    std::size_t loud = 0;
    // Reads signed little-endian 16-bit samples from offset 44; i + 1 < size leaves out an odd
    // trailing byte.
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
        const int v = static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) | static_cast<unsigned char>(wav[i + 1]) << 8);
        if (v > 1000 || v < -1000) ++loud;
    }
    // More than 44100 samples beyond ±1000, over one second's worth at 44100 Hz.
    EXPECT_GT(loud, 44100u);
}

}  // namespace
}  // namespace orbelle
