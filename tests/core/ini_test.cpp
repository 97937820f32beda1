/*
 * Tests IniFile both in memory and against real files. The in-memory tests build an IniFile with
 * from_text, from_bytes or set, then check get, has, sections, keys and the CR LF text that
 * to_text produces. The file tests use a fresh temporary folder from the fixture: they write raw
 * bytes, load and save through IniFile, and read the result back byte for byte. The save tests
 * also count the folder's entries, so a failed or finished save must leave either the old file or
 * the new one, and never a stray temporary file.
 */
#include <gtest/gtest.h>

#include "unprivileged.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/ini/file_io.h"
#include "core/ini/ini_file.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

// Joins a prefix and a decimal number, e.g. numbered("CV", 12) gives "CV12"; used to build many
// distinct section and key names.
std::string numbered(const char* prefix, int n) { return std::string(prefix).append(std::to_string(n)); }

// A fresh folder per test, removed afterwards.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::new_temp_folder("orbelle-ini-");
    }
    void TearDown() override {
        std::error_code ec;
        // One test strips the folder's write bit, so owner rights are added back first; otherwise
        // remove_all could fail to delete the entries. The error_code overloads keep TearDown from
        // throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static void write(const std::string& p, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the next load.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t file_count() const {
        // Counts only the folder's direct entries, without recursing; a temporary file left by
        // save would raise this count.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

TEST(IniFile, SectionsAndKeysIgnoreCase) {
    IniFile ini = IniFile::from_text("[Files]\r\nLastFile=a.zor\r\n");
    EXPECT_EQ(ini.get("FILES", "LASTFILE"), "a.zor");
    EXPECT_TRUE(ini.has("files", "lastfile"));
    // A differently cased section and key must find the existing line, and the test expects that
    // line's original spelling to stay.
    ini.set("fIlEs", "LASTFILE", "b.zor");
    // Replaced in place, spelled as the file spells it.
    EXPECT_EQ(ini.to_text(), "[Files]\r\nLastFile=b.zor\r\n");
}

TEST(IniFile, CaseFoldingCoversGermanLetters) {
    IniFile ini;
    // The names mix non-ASCII upper and lower case letters, so case-insensitive matching must
    // cover them as well as ASCII.
    ini.set("Ausgänge", "ÄNDERUNG", "1");
    EXPECT_EQ(ini.get("AUSGÄNGE", "änderung"), "1");
    ini.set("ausgänge", "Änderung", "2");
    EXPECT_EQ(ini.to_text(), "[Ausgänge]\r\nÄNDERUNG=2\r\n");
}

TEST(IniFile, NewKeyGoesToEndOfItsSectionAndNewSectionToEndOfFile) {
    IniFile ini = IniFile::from_text(
        "; settings\n[A]\nk1=1\n; note in A\n\n[B]\nk2=2\n");
    // Trace: k3 lands after A's comment line but before the blank line, C is appended at the end,
    // and k5 goes into B, before [C]. The LF input comes out with CR LF.
    ini.set("A", "k3", "3");
    ini.set("C", "k4", "4");
    ini.set("B", "k5", "5");
    ini.set("A", "k1", "one");
    EXPECT_EQ(ini.to_text(),
              "; settings\r\n[A]\r\nk1=one\r\n; note in A\r\nk3=3\r\n\r\n[B]\r\nk2=2\r\nk5=5\r\n[C]\r\nk4=4\r\n");
    // Sections are listed in file order, and keys lists only key lines, not comments.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ini.keys("a"), (std::vector<std::string>{"k1", "k3"}));
}

TEST(IniFile, FirstSectionAndFirstKeyWin) {
    // [s] matches [S] without regard to case, and so does K for k: only the first of each is read,
    // but to_text keeps all of them.
    IniFile ini = IniFile::from_text("[S]\nk=1\nK=2\n[s]\nk=3\nother=4\n");
    EXPECT_EQ(ini.get("S", "k"), "1");
    EXPECT_FALSE(ini.has("S", "other"));  // only the first [S] is looked at
    ini.set("S", "k", "9");
    EXPECT_EQ(ini.to_text(), "[S]\r\nk=9\r\nK=2\r\n[s]\r\nk=3\r\nother=4\r\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"S"}));
    EXPECT_EQ(ini.keys("S"), (std::vector<std::string>{"k"}));
}

TEST(IniFile, BlanksAroundNamesAndValuesAreTrimmed) {
    // Spaces and tabs around section names, keys and values are stripped on read, and lookup names
    // are stripped too.
    const IniFile ini = IniFile::from_text("  [ Sec One ]  \r\n  Key A  =  some value \t\r\nEmpty=\r\n");
    EXPECT_EQ(ini.get("Sec One", "Key A"), "some value");
    EXPECT_EQ(ini.get(" sec one ", "  key a "), "some value");
    // A key present with an empty value returns the empty value, not the fallback.
    EXPECT_EQ(ini.get("Sec One", "Empty", "fallback"), "");  // present but empty: not the fallback
    EXPECT_EQ(ini.get("Sec One", "Missing", "fallback"), "fallback");
    EXPECT_EQ(ini.get("Nope", "Key A", "fallback"), "fallback");
}

TEST(IniFile, LinesBeforeTheFirstSectionAndCommentsAreNoKeys) {
    // "stray" comes before any section and cannot be reached with an empty section name; ";k" is a
    // comment and "plain line" has no '='.
    IniFile ini = IniFile::from_text("stray=1\n[S]\n;k=2\nplain line\n");
    EXPECT_FALSE(ini.has("S", ";k"));
    EXPECT_FALSE(ini.has("", "stray"));
    ini.set("S", "k", "3");
    EXPECT_EQ(ini.to_text(), "stray=1\r\n[S]\r\n;k=2\r\nplain line\r\nk=3\r\n");
}

TEST(IniFile, ValueIsCutAtMaxLengthAndAtNul) {
    IniFile ini;
    // The value is 300 characters, and the default read cap is 254. The fourth argument of get
    // lowers the cap in characters.
    ini.set("S", "long", std::string(300, 'x'));
    ini.set("S", "umlauts", std::string(300 / 2, 'a') + std::string("ö") + std::string(200, 'b'));
    EXPECT_EQ(ini.get("S", "long"), std::string(254, 'x'));
    EXPECT_EQ(ini.get("S", "long", "", 10), std::string(10, 'x'));
    // Characters, not bytes: the 151st character is the two-byte "ö".
    EXPECT_EQ(ini.get("S", "umlauts", "", 151), std::string(150, 'a') + "ö");

    // The length is passed as 22 because the literal holds a NUL; a plain char pointer would stop
    // there. The value ends at the NUL, yet the next line is still read.
    const IniFile with_nul = IniFile::from_bytes(std::string("[S]\r\nk=ab\0cd\r\nnext=1\r\n", 22));
    EXPECT_EQ(with_nul.get("S", "k"), "ab");
    EXPECT_EQ(with_nul.get("S", "next"), "1");
}

TEST(IniFile, ValuesStayOnOneLine) {
    IniFile ini;
    // The CR LF and "[T]" in the value must not start a new section, either in memory or after a
    // text round trip.
    ini.set("S", "k", "a\r\n[T]\r\nx=1");
    // Passing length 8 keeps the NUL in the value, and the value reads back cut at it.
    ini.set("S", "after", std::string("cut\0here", 8));
    EXPECT_FALSE(ini.has("T", "x"));
    const IniFile back = IniFile::from_text(ini.to_text());
    EXPECT_FALSE(back.has("T", "x"));
    EXPECT_EQ(back.get("S", "after"), "cut");
}

TEST(IniFile, EmptySectionOrKeyIsNotWritten) {
    IniFile ini;
    // An empty section name or a blank key means nothing is stored, so the text stays empty.
    ini.set("", "k", "1");
    ini.set("S", "  ", "1");
    EXPECT_EQ(ini.to_text(), "");
}

TEST_F(IniFileTest, LfInputIsWrittenWithCrLf) {
    // The last line has no line end, yet its key must still be read.
    write(path("a.ini"), "[S]\nk=1\nj=2");  // last line without line end, as a truncated file has
    std::optional<IniFile> ini = IniFile::load(path("a.ini"));
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->get("S", "j"), "2");
    ASSERT_TRUE(ini->save(path("a.ini")));
    EXPECT_EQ(read(path("a.ini")), "[S]\r\nk=1\r\nj=2\r\n");
}

TEST_F(IniFileTest, Windows1252BytesRoundTrip) {
    // The value covers most bytes from 0x21 up to 0xFF. get returns them as UTF-8 text, and save
    // must write back exactly the bytes that were loaded.
    std::string value = "\x80 \xE4\xF6\xFC \xDF ";
    for (int b = 0x21; b < 0x100; ++b)
        if (b != 0x7F) value += static_cast<char>(b);
    const std::string bytes = "[Projekt-Notizen]\r\nNotiz=" + value + "\r\n";
    write(path("p.zor"), bytes);
    std::optional<IniFile> ini = IniFile::load(path("p.zor"));
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->get("Projekt-Notizen", "Notiz", "", 10), "€ äöü ß !\"");
    ASSERT_TRUE(ini->save(path("q.zor")));
    EXPECT_EQ(read(path("q.zor")), bytes);
}

