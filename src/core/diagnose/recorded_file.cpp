#include "core/diagnose/recorded_file.h"

#include <cerrno>
#include <filesystem>

#include "core/text/numbers.h"

namespace orbelle::diagnose {

namespace fs = std::filesystem;

std::int64_t record_count_for_size(std::uint64_t size) {
    const std::uint64_t whole = size / record_size;
    const std::uint64_t rest = size % record_size;
    if (rest > record_size / 2 || (rest == record_size / 2 && whole % 2 == 1)) return static_cast<std::int64_t>(whole + 1);
    return static_cast<std::int64_t>(whole);
}

std::string record_time_label(std::int64_t r, char decimal_separator) {
    return format_number(static_cast<double>(r - 1) * record_interval_seconds, "000.0", decimal_separator) + "s";
}

bool RecordedFile::open(const std::string& path) {
    close();
    path_ = path;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        problem_ = FileProblem::not_found;
        return false;
    }
    if (fs::is_directory(status)) {
        problem_ = FileProblem::is_folder;
        return false;
    }
    // A pipe or a device is never opened: the open itself could wait for ever.
    if (!fs::is_regular_file(status)) {
        problem_ = FileProblem::unreadable;
        return false;
    }
    errno = 0;
    in_.open(path, std::ios::binary);
    if (!in_) {
        problem_ = errno == EACCES || errno == EPERM ? FileProblem::no_permission : FileProblem::unreadable;
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        // Devices and pipes have no size; treat them as unreadable rather than guess.
        in_.close();
        problem_ = FileProblem::unreadable;
        return false;
    }
    size_ = size;
    next_offset_ = 0;
    count_ = record_count_for_size(size_);
    problem_ = FileProblem::none;
    return true;
}

void RecordedFile::close() {
    if (in_.is_open()) in_.close();
    in_.clear();
    size_ = 0;
    count_ = 0;
    next_offset_ = 0;
    problem_ = FileProblem::none;
}

bool RecordedFile::read(std::int64_t r, Record& record) {
    record.fill(0);
    if (!in_.is_open() || r < 1 || r > count_) return in_.is_open();
    const std::uint64_t offset = static_cast<std::uint64_t>(r - 1) * record_size;
    if (offset >= size_) return true;
    in_.clear();
    // Reading on from the last record keeps the stream's buffer: an export
    // runs through the file without a seek per record.
    if (offset != next_offset_) in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(record.data()), record_size);
    const std::streamsize got = in_.gcount();
    const bool ok = got > 0 || in_.good();
    next_offset_ = got == record_size ? offset + record_size : ~std::uint64_t{0};
    in_.clear();
    return ok;
}

}  // namespace orbelle::diagnose
