// Installing: where an installed program finds its files, and an installation
// into a DESTDIR that runs from there. The .deb is checked when cpack and
// dpkg-deb are at hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <filesystem>

#include "cli_run.h"
#include "core/install/data_folder.h"
#include "temp_dir.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, BesideTheProgramOrInShareOrbelle) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "bin");
    fs::create_directories(dir.path() / "share/orbelle");
    const std::string bin = (dir.path() / "bin").string();
    EXPECT_EQ(data_folder(bin), bin);  // nothing anywhere: the program folder
    dir.write("share/orbelle/English.lang", "1=x\r\n");
    // The share folder is compared in canonical form, while the program folder comes back exactly
    // as passed in.
    EXPECT_EQ(fs::path(data_folder(bin)), fs::canonical(dir.path() / "share/orbelle"));
    dir.write("bin/Deutsch.lang", "1=x\r\n");
    // The file in share/orbelle is still there, so a language file beside the program takes
    // precedence over share/orbelle.
    EXPECT_EQ(data_folder(bin), bin);  // a program with its files beside it keeps them
}

// Only a regular file counts as a language file. The folder named Deutsch.lang in bin/ is still
// present in the second check, yet share/orbelle with a real Deutsch.lang file is chosen.
TEST(DataFolder, AFolderNamedLikeALanguageFileDoesNotCount) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "bin/Deutsch.lang");
    EXPECT_EQ(data_folder((dir.path() / "bin").string()), (dir.path() / "bin").string());
    fs::create_directories(dir.path() / "share/orbelle");
    dir.write("share/orbelle/Deutsch.lang", "1=x\r\n");
    EXPECT_EQ(fs::path(data_folder((dir.path() / "bin").string())), fs::canonical(dir.path() / "share/orbelle"));
}

#ifdef _WIN32
// The installation below is the Linux one (DESTDIR, share/orbelle, .deb).
TEST(Install, DestdirInstallationRunsFromThere) { GTEST_SKIP() << "not on Windows: a Linux installation with DESTDIR"; }
#else

// The build folder orbelle-cli was built in (its bin/ lies there).
fs::path build_folder() { return fs::path(ORBELLE_CLI).parent_path().parent_path(); }

using Captured = test::CliResult;
// Captured output and exit code come from test::run_shell; run below yields only the exit status.
constexpr auto shell = test::run_shell;

// Output is discarded so the test log stays quiet. The std::system status is only compared against
// 0, so a nonzero exit and a failure to start both count as failure.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Installs the build into a throwaway DESTDIR with prefix /usr. The program is then run from
// root/usr/bin, so it must find its data in the neighbouring usr/share/orbelle, as in the
// DataFolder tests, and not in the build tree.
TEST(Install, DestdirInstallationRunsFromThere) {
    if (run("command -v cmake") != 0) GTEST_SKIP() << "cmake is not installed";
    test::TempDir dir;
    const fs::path root = dir.path() / "root";
    // DESTDIR puts every installed path under root, so nothing reaches the real /usr. The build
    // folder is derived from the ORBELLE_CLI path.
    ASSERT_EQ(run("DESTDIR=" + test::quoted(root.string()) + " cmake --install " + test::quoted(build_folder().string()) +
                  " --prefix /usr --component Unspecified"),
              0);
    for (const char* file : {"usr/bin/orbelle-cli", "usr/share/orbelle/Deutsch.lang", "usr/share/orbelle/English.lang",
                             "usr/share/orbelle/soundmodul.ini", "usr/share/orbelle/demo/demo.zor",
                             "usr/share/orbelle/demo/stand.wav", "usr/share/orbelle/guide/guide.de.md",
                             "usr/share/orbelle/guide/guide.en.md"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    // Language files must not also land beside the binary; data_folder would then pick usr/bin
    // instead of usr/share/orbelle.
    EXPECT_FALSE(fs::exists(root / "usr/bin/Deutsch.lang"));

    const std::string cli = test::quoted((root / "usr/bin/orbelle-cli").string());
    Captured r = shell(cli + " --version");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("ZOR-TK-4 Orbelle"), std::string::npos) << r.out;
    const std::string project = test::quoted(dir.file("p.zor"));
    // new followed by print is a full round trip with the installed binary, and it must leave a
    // regular p.pdf behind.
    EXPECT_EQ(shell(cli + " new " + project).exit_code, 0);
    EXPECT_EQ(shell(cli + " print " + project + " " + test::quoted(dir.file("p.pdf"))).exit_code, 0);
    EXPECT_TRUE(fs::is_regular_file(dir.file("p.pdf")));
    // The installed program speaks from its language files in share/orbelle.
    r = shell("LC_ALL=de_DE.UTF-8 " + cli + " print " + test::quoted(dir.file("none.zor")) + " " +
                              test::quoted(dir.file("x.pdf")));
    // A missing project makes print exit with 1, as in CliFailuresAndUsage. The German sentence
    // shows the text came from the installed Deutsch.lang.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("Das Projekt wurde nicht gedruckt."), std::string::npos) << r.out;
    // The demo delivered with it prints too.
    EXPECT_EQ(shell(cli + " print " + test::quoted((root / "usr/share/orbelle/demo/demo.zor").string()) +
                                    " " + test::quoted(dir.file("demo.pdf")))
                  .exit_code,
              0);
}

// Builds the .deb with cpack into a temporary folder, lists its contents and reads its Depends
// field. The test is skipped unless all three Debian tools are found.
TEST(Install, DebianPackageListsTheFiles) {
    if (run("command -v cpack") != 0 || run("command -v dpkg-deb") != 0 || run("command -v dpkg-shlibdeps") != 0)
        GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps is missing";
    // The window program is among the expected package files, so without it the listing check
    // cannot pass.
    if (!fs::exists(build_folder() / "bin/orbelle")) GTEST_SKIP() << "the window program is not built";
    test::TempDir dir;
    ASSERT_EQ(run("cpack -G DEB -B " + test::quoted(dir.path().string()) + " --config " +
                  test::quoted((build_folder() / "CPackConfig.cmake").string())),
              0);
    std::string deb;
    // Every .deb in the output folder is scanned; if there were several, the last one found would
    // be used.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty());
    const Captured list = shell("dpkg-deb -c " + test::quoted(deb));
    ASSERT_EQ(list.exit_code, 0);
    // Paths carry the leading "./" that dpkg-deb -c prints, and each is found by substring search
    // in the listing.
    for (const char* file : {"./usr/bin/orbelle", "./usr/bin/orbelle-cli", "./usr/share/orbelle/Deutsch.lang",
                             "./usr/share/orbelle/demo/demo.zor", "./usr/share/orbelle/guide/guide.en.md",
                             "./usr/share/applications/orbelle.desktop",
                             "./usr/share/icons/hicolor/scalable/apps/orbelle.svg"})
        EXPECT_NE(list.out.find(file), std::string::npos) << file << "\n" << list.out;
    // dpkg-deb -f prints only the named control field, so the check searches just the dependency
    // list.
    const Captured info = shell("dpkg-deb -f " + test::quoted(deb) + " Depends");
    EXPECT_NE(info.out.find("libqt6widgets6"), std::string::npos) << info.out;
}

#endif  // _WIN32

}  // namespace
}  // namespace orbelle
