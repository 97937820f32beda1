#pragma once
// The sound write-out: the sounds that changed since the target's sound table
// "sounds.cfg" are converted into raw files named after their slot ("007.raw"),
// raw files of emptied slots are deleted, and the new table is written last.
// The target is a card folder here; the data cable supplies its own target.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/model/project.h"
#include "core/project/project_backup.h"  // sound_table_line
#include "core/sounds/raw_conversion.h"
#include "core/sounds/sound_fingerprint.h"

namespace orbelle {

class DeferredFlush;

namespace sound_write_state {
inline constexpr int reading_table = 60;
inline constexpr int converting = 61;
inline constexpr int writing_table = 62;
}  // namespace sound_write_state

inline constexpr const char* sound_table_name = "sounds.cfg";

// "007.raw" for slot 7.
std::string raw_file_name(int slot);

// The 163 lines of the sound table, each ended by CR LF.
std::string sound_table_text(const Project& project);

// The lines of a sound table's bytes; a slot without a line holds nullopt.
std::array<std::optional<std::string>, sound_slot_count> parse_sound_table(std::string_view bytes);

// A failure of one target operation: the error number (53, 61, 70, 75, 76 ...)
// and a description naming the file.
struct TargetError {
    int error_number = 75;
    std::string description;
};
using TargetOutcome = std::optional<TargetError>;  // nullopt: done

// Where the write-out puts its files.
class SoundTarget {
public:
    virtual ~SoundTarget() = default;
    // The target's sounds.cfg; nullopt when it has none.
    virtual std::optional<std::string> existing_table() = 0;
    // The name the status line shows for a slot's raw file.
    virtual std::string raw_file_shown(int slot) = 0;
    virtual bool raw_file_exists(int slot) = 0;
    // True when the slot's raw file is there with exactly `bytes` bytes; a
    // target that cannot tell answers true (its table is then trusted).
    virtual bool raw_file_intact(int slot, std::uint64_t bytes) = 0;
    virtual TargetOutcome delete_raw_file(int slot) = 0;
    // Converts the WAV file into the slot's raw file. The target reports the
    // block progress through `progress` and the result (clip count) in *result.
    virtual TargetOutcome write_raw_file(int slot, const std::string& wav_path, int volume_percent,
                                         const std::function<void(std::uint32_t, std::uint32_t)>& progress,
                                         ConversionResult* result) = 0;
    virtual TargetOutcome write_table(const std::string& text) = 0;
    // The record of what each raw file was converted from (see
    // sound_fingerprint.h); a target without one converts every sound. Errors
    // are not reported: a lost record only costs conversions.
    virtual std::optional<std::string> existing_record() { return std::nullopt; }
    virtual void replace_record(const std::optional<std::string>& text) { (void)text; }  // nullopt: remove it
};

// A card, or any folder standing for one: files in its root.
class CardFolderTarget : public SoundTarget {
public:
    explicit CardFolderTarget(std::string folder);
    std::optional<std::string> existing_table() override;
    std::string raw_file_shown(int slot) override;
    bool raw_file_exists(int slot) override;
    bool raw_file_intact(int slot, std::uint64_t bytes) override;
    TargetOutcome delete_raw_file(int slot) override;
    TargetOutcome write_raw_file(int slot, const std::string& wav_path, int volume_percent,
                                 const std::function<void(std::uint32_t, std::uint32_t)>& progress,
                                 ConversionResult* result) override;
    TargetOutcome write_table(const std::string& text) override;
    std::optional<std::string> existing_record() override;
    void replace_record(const std::optional<std::string>& text) override;
    std::string raw_path(int slot) const;
    // sounds.cfg goes into batch instead of being flushed at once (the raw
    // files are flushed as written all the same); nullptr: flushed at once.
    void defer_table_flush(DeferredFlush* batch) { deferred_ = batch; }

private:
    std::string folder_;
    DeferredFlush* deferred_ = nullptr;
};

// What a write-out will do, worked out before anything changes.
struct SoundWritePlan {
    std::array<std::optional<std::string>, sound_slot_count> old_lines{};
    std::vector<int> convert;     // slots to convert, ascending
    std::vector<int> remove;      // emptied slots whose raw file is there
    // Samples of the slots that had a line, have a file and changed (the
    // cable's time estimate uses 2 x this).
    std::uint64_t changed_samples = 0;
    std::uint64_t convert_bytes = 0;  // raw bytes the conversions will write
    // The record to keep once every conversion and the table are written.
    SoundRecord record{};
    bool record_changed = false;  // differs from the target's record
};

struct SoundWriteOptions {
    std::string project_folder;    // where bare sound names are looked up
    bool quick = false;            // the quick card write leaves sounds.cfg alone
    char decimal_separator = ',';  // for the progress percentage
    // Overall progress of the command around the write-out: the write-out
    // reports overall = first + span x its own share.
    int overall_first = 0;
    int overall_span = 100;
    // Asked before each file: true stops the write-out there; the table then
    // names only sounds that are complete on the target.
    std::function<bool()> cancel_requested;
    // The statuses the check just before took of the sources (nullptr: none).
    const TakenStatuses* taken = nullptr;
};

struct SoundWriteResult {
    bool ok = false;
    int state_code = 0;
    std::vector<int> converted;  // slots converted
    std::vector<int> deleted;    // raw files deleted for emptied slots
    std::vector<int> planned;    // slots the write-out set out to convert
    std::optional<OperationError> error;
    bool cancelled = false;      // stopped by cancel_requested (ok stays false)
    std::vector<int> not_done;   // slots planned for conversion and left out by the cancel
};

// The table to leave after a cancel: new lines for what is done or unchanged,
// the old line where the target still holds the old sound, an empty slot's
// line where it holds nothing usable (the next write-out converts those).
std::string partial_sound_table_text(const Project& project, const SoundWritePlan& plan,
                                     const std::vector<int>& converted, const std::vector<int>& deleted);


// A slot is converted when its table line changed, its raw file is missing or
// has the wrong size, or its source's content differs from the record's.
SoundWritePlan plan_sound_write(const Project& project, SoundTarget& target, const std::string& project_folder = {},
                                const TakenStatuses* taken = nullptr);

// `write_sounds`: the write-out to `target`, from the samples and stamps of the
// last check. Stops at the first failure with the error box (state code, error
// number, texts 449..451 for error 70); sounds.cfg is written only after every
// conversion succeeded.
SoundWriteResult write_sounds(const Project& project, SoundTarget& target, const SoundWriteOptions& options,
                              Interaction& ui, const TextLookup& text);

}  // namespace orbelle
