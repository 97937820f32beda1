/*
 * Tests reading recorded diagnose files, which hold 128-byte records one after another, 0.1 s
 * apart. RecordedFile opens a file, counts its records by rounding size / 128 half to even and
 * reads any record by number, padding a short or missing one with zeros. export_csv turns every
 * record into a decoded line, reports progress through a callback and stops when the callback
 * returns false; sample_plot picks record numbers across a range. The diagnose-file command is run
 * as a separate process to check its output and exit codes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "cli_run.h"
#include "core/diagnose/emulated_record.h"
#include "core/diagnose/record_values.h"
#include "core/diagnose/recorded_file.h"
#include "temp_dir.h"

namespace orbelle::diagnose {
namespace {

using test::TempDir;

// n records from the emulated module, one every 0.1 s.
std::string recording(int n) {
    // Concatenates emulated records taken at r × 0.1 s, 128 bytes each.
    std::string bytes;
    for (int r = 0; r < n; ++r) {
        const auto rec = emulated_diagnose_record(r * 0.1, 0);
        bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
    }
    return bytes;
}

TEST(DiagnoseRecordedFile, TenRecordsAndTheTimeOfTheLast) {
    TempDir dir;
    std::string bytes = recording(10);
    ASSERT_EQ(bytes.size(), 1280u);
    // Record 10 starts at 9 × 128, and record offset 21 is frame byte 23.
    bytes[9 * 128 + 21] = 42;  // record 10, frame byte 23
    RecordedFile file;
    ASSERT_TRUE(file.open(dir.write("diagnose.dat", bytes)));
    EXPECT_EQ(file.record_count(), 10);
    EXPECT_TRUE(file.whole_records());
    Record record{};
    ASSERT_TRUE(file.read(10, record));
    EXPECT_EQ(DiagnoseFrame::from_record(record).byte(23), 42);
    // Record n is labelled (n - 1) × 0.1 s, with at least three integer digits and the given
    // separator: record 12346 gives 1234.5s.
    EXPECT_EQ(record_time_label(10, ','), "000,9s");
    EXPECT_EQ(record_time_label(1, '.'), "000.0s");
    EXPECT_EQ(record_time_label(12346, '.'), "1234.5s");
}

TEST(DiagnoseRecordedFile, RecordCountRoundsAndReadsZerosBeyondTheEnd) {
    // Rounds half to even: 64 bytes is 0.5 and gives 0, 192 is 1.5 and gives 2, 1344 is 10.5 and
    // gives 10.
    EXPECT_EQ(record_count_for_size(0), 0);
    EXPECT_EQ(record_count_for_size(63), 0);
    EXPECT_EQ(record_count_for_size(64), 0);        // half a record rounds to the even 0
    EXPECT_EQ(record_count_for_size(65), 1);
    EXPECT_EQ(record_count_for_size(128 + 64), 2);  // 1.5 rounds to 2
    EXPECT_EQ(record_count_for_size(1280 + 64), 10);

    TempDir dir;
    // 228 bytes make 1.78 records, rounded to 2; the second has only 100 real bytes, and the rest
    // reads as zero.
    std::string bytes(128 + 100, '\x07');
    RecordedFile file;
    ASSERT_TRUE(file.open(dir.write("cut.dat", bytes)));
    EXPECT_EQ(file.record_count(), 2);
    EXPECT_FALSE(file.whole_records());
    Record record{};
    ASSERT_TRUE(file.read(2, record));
    EXPECT_EQ(record[99], 7);
    EXPECT_EQ(record[100], 0);
    EXPECT_EQ(record[127], 0);
    // Out of range reads nothing but zeros and never fails the open file.
    EXPECT_TRUE(file.read(0, record));
    EXPECT_TRUE(file.read(3, record));
    EXPECT_EQ(record[0], 0);
}

TEST(DiagnoseRecordedFile, BadFilesSayWhy) {
    TempDir dir;
    RecordedFile file;
    // A missing path and a folder fail with different problems; an empty file opens with no
    // records, yet reading record 1 still succeeds.
    EXPECT_FALSE(file.open(dir.file("missing.dat")));
    EXPECT_EQ(file.problem(), FileProblem::not_found);
    EXPECT_FALSE(file.open(dir.path().string()));
    EXPECT_EQ(file.problem(), FileProblem::is_folder);
    ASSERT_TRUE(file.open(dir.write("empty.dat", "")));
    EXPECT_EQ(file.record_count(), 0);
    Record record{};
    EXPECT_TRUE(file.read(1, record));

    // A fixed seed keeps the noise the same on every run: 899 bytes round to 7 records, so the CSV
    // must have the header plus 7 lines, each with as many commas as the header.
    std::mt19937 random(12);
    std::string noise(128 * 7 + 3, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    ASSERT_TRUE(file.open(dir.write("noise.dat", noise)));
    EXPECT_EQ(file.record_count(), 7);
    std::ostringstream csv;
    EXPECT_TRUE(export_csv(file, csv));
    const std::string header = csv_header();
    const auto columns = std::count(header.begin(), header.end(), ',');
    std::string line;
    int lines = 0;
    std::istringstream in(csv.str());
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), columns);
    }
    EXPECT_EQ(lines, 8);
}

TEST(DiagnoseRecordedFile, HugeSparseFileOpensWithoutReadingItWhole) {
    TempDir dir;
    const std::string path = dir.file("huge.dat");
    // 2^31 bytes are exactly 16777216 records; the extra 100 bytes round up to one more, giving
    // 16777217.
    const std::uintmax_t size = 2ull * 1024 * 1024 * 1024 + 100;  // 2 GB and a bit
    { std::ofstream(path, std::ios::binary); }
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    // Skipped where the file system cannot grow the file this way.
    if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        // Record 16777216 starts at 16777215 × 128 = size - 100 - 128, so offset 21 is its frame
        // byte 23; its label is 16777215 × 0.1 = 1677721.5 s.
        f.seekp(static_cast<std::streamoff>(size - 100 - 128 + 21));
        f.put(static_cast<char>(99));
    }
    RecordedFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(file.record_count(), 16777217);
    Record record{};
    ASSERT_TRUE(file.read(16777216, record));
    EXPECT_EQ(DiagnoseFrame::from_record(record).byte(23), 99);
    EXPECT_EQ(record_time_label(16777216, '.'), "1677721.5s");
    // 50 record numbers spanning the whole range, the first and last included.
    const PlotSamples samples = sample_plot(file, 1, file.record_count(), 50);
    EXPECT_EQ(samples.records.size(), 50u);
    EXPECT_EQ(samples.records.front(), 1);
    EXPECT_EQ(samples.records.back(), 16777217);
}

TEST(DiagnoseCsv, OneLinePerRecordWithDecodedValues) {
    TempDir dir;
    std::string bytes = recording(3);
    // Record 2, offset 10 is frame byte 12; 198 shows in the CSV as 12.60, with a dot and two
    // decimals.
    bytes[128 + 10] = static_cast<char>(198);  // record 2: battery 12.6 V
    RecordedFile file;
    ASSERT_TRUE(file.open(dir.write("d.dat", bytes)));
    std::ostringstream out;
    int progress_calls = 0;
    // The callback gets the total of 3 records; returning true lets the export go on.
    ASSERT_TRUE(export_csv(file, out, [&](std::int64_t, std::int64_t total) {
        EXPECT_EQ(total, 3);
        ++progress_calls;
        return true;
    }));
    EXPECT_GE(progress_calls, 1);
    std::istringstream in(out.str());
    std::string header, first, second;
    std::getline(in, header);
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(header.rfind("record,time_s,firmware,", 0), 0u);
    EXPECT_EQ(first.rfind("1,0.0,1.60b,1,0,", 0), 0u);
    EXPECT_EQ(second.rfind("2,0.1,", 0), 0u);
    EXPECT_NE(second.find(",12.60,"), std::string::npos);
}

TEST(DiagnoseCsv, StopsWhenAsked) {
    TempDir dir;
    RecordedFile file;
    ASSERT_TRUE(file.open(dir.write("d.dat", recording(3000))));
    std::ostringstream out;
    // The callback returns false once 1024 records are done, so the export of 3000 stops early and
    // reports false.
    EXPECT_FALSE(export_csv(file, out, [](std::int64_t done, std::int64_t) { return done < 1024; }));
}

TEST(DiagnoseCli, DiagnoseFilePrintsRecordsAndCsv) {
    TempDir dir;
    const std::string path = dir.write("diagnose.dat", recording(10));
    // --csv prints the header plus 10 lines, so 11 newlines, with record 10 at 0.9 s.
    auto result = test::run_cli("diagnose-file " + test::quoted(path) + " --csv");
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 11);
    EXPECT_NE(result.out.find("\n10,0.9,"), std::string::npos);

    result = test::run_cli("diagnose-file " + test::quoted(path));
    EXPECT_EQ(result.exit_code, 0) << result.out;
    // Either decimal separator is accepted in the time label.
    EXPECT_TRUE(result.out.find("000.9s") != std::string::npos || result.out.find("000,9s") != std::string::npos)
        << result.out;
    // Outputs by number, on or off, in the chosen language; no row of bare digits.
    result = test::run_cli("diagnose-file --language English " + test::quoted(path));
    // Outputs appear as number=state, from 1 to 12, and never as a bare run of digits such as
    // 0000.
    EXPECT_NE(result.out.find(" 1=o"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" 12="), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("0000"), std::string::npos) << result.out;
}

TEST(DiagnoseCli, DiagnoseFileErrors) {
    TempDir dir;
    auto result = test::run_cli("diagnose-file " + test::quoted(dir.file("missing.dat")));
    // An unreadable file gives exit code 1 with its path in the output; a missing or extra
    // argument gives code 2, while an empty file still exports to CSV with code 0.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("missing.dat"), std::string::npos);
    result = test::run_cli("diagnose-file");
    EXPECT_EQ(result.exit_code, 2);
    result = test::run_cli("diagnose-file a b");
    EXPECT_EQ(result.exit_code, 2);
    result = test::run_cli("diagnose-file " + test::quoted(dir.write("empty.dat", "")) + " --csv");
    EXPECT_EQ(result.exit_code, 0) << result.out;
}

}  // namespace
}  // namespace orbelle::diagnose
