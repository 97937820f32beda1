#pragma once
// Which sound files really changed since they were converted for a target.
// The module's sound table only holds time stamp, samples and volume, so a
// file replaced by another of the same length and second (sound packs unpacked
// from one archive) looked unchanged. A record beside the table keeps, per
// slot, what the source file was when it was converted: its status (size,
// change times, file number) and a hash of its content. A file whose status
// is unchanged is taken as converted; one whose status moved is hashed, and
// only a different content converts it again. A missing or damaged record
// only costs conversions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/project.h"

namespace orbelle {

// The record's name on a card. The module reads only the files it knows by
// name, so this one stays the program's.
inline constexpr const char* sound_record_name = "orbelle-sounds.txt";

// What the file system says about a file without reading it. On POSIX the
// change time (st_ctime) moves with every write and every time-stamp change
// and cannot be set back, so equal status means equal content; where the
// platform cannot give it, `complete` is false and the file is hashed.
struct SourceStatus {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    std::uint64_t file_number = 0;
    std::uint64_t device = 0;
    bool complete = false;
    bool operator==(const SourceStatus&) const = default;
};

std::optional<SourceStatus> source_status(const std::string& path);

// The statuses a sound check took of the sources it measured, by slot (index
// slot - 1), each with the path it was taken of: a write-out right after the
// check goes by them instead of asking the file system again. A source changed
// in between is found changed by the next write, as one changed during it is.
struct TakenStatus {
    std::string path;
    SourceStatus status;
};
using TakenStatuses = std::array<std::optional<TakenStatus>, sound_slot_count>;

// A 64-bit hash of the whole file (XXH64 layout, seed 0); nullopt when it
// cannot be read.
std::optional<std::uint64_t> content_hash(const std::string& path);
std::uint64_t content_hash_of(std::string_view bytes);

struct SoundRecordEntry {
    std::string table_line;  // the slot's sounds.cfg line it was converted with
    SourceStatus status;
    std::uint64_t hash = 0;
};

using SoundRecord = std::array<std::optional<SoundRecordEntry>, sound_slot_count>;

// The record as text (one line per slot that has an entry) and back; lines
// that do not parse are left out.
std::string sound_record_text(const SoundRecord& record);
SoundRecord parse_sound_record(std::string_view text);

}  // namespace orbelle