TEST_F(IniFileTest, LoadRefusesMissingFoldersAndOversizedFiles) {
    std::string error;
    EXPECT_FALSE(IniFile::load(path("missing.ini"), &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos);
    EXPECT_FALSE(IniFile::load(dir_.string(), &error));

    const std::string big = path("big.ini");
    write(big, "[S]\r\nk=1\r\n");
    // Makes the file one byte over the limit, so load must refuse it by its size.
    fs::resize_file(big, IniFile::max_file_size + 1);  // sparse: costs no disk
    EXPECT_FALSE(IniFile::load(big, &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
}

TEST_F(IniFileTest, BadInputDoesNotCrash) {
    // The fixed seed makes the random bytes the same on every run.
    std::mt19937 random(1234);
    std::string binary(200000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    const std::string long_line = "[S]\r\nk=" + std::string(100000, 'v') + "\r\n" + std::string(100000, '[') +
                                  "\r\n" + std::string(100000, '=') + "\r\nafter=1\r\n";
    const std::string truncated = "[SOUND001]\r\nFILENAME=ab";
    const std::string header_only = "[SOUND0";

    // Each input must load, survive reads, take a new value, save, and give that value back when
    // loaded again.
    for (const std::string& bytes : {binary, long_line, truncated, header_only}) {
        write(path("bad.ini"), bytes);
        std::optional<IniFile> ini = IniFile::load(path("bad.ini"));
        ASSERT_TRUE(ini);
        (void)ini->get("S", "k");
        (void)ini->sections();
        ini->set("S", "k", "1");
        ASSERT_TRUE(ini->save(path("bad.ini")));
        EXPECT_EQ(IniFile::load(path("bad.ini"))->get("S", "k"), "1");
    }
    const IniFile long_ini = IniFile::from_bytes(long_line);
    // The 100000-character value is cut to the default 254, and the key after the lines of '[' and
    // '=' is still found.
    EXPECT_EQ(long_ini.get("S", "k").size(), 254u);
    EXPECT_EQ(long_ini.get("S", "after"), "1");
    EXPECT_EQ(IniFile::from_bytes(truncated).get("SOUND001", "FILENAME"), "ab");
}

TEST_F(IniFileTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    write(path("s.ini"), "old");
    IniFile ini;
    ini.set("S", "k", "new");
    std::string error;
    ASSERT_TRUE(ini.save(path("s.ini"), &error)) << error;
    EXPECT_EQ(read(path("s.ini")), "[S]\r\nk=new\r\n");
    // One entry means the target was replaced and no temporary file is left.
    EXPECT_EQ(file_count(), 1u);
}

TEST_F(IniFileTest, SaveIntoMissingFolderFailsWithMessage) {
    IniFile ini;
    ini.set("S", "k", "1");
    std::string error;
    EXPECT_FALSE(ini.save(path("no/such/folder/s.ini"), &error));
    EXPECT_FALSE(error.empty());
    // Zero entries: the failed save created nothing, not even the first missing folder.
    EXPECT_EQ(file_count(), 0u);
}

TEST_F(IniFileTest, SaveOverAFolderFailsAndKeepsIt) {
    fs::create_directory(path("taken"));
    write(path("taken/inside"), "x");
    IniFile ini;
    ini.set("S", "k", "1");
    std::string error;
    EXPECT_FALSE(ini.save(path("taken"), &error));
    EXPECT_FALSE(error.empty());
    // The folder's content is left untouched.
    EXPECT_EQ(read(path("taken/inside")), "x");
    EXPECT_EQ(file_count(), 1u);  // no temporary file left beside it
}

TEST_F(IniFileTest, SaveInReadOnlyFolderKeepsOldFile) {
    ORBELLE_SKIP_ON_WINDOWS("folder permission bits");
    write(path("s.ini"), "[S]\r\nk=old\r\n");
    // The owner has no write bit, so no file can be created in the folder, not even a temporary
    // one.
    const fs::perms read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir_, read_only);
    const bool refused = test::as_unprivileged_user([&] {
        IniFile ini;
        ini.set("S", "k", "new");
        std::string error;
        // Passes only if save fails and also gives a message.
        return !ini.save(path("s.ini"), &error) && !error.empty();
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(read(path("s.ini")), "[S]\r\nk=old\r\n");
    EXPECT_EQ(file_count(), 1u);
}

// A write that fails half-way (here: the file-size limit of a child process,
// which holds even for root) leaves the old file and no temporary file.
TEST_F(IniFileTest, SaveThatFailsWhileWritingKeepsOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "not on Windows: needs fork and a file-size limit";
#else
    const std::string target = path("s.ini");
    write(target, "[S]\r\nk=old\r\n");
    IniFile ini;
    ini.set("S", "k", std::string(100000, 'n'));
    // The file-size limit is set only in the child, so the parent process keeps its normal limits.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 4096 bytes, but the value alone is 100000 bytes, so the write fails
        // part-way.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = ini.save(target, &error);
        ::_exit(!saved && !error.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "save must report the failure";
    EXPECT_EQ(read(target), "[S]\r\nk=old\r\n");
    EXPECT_EQ(file_count(), 1u);
#endif
}

TEST_F(IniFileTest, SaveKeepsModeOfOldFile) {
    ORBELLE_SKIP_ON_WINDOWS("POSIX file modes");
    write(path("s.ini"), "x");
    // Gives the old file owner read and write plus group read, which save must carry over to the
    // new file.
    fs::permissions(path("s.ini"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(IniFile::from_text("[S]\nk=1\n").save(path("s.ini")));
    EXPECT_EQ(fs::status(path("s.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The project writer composes ~2100 keys, some of them into an earlier section
// after later sections exist; every one must read back from the saved file.
TEST_F(IniFileTest, LargeComposedFileReadsBack) {
    IniFile ini;
    // 163 sections with 5 keys each, 500 CV keys, 8 sections with 36 steps each, then 36 more CV
    // keys: 1639 keys in all.
    for (int slot = 1; slot <= 163; ++slot)
        for (const char* key : {"BESCHREIBUNG", "FILENAME", "AUSGANG", "MODE", "VOLUME"})
            ini.set(numbered("SOUND", slot), key, std::string(key) + std::to_string(slot));
    for (int cv = 0; cv < 500; ++cv) ini.set("CV", numbered("CV", cv), std::to_string(cv));
    for (int seq = 1; seq <= 8; ++seq)
        for (int step = 1; step <= 36; ++step)
            ini.set(numbered("A_SEQ ", seq), numbered("S", step), std::to_string(step));
    // These keys go into CV after the A_SEQ sections exist, so they must be placed in the middle
    // of the text, not at its end.
    for (int cv = 500; cv < 536; ++cv) ini.set("CV", numbered("CV", cv), std::to_string(cv));
    ASSERT_TRUE(ini.save(path("p.zor")));

    const std::optional<IniFile> back = IniFile::load(path("p.zor"));
    ASSERT_TRUE(back);
    // 163 SOUND sections, one CV section and 8 A_SEQ sections.
    EXPECT_EQ(back->sections().size(), 163u + 1u + 8u);
    EXPECT_EQ(back->keys("CV").size(), 536u);
    EXPECT_EQ(back->keys("CV").back(), "CV535");
    for (int cv = 0; cv < 536; ++cv) ASSERT_EQ(back->get("cv", numbered("cv", cv)), std::to_string(cv));
    EXPECT_EQ(back->get("SOUND163", "VOLUME"), "VOLUME163");
    // The loaded file must print exactly as the composed one.
    EXPECT_EQ(back->to_text(), ini.to_text());
}

}  // namespace
}  // namespace orbelle
