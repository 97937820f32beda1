// Files that are not what a reader or writer expects: named pipes given as
// projects, links inside a card folder, a card that fills up, names at the
// file system's length limit, projects that are links, leftovers of
// interrupted saves, and projects far too large or cut after the header.
#include <gtest/gtest.h>

#ifdef _WIN32
// Named pipes in the file system, symbolic links without privileges and tmpfs are POSIX only.
TEST(OddFiles, NeedPosixFileSystem) { GTEST_SKIP() << "not on Windows: pipes, links and tmpfs are POSIX only"; }
#else

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "cli_run.h"
#include "core/project/startup_project.h"
#include "core/sdcard/card_write.h"
#include "sound_test_support.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

namespace fs = std::filesystem;

std::string sh(const std::string& path) { return quoted(path); }

// While a test runs, opens every named pipe of a folder for writing now and
// then: a reader that blocked on opening one gets an empty file and the test
// fails instead of hanging for ever.
class PipeUnblocker {
public:
    explicit PipeUnblocker(std::vector<std::string> pipes) : pipes_(std::move(pipes)) {
        thread_ = std::thread([this] {
            for (int tick = 0; !stop_; ++tick) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (tick < 100) continue;  // five seconds are "at once" by far
                for (const std::string& pipe : pipes_) {
                    // Opening the writing end succeeds only while a reader waits on it.
                    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        rescued_ = true;
                        ::close(fd);
                    }
                }
            }
        });
    }
    ~PipeUnblocker() { stop(); }
    // True when a reader was found waiting on a pipe and had to be let go.
    bool rescued() {
        stop();
        return rescued_;
    }

private:
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    std::vector<std::string> pipes_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};

struct PipeCase {
    const char* name;
    const char* arguments;  // %P: the pipe, %D: a folder, %Z: a good project
    const char* says;       // what the message names as the cause
    friend void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.arguments; }
};

class PipeGivenToAReader : public ::testing::TestWithParam<PipeCase> {};

TEST_P(PipeGivenToAReader, ReturnsAtOnceWithTheFileMessage) {
    TempDir dir;
    const std::string pipe = dir.file("pipe.zor");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(dir.file("card"));
    ASSERT_EQ(run_cli("new " + sh(dir.file("good.zor"))).exit_code, 0);
    std::string arguments = GetParam().arguments;
    const auto put = [&](const std::string& mark, const std::string& value) {
        for (std::size_t at; (at = arguments.find(mark)) != std::string::npos;) arguments.replace(at, 2, value);
    };
    put("%P", sh(pipe));
    put("%D", sh(dir.file("card")));
    put("%Z", sh(dir.file("good.zor")));

    PipeUnblocker unblocker({pipe});
    const CliResult r = run_cli(arguments);
    EXPECT_FALSE(unblocker.rescued()) << "the reader opened the pipe and waited on it";
    EXPECT_NE(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("pipe.zor"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryVerb, PipeGivenToAReader,
    ::testing::Values(PipeCase{"resave", "resave %P %D/out.zor", "not a regular file"},
                      PipeCase{"check", "check %P", "not a regular file"},
                      PipeCase{"image", "image %P %D", "not a regular file"},
                      PipeCase{"diff_first", "diff %P --new", "not a regular file"},
                      PipeCase{"diff_second", "diff %Z %P", "not a regular file"},
                      PipeCase{"write_card", "write-card %P %D", "not a regular file"},
                      PipeCase{"verify_card", "verify-card %P %D", "not a regular file"},
                      PipeCase{"dump_image", "dump-image %P", "not a regular file"},
                      PipeCase{"diagnose_file", "diagnose-file %P", "pipe.zor"}),
    [](const ::testing::TestParamInfo<PipeCase>& info) { return std::string(info.param.name); });

// A card write and its project copy write files of the card folder itself: a
// link found there is replaced, and what it pointed at stays as it was.
class CardFolderLinks : public ::testing::Test {
protected:
    void SetUp() override {
        options.card_folder = card.path().string();
        options.project_file = sources.file("truck.zor");
        project.sound(1).file = sources.write("idle.wav", wav_bytes({}, pcm16({1, 2, 3, 4})));
        project.set_flag(Flag::project_copy_on_card, true);
    }
    // A link at card/name to outside/name holding "outside".
    std::string link_out(const std::string& name, bool dangling = false) {
        const std::string target = outside.file(fs::path(name).filename().string());
        if (!dangling) outside.write(fs::path(name).filename().string(), "outside");
        fs::create_directories(fs::path(card.file(name)).parent_path());
        fs::create_symlink(target, card.file(name));
        return target;
    }

    TempDir sources;
    TempDir card;
    TempDir outside;
    Project project = startup_new_project(',');
    RecordingInteraction ui;
    TextLookup text = id_texts();
    CardWriteOptions options;
};

// A link in a raw file's place is written anew even when what it points at
// has the size the sound needs: the module would follow it nowhere.
TEST_F(CardFolderLinks, RawLinkOfTheRightSizeIsWrittenAnew) {
    ASSERT_TRUE(write_card(project, options, ui, text).ok);
    const std::string raw = card.file("001.raw");
    const std::string target = outside.write("001.raw", TempDir::read(raw));
    fs::remove(raw);
    fs::create_symlink(target, raw);

    const CardWriteResult r = write_card(project, options, ui, text);
    ASSERT_TRUE(r.ok) << (ui.messages.empty() ? std::string() : ui.messages[0].message);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(raw)));
    EXPECT_EQ(TempDir::read(raw), TempDir::read(target));
}

