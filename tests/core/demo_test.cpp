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

const std::string demo = std::string(ORBELLE_SOURCE_DIR) + "/data/demo/demo.zor";

struct Recording : Interaction {
    std::vector<std::string> said;
    Answer ask(const Question& q) override {
        said.push_back(q.message);
        return Answer::no;
    }
    void show(const Message& m) override { said.push_back(m.message); }
};

Project load_demo(Recording& ui) {
    ProjectFileState state;
    const TextTable texts;
    ProjectReadResult result = project_read(demo, startup_new_project(), state, ui, {text_lookup(texts), ','});
    EXPECT_TRUE(result.ok());
    return result.ok() ? *result.project : Project{};
}

// Little-endian field of a WAV header.
unsigned field(const std::string& bytes, std::size_t at, int size) {
    unsigned v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

TEST(Demo, LoadsQuietlyWithEverySoundInPlace) {
    Recording ui;
    const Project p = load_demo(ui);
    EXPECT_TRUE(ui.said.empty()) << ui.said.front();
    EXPECT_TRUE(p.mode().digital);
    int sounds = 0;
    for (int k = 1; k <= sound_slot_count; ++k) {
        const SoundSlot& s = p.sound(k);
        if (!s.has_file()) continue;
        ++sounds;
        SCOPED_TRACE(s.file);
        EXPECT_EQ(fs::path(s.file).parent_path(), fs::path(demo).parent_path());
        const auto bytes = read_file_bounded(s.file, 1 << 20, OverLimit::refuse);
        ASSERT_TRUE(bytes.has_value());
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
    for (int slot : {1, 2, 3, 4, 21, 35, 37, 44, 106}) EXPECT_TRUE(p.sound(slot).has_file()) << slot;
    EXPECT_NE(p.functions[84].code, 0);
    EXPECT_FALSE(p.notes.empty());
}

TEST(Demo, StaysSmall) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(demo).parent_path())) total += entry.file_size();
    EXPECT_LT(total, 400u * 1024u);
}

TEST(Demo, BuildsItsImageAndPrints) {
    Recording ui;
    const Project p = load_demo(ui);
    EXPECT_TRUE(build_configuration_image(p).ok());
    test::TempDir dir;
    const test::CliResult r = test::run_cli("print " + test::quoted(demo) + " " + test::quoted(dir.file("demo.pdf")));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

}  // namespace
}  // namespace orbelle
