/*
 * Measures sound source files and keeps the per-slot record of them. source_status reads size,
 * times, file number and device without opening the file. content_hash streams a file through
 * Hasher in 1 MiB blocks, and content_hash_of hashes bytes already in memory. Hasher keeps four
 * 64-bit lanes fed one 32-byte stripe at a time and holds leftover bytes until finish mixes them
 * in. sound_record_text writes a header line plus one tab-separated line per filled slot, and
 * parse_sound_record reads that text back, dropping any line that does not parse.
 */
#include "core/sounds/sound_fingerprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace orbelle {
namespace {

// Must match the first line exactly: parse_sound_record returns an empty record for any other
// first line, so changing it makes every stored entry unknown.
constexpr const char* record_header = "orbelle sound record 1";

// Multipliers used by the lane rounds, the tail steps and the final mixing. Changing any of them
// changes every hash, so no stored record matches any more and those sounds are converted again.
constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t p2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t p3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t p4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t p5 = 0x27D4EB2F165667C5ull;

constexpr std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Reads little-endian whatever the host byte order, starting from the last byte: bytes 01 02 .. 08
// give 0x0807060504030201.
std::uint64_t read64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
std::uint32_t read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t lane_round(std::uint64_t acc, std::uint64_t input) { return rotl(acc + input * p2, 31) * p1; }
std::uint64_t merge(std::uint64_t acc, std::uint64_t v) { return (acc ^ lane_round(0, v)) * p1 + p4; }

// XXH64 fed in pieces: whole 32-byte stripes go through the four lanes, the
// tail waits for the end.
class Hasher {
public:
    // Keeps stripe boundaries across calls. Bytes first top up a partly filled buffer, then whole
    // stripes go straight from data, and the rest waits in buffer_. Example: 40 bytes and then 30
    // bytes give one stripe with 8 buffered; next 24 bytes fill and stripe the buffer, leaving 6
    // buffered and total_ at 70.
    void update(const unsigned char* data, std::size_t n) {
        total_ += n;
        if (buffered_ > 0) {
            const std::size_t take = std::min(n, sizeof buffer_ - buffered_);
            std::memcpy(buffer_ + buffered_, data, take);
            buffered_ += take;
            data += take;
            n -= take;
            if (buffered_ < sizeof buffer_) return;
            stripe(buffer_);
            buffered_ = 0;
        }
        for (; n >= 32; data += 32, n -= 32) stripe(data);
        std::memcpy(buffer_, data, n);
        buffered_ = n;
    }

    // Leaves the state unchanged. Below 32 bytes in all no stripe ran, so the lanes are skipped.
    // The tail is taken 8, 4 and then 1 byte at a time: 6 buffered bytes give one 4-byte step and
    // two 1-byte steps.
    std::uint64_t finish() const {
        std::uint64_t h = total_ >= 32 ? rotl(v_[0], 1) + rotl(v_[1], 7) + rotl(v_[2], 12) + rotl(v_[3], 18) : p5;
        if (total_ >= 32)
            for (std::uint64_t v : v_) h = merge(h, v);
        h += total_;
        const unsigned char* p = buffer_;
        std::size_t n = buffered_;
        for (; n >= 8; p += 8, n -= 8) h = rotl(h ^ lane_round(0, read64(p)), 27) * p1 + p4;
        if (n >= 4) {
            h = rotl(h ^ (read32(p) * p1), 23) * p2 + p3;
            p += 4;
            n -= 4;
        }
        for (; n > 0; ++p, --n) h = rotl(h ^ (*p * p5), 11) * p1;
        h ^= h >> 33;
        h *= p2;
        h ^= h >> 29;
        h *= p3;
        h ^= h >> 32;
        return h;
    }

private:
    void stripe(const unsigned char* p) {
        for (int i = 0; i < 4; ++i) v_[i] = lane_round(v_[i], read64(p + 8 * i));
    }

    // Lane start values for seed 0; 0 - p1 wraps around as unsigned arithmetic.
    std::uint64_t v_[4] = {p1 + p2, p2, 0, 0 - p1};
    unsigned char buffer_[32] = {};
    std::size_t buffered_ = 0;
    // Counts every byte given to update. finish adds it to the hash and uses it to tell whether
    // any stripe ran.
    std::uint64_t total_ = 0;
};

// Accepts at most 20 digits, with no sign or spaces. Overflow shows when dividing back:
// 18446744073709551615 passes, while one more wraps to 0, and 0 / 10 differs from the previous
// value.
bool parse_u64(std::string_view s, std::uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t next = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (next / 10 != v) return false;
        v = next;
    }
    out = v;
    return true;
}

