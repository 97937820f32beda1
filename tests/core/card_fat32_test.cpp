// A real FAT32 card: an image made by mkfs.vfat, mounted with fusefat (a FUSE
// file system, no kernel module), written by orbelle-cli, unmounted, checked by
// fsck.fat and read back with mtools. fusefat reports a size of 0, as some
// card readers' mounts do.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(CardFat32, NeedsFuse) { GTEST_SKIP() << "not on Windows: FUSE and the FAT tools are POSIX only"; }
#else

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "cli_run.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "sound_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

namespace fs = std::filesystem;

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Why this machine cannot run the test; empty when it can.
std::string missing_tool() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse is missing or not usable";
    for (const char* tool : {"mkfs.vfat", "fusefat", "fsck.fat", "mcopy"})
        if (run(std::string("command -v ") + tool) != 0) return std::string(tool) + " is not installed";
    if (run("command -v fusermount3") != 0 && run("command -v fusermount") != 0) return "fusermount is not installed";
    return {};
}

// A process whose command line names `path` (fusefat serving the image) still runs.
bool process_names(const std::string& path) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (line.find(path) != std::string::npos && line.find("fusefat") != std::string::npos) return true;
    }
    return false;
}

class CardFat32 : public ::testing::Test {
protected:
    TempDir dir;
    std::string image = dir.file("card.img");
    std::string mount_point = dir.file("mnt");
    bool mounted = false;

    void SetUp() override {
        if (const std::string why = missing_tool(); !why.empty()) GTEST_SKIP() << why;
    }
    void TearDown() override { unmount(); }

    // A FAT32 file system of `megabytes` MB, mounted read-write; `filler`
    // bytes of it already taken (copied in by mtools, far faster than FUSE).
    void make_card(int megabytes, std::size_t filler = 0) {
        ASSERT_EQ(run("truncate -s " + std::to_string(megabytes) + "M " + orbelle::test::quoted(image)), 0);
        ASSERT_EQ(run("mkfs.vfat -F 32 -n ZOR-TK-4 " + orbelle::test::quoted(image)), 0);
        if (filler > 0) {
            const std::string file = dir.write("filler.bin", std::string(filler, 'F'));
            ASSERT_EQ(run("mcopy -i " + orbelle::test::quoted(image) + " " + orbelle::test::quoted(file) + " ::FILLER.BIN"),
                      0);
        }
        fs::create_directory(mount_point);
        // Single-threaded: fusefat serving requests side by side sometimes
        // leaves clusters allocated to no file when the card runs full.
        ASSERT_EQ(run("fusefat -s -o rw+ " + orbelle::test::quoted(image) + " " + orbelle::test::quoted(mount_point)), 0);
        mounted = true;
    }
    void unmount() {
        if (!mounted) return;
        if (run("fusermount3 -u " + orbelle::test::quoted(mount_point)) != 0) run("fusermount -u " + orbelle::test::quoted(mount_point));
        mounted = false;
        // fusermount returns when the mount is gone; fusefat may still be
        // writing its last blocks into the image, which the checks then read.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (process_names(image) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string card_file(const std::string& name) {
        const std::string out = dir.file("read-" + name);
        EXPECT_EQ(run("mcopy -n -i " + orbelle::test::quoted(image) + " ::" + name + " " + orbelle::test::quoted(out)), 0) << name;
        return TempDir::read(out);
    }
    // A saved project with sounds of the given data sizes in slots 3, 100, 101 ...
    std::string project_with_sounds(const std::vector<std::size_t>& sizes) {
        Project project = startup_new_project(',');
        const int slots[] = {3, 100, 101, 102, 103};
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            std::string data(sizes[i], '\0');
            for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<char>((k * 7 + i) & 0xFF);
            const std::string name = "sound" + std::to_string(i) + ".wav";
            project.sound(slots[i]).file = dir.write(name, wav_bytes({}, data));
        }
        const std::string file = dir.file("truck.zor");
        ProjectFileState state;
        FixedAnswers no;
        EXPECT_TRUE(project_write(project, state, file, false, no, {id_texts(), ','}).ok());
        return file;
    }
};

TEST_F(CardFat32, ProjectWrittenToAFat32CardReadsBackAndTheFileSystemIsClean) {
    make_card(40);
    const std::string project = project_with_sounds({44100 * 2, 2000});
    const CliResult written = run_cli("write-card " + orbelle::test::quoted(project) + " " + orbelle::test::quoted(mount_point));
    ASSERT_EQ(written.exit_code, 0) << written.out;
    // The mount reports no size: the sounds are not taken as too large for it.
    EXPECT_NE(written.out.find("cannot be read"), std::string::npos) << written.out;

    const std::string folder = dir.file("plain");
    fs::create_directory(folder);
    ASSERT_EQ(run_cli("write-card " + orbelle::test::quoted(project) + " " + orbelle::test::quoted(folder)).exit_code, 0);
    unmount();
    const CliResult fsck = run_shell("fsck.fat -n " + orbelle::test::quoted(image));
    EXPECT_EQ(fsck.exit_code, 0) << fsck.out;
    for (const char* name : {"config.cfg", "a_seq.cfg", "f_seq.cfg", "zor.cfg", "sounds.cfg", "003.raw", "100.raw"})
        EXPECT_EQ(card_file(name), TempDir::read((fs::path(folder) / name).string())) << name;
}

TEST_F(CardFat32, CardThatFillsUpPartWayStopsAndSaysWhatWasWritten) {
    make_card(34, 32'000'000);  // about 3 MB left
    const std::string project = project_with_sounds({1'200'000, 1'200'000, 1'200'000});
    const CliResult r = run_cli("write-card " + orbelle::test::quoted(project) + " " + orbelle::test::quoted(mount_point));
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("The card write stopped. Written: config.cfg, a_seq.cfg, f_seq.cfg, zor.cfg, 003.raw"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("sounds.cfg, defrag.cfg."), std::string::npos) << r.out;
    unmount();
    const CliResult fsck = run_shell("fsck.fat -n " + orbelle::test::quoted(image));
    EXPECT_EQ(fsck.exit_code, 0) << fsck.out;
    EXPECT_EQ(card_file("003.raw").size(), 1'200'000u);
}

}  // namespace
}  // namespace orbelle::test

#endif
