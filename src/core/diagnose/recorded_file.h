#pragma once
// The module's recording on the card ("diagnose.dat"): 128-byte records, one
// every 0.1 s, no header. Records are read on demand, so a file of any size
// opens at once in little memory.
#include <cstdint>
#include <fstream>
#include <string>

#include "core/diagnose/diagnose_frame.h"

namespace orbelle::diagnose {

inline constexpr const char* recorded_file_name = "diagnose.dat";
inline constexpr double record_interval_seconds = 0.1;

enum class FileProblem { none, not_found, is_folder, no_permission, unreadable };

// Record count of a file of `size` bytes: size / 128, rounded (halves to the
// even neighbour); a last record cut short reads zeros beyond the end.
std::int64_t record_count_for_size(std::uint64_t size);

// Time label of record r (from 1): (r - 1) / 10 with the pattern "000.0" and "s".
std::string record_time_label(std::int64_t r, char decimal_separator);

class RecordedFile {
public:
    // Opens path; problem() says why when it cannot be read.
    bool open(const std::string& path);
    void close();

    const std::string& path() const { return path_; }
    FileProblem problem() const { return problem_; }
    std::uint64_t size() const { return size_; }
    std::int64_t record_count() const { return count_; }
    // Whether the size is a whole number of records.
    bool whole_records() const { return size_ % record_size == 0; }

    // Record r (1 .. record_count); bytes beyond the end of the file, and
    // every byte of a record out of range, read 0. False when the read fails.
    bool read(std::int64_t r, Record& record);

private:
    std::string path_;
    std::ifstream in_;
    std::uint64_t size_ = 0;
    std::int64_t count_ = 0;
    std::uint64_t next_offset_ = 0;  // where the stream stands after the last read
    FileProblem problem_ = FileProblem::none;
};

}  // namespace orbelle::diagnose
