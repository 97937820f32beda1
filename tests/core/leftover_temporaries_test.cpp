// What an interrupted atomic write leaves on a card is cleared by the next
// write; nothing else in the folder is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/ini/file_io.h"
#include "temp_dir.h"

namespace orbelle::test {
namespace {

TEST(LeftoverTemporaries, OnlyHiddenTemporariesOfAtomicWritesGo) {
    TempDir dir;
    // These five are removed: a hidden name ending in .tmp plus exactly eight hex digits, one
    // ending in .copy plus digits, or orbelle-write-test- plus digits and .tst, the last with or
    // without the leading dot.
    const std::set<std::string> leftovers{".firmware.bin.tmp0badf00d", ".sounds.cfg.tmpABCDEF12", ".idle.wav.copy123456789",
                                          ".orbelle-write-test-1234567.tst", "orbelle-write-test-42.tst"};
    // Each kept name misses one part of those patterns: .x.tmp123 has three hex digits instead of
    // eight, x.tmp0badf00d is not hidden, and orbelle-write-test-1.tsv has the wrong extension.
    const std::set<std::string> kept{"firmware.bin", "003.raw", ".firmware.bin.tmp", ".x.tmp123",
                                     ".x.tmp0badf00dz", "x.tmp0badf00d", ".x.copy", ".x.copyabc", ".hidden",
                                     ".orbelle-write-test-.tst", ".orbelle-write-test-12a.tst", "orbelle-write-test-1.tsv"};
    for (const auto& name : leftovers) dir.write(name, "x");
    for (const auto& name : kept) dir.write(name, "x");
    // A folder with a matching name must survive, so only files are removed.
    std::filesystem::create_directory(dir.file(".folder.tmp0badf00d"));

    remove_leftover_temporaries(dir.path().string());

    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert(".folder.tmp0badf00d");
    EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace orbelle::test