// One leading minus is allowed; magnitudes above 2^63 - 1 are refused, so the most negative 64-bit
// value does not parse.
bool parse_i64(std::string_view s, std::int64_t& out) {
    const bool negative = !s.empty() && s.front() == '-';
    std::uint64_t v = 0;
    if (!parse_u64(negative ? s.substr(1) : s, v) || v > 0x7FFFFFFFFFFFFFFFull) return false;
    out = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return true;
}

// Exactly 16 lowercase hex digits, the form sound_record_text prints; uppercase is refused.
bool parse_hex(std::string_view s, std::uint64_t& out) {
    if (s.size() != 16) return false;
    std::uint64_t v = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    out = v;
    return true;
}

}  // namespace

// Returns nullopt for a missing path or anything but a regular file. On POSIX stat follows links,
// and the times become seconds times 10^9 plus nanoseconds.
std::optional<SourceStatus> source_status(const std::string& path) {
    SourceStatus status;
#ifndef _WIN32
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    status.size = static_cast<std::uint64_t>(st.st_size);
#ifdef __APPLE__
    status.modified_ns = static_cast<std::int64_t>(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
    status.changed_ns = static_cast<std::int64_t>(st.st_ctimespec.tv_sec) * 1000000000 + st.st_ctimespec.tv_nsec;
#else
    status.modified_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    status.changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
#endif
    status.file_number = static_cast<std::uint64_t>(st.st_ino);
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.complete = true;
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    status.size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    // Counts the file clock's own ticks, not a fixed unit; it is only ever compared for equality.
    status.modified_ns = fs::last_write_time(path, ec).time_since_epoch().count();
    if (ec) return std::nullopt;
    // No change time here: such files are always hashed.
#endif
    return status;
}

std::uint64_t content_hash_of(std::string_view bytes) {
    Hasher h;
    h.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return h.finish();
}

// The unique_ptr closes the file on every return. A read shorter than the block ends the loop,
// both at end of file and on error, and ferror tells the two apart. An empty file hashes as zero
// bytes.
std::optional<std::uint64_t> content_hash(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return std::nullopt;
    std::vector<unsigned char> block(1u << 20);
    Hasher h;
    for (;;) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), in.get());
        h.update(block.data(), n);
        if (n < block.size()) break;
    }
    if (std::ferror(in.get())) return std::nullopt;
    return h.finish();
}

// Field order: 1-based slot, size, modified time, changed time, file number, device, 1 or 0 for
// complete, the hash and the table line. The table line comes last so the parser can take
// everything after the eighth tab as it is.
std::string sound_record_text(const SoundRecord& record) {
    std::string text = std::string(record_header) + "\n";
    char hex[17];
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (!record[i]) continue;
        const SoundRecordEntry& e = *record[i];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(e.hash));
        text += std::to_string(i + 1) + "\t" + std::to_string(e.status.size) + "\t" +
                std::to_string(e.status.modified_ns) + "\t" + std::to_string(e.status.changed_ns) + "\t" +
                std::to_string(e.status.file_number) + "\t" + std::to_string(e.status.device) + "\t" +
                (e.status.complete ? "1" : "0") + "\t" + hex + "\t" + e.table_line + "\n";
    }
    return text;
}

// Returns the all-empty record when the header is wrong. A line is skipped if it has fewer than
// eight tabs, a slot outside 1..sound_slot_count or any field that fails to parse. If a slot
// appears twice, its last valid line wins.
SoundRecord parse_sound_record(std::string_view text) {
    SoundRecord record{};
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos || text.substr(0, first) != record_header) return record;
    text.remove_prefix(first + 1);
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) break;  // a last line cut short is no entry
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf + 1);
        std::string_view fields[9];
        std::size_t count = 0;
        while (count < 8) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos) break;
            fields[count++] = line.substr(0, tab);
            line.remove_prefix(tab + 1);
        }
        if (count != 8) continue;
        fields[8] = line;
        std::uint64_t slot = 0;
        SoundRecordEntry e;
        if (!parse_u64(fields[0], slot) || slot < 1 || slot > sound_slot_count) continue;
        if (!parse_u64(fields[1], e.status.size) || !parse_i64(fields[2], e.status.modified_ns) ||
            !parse_i64(fields[3], e.status.changed_ns) || !parse_u64(fields[4], e.status.file_number) ||
            !parse_u64(fields[5], e.status.device) || (fields[6] != "0" && fields[6] != "1") ||
            !parse_hex(fields[7], e.hash))
            continue;
        e.status.complete = fields[6] == "1";
        e.table_line = std::string(fields[8]);
        record[slot - 1] = std::move(e);
    }
    return record;
}

}  // namespace orbelle