TEST_F(CardFolderLinks, AreReplacedNeverFollowed) {
    const std::vector<std::string> linked = {"zor.cfg", "config.cfg", "sounds.cfg", "defrag.cfg",
                                             "backup/sounds.cfg", "backup/idle.wav"};
    for (const std::string& name : linked) link_out(name);
    const std::string dangling = link_out("001.raw", true);

    const CardWriteResult r = write_card(project, options, ui, text);
    ASSERT_TRUE(r.ok) << (ui.messages.empty() ? std::string() : ui.messages[0].message);

    for (const std::string& name : linked) {
        EXPECT_EQ(TempDir::read(outside.file(fs::path(name).filename().string())), "outside") << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(card.file(name)))) << name;
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(dangling)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(card.file("001.raw"))));
    EXPECT_EQ(fs::file_size(card.file("001.raw")), 8u);
    EXPECT_EQ(TempDir::read(card.file("backup/idle.wav")), TempDir::read(sources.file("idle.wav")));
}

// A card that fills up while the project copy is written: the message names
// the card file that could not be written, and why in words.
TEST(CardFull, DuringTheProjectCopyNamesTheCardFile) {
    TempDir sources;
    TempDir card;
    if (::mount("tmpfs", card.path().c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{card.path().string()};

    // 160 kB of sound: its raw file fits the card, the copy of the WAV beside it does not.
    Project project = startup_new_project(',');
    std::vector<int> samples(80000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>(i % 2000) - 1000;
    project.sound(3).file = sources.write("idle.wav", wav_bytes({}, pcm16(samples)));
    project.set_flag(Flag::project_copy_on_card, true);
    CardWriteOptions options;
    options.card_folder = card.path().string();
    options.project_file = sources.file("truck.zor");
    options.card_size = 1e9;
    RecordingInteraction ui;

    const CardWriteResult r = write_card(project, options, ui, id_texts());
    EXPECT_FALSE(r.ok);
    // One failure box, beside the stage table's warning (stage 1 has no steady sound here).
    std::vector<std::string> failures;
    for (const Message& m : ui.messages)
        if (m.title != "<250>") failures.push_back(m.message);
    ASSERT_EQ(failures.size(), 1u);
    const std::string& message = failures[0];
    EXPECT_NE(message.find(card.file("backup/idle.wav")), std::string::npos) << message;
    EXPECT_NE(message.find("<1805>"), std::string::npos) << message;
    EXPECT_EQ(message.find(sources.file("idle.wav")), std::string::npos) << message;
    EXPECT_EQ(message.find("Input/output"), std::string::npos) << message;
    // No half copy stays behind.
    for (const auto& entry : fs::directory_iterator(card.file("backup")))
        EXPECT_EQ(entry.path().filename().string().find(".copy"), std::string::npos) << entry.path();
}

// Names up to the file system's limit save like any other: the temporary
// name of the atomic save is shortened, the user's never.
class LongName : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LongName, ProjectGoesThroughNewSaveAndResave) {
    TempDir dir;
    const std::string name = std::string(GetParam() - 4, 'p') + ".zor";
    ASSERT_EQ(name.size(), GetParam());
    const std::string first = dir.file(name);
    const CliResult created = run_cli("new " + sh(first));
    ASSERT_EQ(created.exit_code, 0) << created.out;
    // The same length, ending in a two-byte character that a cut must not split.
    const std::string second = dir.file(std::string(GetParam() - 6, 'q') + "\xC3\xA4.zor");
    const CliResult saved = run_cli("resave " + sh(first) + " " + sh(second));
    EXPECT_EQ(saved.exit_code, 0) << saved.out;
    const CliResult again = run_cli("resave " + sh(second) + " " + sh(first));
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_TRUE(TempDir::read(first) == TempDir::read(second));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u);
}

INSTANTIATE_TEST_SUITE_P(UpToTheLimit, LongName, ::testing::Values(242u, 243u, 250u, 255u));

TEST(SaveOverALink, WritesThroughToTheTarget) {
    TempDir dir;
    ASSERT_EQ(run_cli("new " + sh(dir.file("project.zor"))).exit_code, 0);
    dir.write("target.zor", "old");
    fs::create_directory(dir.file("elsewhere"));
    fs::create_symlink("../target.zor", dir.file("elsewhere/link.zor"));

    const CliResult r = run_cli("resave " + sh(dir.file("project.zor")) + " " + sh(dir.file("elsewhere/link.zor")));
    ASSERT_EQ(r.exit_code, 0) << r.out;

    EXPECT_TRUE(fs::is_symlink(dir.file("elsewhere/link.zor")));
    EXPECT_EQ(fs::read_symlink(dir.file("elsewhere/link.zor")), fs::path("../target.zor"));
    EXPECT_TRUE(TempDir::read(dir.file("target.zor")) == TempDir::read(dir.file("project.zor")));
}

TEST(Leftovers, OfInterruptedSavesGoAtTheNextSaveIntoTheFolder) {
    TempDir dir;
    const std::vector<std::string> ours = {".truck.zor.tmp0badf00d", ".orbelle-write-test-123456.tst",
                                           ".truck.zor.tmpABCDEF12", ".idle.wav.copy42"};
    const std::vector<std::string> theirs = {"truck.zor.bak", ".orbelle-write-test-x.tst", ".notes.tmp",
                                             ".orbelle-write-test-12.tsv"};
    for (const std::string& name : ours) dir.write(name, "x");
    for (const std::string& name : theirs) dir.write(name, "x");
    ASSERT_EQ(run_cli("new " + sh(dir.file("truck.zor"))).exit_code, 0);
    for (const std::string& name : ours) EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    for (const std::string& name : theirs) EXPECT_TRUE(fs::exists(dir.file(name))) << name;
}

TEST(ProjectTooLarge, SaysSoInsteadOfReadError) {
    TempDir dir;
    const std::string big = dir.file("big.zor");
    {
        // Sparse: 2 GB without writing them.
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{2} * 1024 * 1024 * 1024), 0);
        ::close(fd);
    }
    const CliResult r = run_cli("image " + sh(big) + " " + sh(dir.path().string()));
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("file too large"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("read or write error"), std::string::npos) << r.out;
}

TEST(OlderProjectWithOnlyItsHeader, GetsTheDamagedProjectWarning) {
    TempDir dir;
    const std::string cut = dir.write("cut.zor", "[SOUNDMODUL]\r\nVERSION=ZOR-TK-4 V1.40\r\n");
    const CliResult r = run_cli("image " + sh(cut) + " " + sh(dir.path().string()));
    EXPECT_NE(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("incomplete"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cannot hold"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("config.cfg")));
}

}  // namespace
}  // namespace orbelle::test

#endif  // _WIN32
