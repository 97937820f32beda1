#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

TEST(Cli, VersionPrintsTheWindowTitle) {
    const CliResult r = run_cli("--version");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "ZOR-TK-4 Orbelle V1.60b\n");
}

TEST(Cli, HelpListsEveryVerb) {
    const CliResult r = run_cli("--help");
    EXPECT_EQ(r.exit_code, 0);
    for (const char* verb : {"--version", "dump-image"}) EXPECT_NE(r.out.find(verb), std::string::npos) << verb;
}

TEST(Cli, UnknownVerbIsAUsageError) {
    const CliResult r = run_cli("frobnicate");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.out.find("unknown verb"), std::string::npos);
}

TEST(CliDumpImage, PrintsNonZeroBytesInOrder) {
    TempDir dir;
    std::string image(2560, '\0');
    image[0] = 2;
    image[1] = 1;
    image[2] = 6;
    image[2559] = static_cast<char>(255);
    const CliResult r = run_cli("dump-image " + quoted(dir.write("config.cfg", image)));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "CV0000=2\nCV0001=1\nCV0002=6\nCV2559=255\n");
}

TEST(CliDumpImage, RefusesFilesOfTheWrongSize) {
    TempDir dir;
    for (const std::size_t size : {0u, 2559u, 2561u}) {
        const CliResult r = run_cli("dump-image " + quoted(dir.write("x.cfg", std::string(size, '\1'))));
        EXPECT_EQ(r.exit_code, 1) << size;
        EXPECT_NE(r.out.find("not a configuration image"), std::string::npos) << size;
    }
    EXPECT_EQ(run_cli("dump-image " + quoted(dir.file("missing.cfg"))).exit_code, 1);
    EXPECT_EQ(run_cli("dump-image").exit_code, 2);
}

}  // namespace
}  // namespace orbelle::test
