/*
 * Plans and carries out the sound write-out to a SoundTarget. plan_sound_write compares each
 * slot's table line, raw file and source (status first, content hash only when the status moved)
 * with the target's table and record, and lists the slots to convert and to remove.
 * SoundWrite::run then deletes and converts in ascending slot order, writes sounds.cfg and finally
 * the new record. A record that will change is removed before any file is touched, so a write-out
 * that stops on a failure leaves none behind. CardFolderTarget provides these operations as plain
 * files in one folder.
 */
#include "core/sounds/sound_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/ini/file_io.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"
#include "core/sounds/wav_check.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

// Applies to both files read here: a table over this size is cut to it, while a record over it is
// refused and counts as missing.
constexpr std::size_t sound_table_limit = 1024 * 1024;

// Keys passed to TextLookup for the status and error texts.
enum Text {
    text_converting = 285,
    text_sounds_written = 286,
    text_deleting = 457,
    text_permission_1 = 449,
};

TargetError error_from(const std::error_code& ec, const std::string& path) {
    return TargetError{error_number_for(ec.value()), "'" + path + "': " + ec.message()};
}

// Holds one write-out's references and its growing result. Every early return hands back result_
// with ok false, filled in by fail or cancel.
class SoundWrite {
public:
    SoundWrite(const Project& project, SoundTarget& target, const SoundWriteOptions& options, Interaction& ui,
               const TextLookup& text)
        : project_(project), target_(target), options_(options), ui_(ui), text_(text) {}

    // Both plan lists are ascending, so one pass over the slots walks them in step with two
    // indices. Cancelling is asked only before a slot that has work, and a slot in both lists is
    // only removed.
    SoundWriteResult run() {
        set_state(sound_write_state::reading_table);
        const SoundWritePlan plan = plan_sound_write(project_, target_, options_.project_folder, options_.taken);
        // Until the table is written the raw files may differ from the record.
        if (plan.record_changed) target_.replace_record(std::nullopt);
        result_.planned = plan.convert;

        set_state(sound_write_state::converting);
        std::uint64_t bytes_done = 0;
        std::size_t next_remove = 0;
        std::size_t next_convert = 0;
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            const bool work = (next_remove < plan.remove.size() && plan.remove[next_remove] == slot) ||
                              (next_convert < plan.convert.size() && plan.convert[next_convert] == slot);
            if (work && options_.cancel_requested && options_.cancel_requested()) return cancel(plan, next_convert);
            if (next_remove < plan.remove.size() && plan.remove[next_remove] == slot) {
                ++next_remove;
                if (!remove(slot)) return result_;
                result_.deleted.push_back(slot);
                continue;
            }
            if (next_convert >= plan.convert.size() || plan.convert[next_convert] != slot) continue;
            ++next_convert;
            // An old raw file is deleted before converting; if the deletion fails, nothing is
            // converted.
            if (target_.raw_file_exists(slot) && !remove(slot)) return result_;
            if (!convert(slot, bytes_done, plan.convert_bytes)) return result_;
            // Two bytes per sample, the same measure plan.convert_bytes uses, so the overall
            // progress reaches the full span after the last slot.
            bytes_done += 2ull * project_.sound(slot).samples;
            result_.converted.push_back(slot);
        }

        set_state(sound_write_state::writing_table);
        if (!options_.quick) {
            // An unchanged table is left as it is (no write, no flush).
            const std::string table = sound_table_text(project_);
            // Written when anything was converted or removed, or when the target's table differs
            // from the project's.
            if (!plan.convert.empty() || !plan.remove.empty() || target_.existing_table() != table)
                if (const TargetOutcome failure = target_.write_table(table)) return fail(*failure);
        }
        // Also after a quick write: entries are tied to their table line, so a
        // slot converted without its new line in the table is converted again.
        if (plan.record_changed) target_.replace_record(sound_record_text(plan.record));
        ui_.status(text_(text_sounds_written) + "\r\n");
        result_.ok = true;
        return result_;
    }

private:
    // The code stored here is the one the error box shows if a failure follows.
    void set_state(int code) {
        result_.state_code = code;
        ui_.state(code);
    }

    // Stops between two files: what is on the target stays usable and the
    // table says exactly that.
    SoundWriteResult cancel(const SoundWritePlan& plan, std::size_t next_convert) {
        result_.cancelled = true;
        // Example: plan.convert {3, 7, 9} with slot 3 finished gives next_convert 1, so not_done
        // is {7, 9}.
        result_.not_done.assign(plan.convert.begin() + static_cast<std::ptrdiff_t>(next_convert), plan.convert.end());
        set_state(sound_write_state::writing_table);
        // Nothing changed on the target yet: its table is still right.
        if (!options_.quick && !(result_.converted.empty() && result_.deleted.empty())) {
            const std::string table = partial_sound_table_text(project_, plan, result_.converted, result_.deleted);
            if (const TargetOutcome failure = target_.write_table(table)) {
                fail(*failure);
                return result_;
            }
        }
        // Keep what is known of the finished and unchanged slots, so the next
        // write-out does not convert them again; the rest are converted then.
        if (plan.record_changed) {
            // Dropping the entries of unconverted slots makes the next write-out convert them,
            // whatever their source status.
            SoundRecord partial = plan.record;
            for (int slot : result_.not_done) partial[static_cast<std::size_t>(slot - 1)].reset();
            target_.replace_record(sound_record_text(partial));
        }
        return result_;
    }

    bool remove(int slot) {
        ui_.status(text_(text_deleting) + " '" + target_.raw_file_shown(slot) + "'");
        if (const TargetOutcome failure = target_.delete_raw_file(slot)) {
            fail(*failure);
            return false;
        }
        return true;
    }

    // The progress callback reports this file's share as a percentage and the overall share mapped
    // into the caller's range. Example: 400 of 1000 bytes done, a 200-byte slot half done,
    // overall_first 10 and span 80 give (400 + 100) / 1000 = 0.5, shown as 50.
    bool convert(int slot, std::uint64_t bytes_done, std::uint64_t bytes_total) {
        const SoundSlot& s = project_.sound(slot);
        const std::string path = sound_source_path(s.file, options_.project_folder);
        const std::string name = file_part(s.file);
        const std::uint64_t slot_bytes = 2ull * s.samples;
        const auto progress = [&](std::uint32_t block, std::uint32_t count) {
            const double share = count ? static_cast<double>(block) / count : 0.0;
            ui_.status(text_(text_converting) + " '" + name + "' (" +
                       format_number(share * 100, "0.0", options_.decimal_separator) + "%)");
            const double overall =
                bytes_total ? (static_cast<double>(bytes_done) + share * static_cast<double>(slot_bytes)) / bytes_total
                            : 1.0;
            ui_.progress(static_cast<int>(share * 100),
                         options_.overall_first + static_cast<int>(overall * options_.overall_span));
        };
        ConversionResult conversion;
        if (const TargetOutcome failure = target_.write_raw_file(slot, path, s.volume, progress, &conversion)) {
            TargetError error = *failure;
            // A WAV the converter refused gets the refusal text in place of the target's
            // description.
            if (conversion.refusal.refusal != WavRefusal::none)
                error.description = wav_refusal_message(conversion.refusal, s.file, text_).message;
            fail(error);
            return false;
        }
        if (conversion.clip_warning()) ui_.show(clip_warning_message(conversion, name, text_));
        return true;
    }

    // Shows the error box and clears the status line; the error keeps the current state code.
    SoundWriteResult fail(const TargetError& failure) {
        const OperationError error{result_.state_code, failure.error_number, failure.description};
        ui_.show(Message{"",
                         operation_error_text(error, text_),
                         MessageIcon::error});
        ui_.status("");
        result_.error = error;
        return result_;
    }

    const Project& project_;
    SoundTarget& target_;
    const SoundWriteOptions& options_;
    Interaction& ui_;
    const TextLookup& text_;
    SoundWriteResult result_;
};

}  // namespace

// Slot 7 gives "007.raw"; slots of four or more digits print in full, and the buffer has room for
// them.
std::string raw_file_name(int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.raw", slot);
    return name;
}

std::string sound_table_text(const Project& project) {
    std::string text;
    for (const SoundSlot& s : project.sound_slots) text += sound_table_line(s) + "\r\n";
    return text;
}

// Lines end at LF with one trailing CR removed. A last line without LF still counts, and lines
// beyond sound_slot_count are ignored. Example: "a\r\nb" fills slot 1 with "a" and slot 2 with
// "b".
std::array<std::optional<std::string>, sound_slot_count> parse_sound_table(std::string_view rest) {
    std::array<std::optional<std::string>, sound_slot_count> lines{};
    for (std::size_t i = 0; i < lines.size() && !rest.empty(); ++i) {
        const std::size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines[i] = std::string(line);
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    return lines;
}

CardFolderTarget::CardFolderTarget(std::string folder) : folder_(native_path(folder)) {}

std::string CardFolderTarget::raw_path(int slot) const { return join_path(folder_, raw_file_name(slot)); }

std::optional<std::string> CardFolderTarget::existing_table() {
    return read_file_bounded((fs::path(folder_) / sound_table_name).string(), sound_table_limit, OverLimit::truncate);
}

std::string CardFolderTarget::raw_file_shown(int slot) { return raw_path(slot); }

bool CardFolderTarget::raw_file_exists(int slot) {
    std::error_code ec;
    return fs::exists(raw_path(slot), ec);
}

// lstat does not follow links, so a link never counts as intact. The size must match exactly.
bool CardFolderTarget::raw_file_intact(int slot, std::uint64_t bytes) {
    // Only a regular file counts; a link is written anew.
    const std::string path = raw_path(slot);
#ifndef _WIN32
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == bytes;
#else
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    return !ec && size == bytes;
#endif
}

// A file that is already gone is not an error for fs::remove, so deleting a missing raw file
// succeeds.
TargetOutcome CardFolderTarget::delete_raw_file(int slot) {
    std::error_code ec;
    const std::string path = raw_path(slot);
    fs::remove(path, ec);
    if (ec) return error_from(ec, path);
    return std::nullopt;
}

TargetOutcome CardFolderTarget::write_raw_file(int slot, const std::string& wav_path, int volume_percent,
                                               const std::function<void(std::uint32_t, std::uint32_t)>& progress,
                                               ConversionResult* result) {
    const ConversionResult conversion = convert_wav_to_raw(wav_path, raw_path(slot), volume_percent, progress);
    if (result) *result = conversion;
    if (!conversion.ok) return TargetError{conversion.error_number, conversion.error};
    return std::nullopt;
}

TargetOutcome CardFolderTarget::write_table(const std::string& text) {
    // Deleted, then written anew, as every file on the card. A table cut short
    // only makes the next write convert more, never less: a slot without its
    // line is converted again.
    const std::string path = (fs::path(folder_) / sound_table_name).string();
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) return error_from(ec, path);
    // errno is cleared so that a failed open that sets none is reported as EACCES rather than as a
    // stale value.
    errno = 0;
    std::FILE* f = open_own_file(path);
    if (!f) return error_from(std::error_code(errno ? errno : EACCES, std::generic_category()), path);
    int error = 0;
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) error = errno ? errno : EIO;
    // No barrier follows the table (the record written next vouches for a
    // line only where the table holds it), so its flush may wait for the batch.
    if (!error) error = deferred_ ? deferred_->adopt(f, path) : flush_to_disk(f);
    // A failed close is reported only when no earlier error was found, so the first cause wins.
    if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
    if (error) return error_from(std::error_code(error, std::generic_category()), path);
    if (deferred_)
        deferred_->add_folder_of(path);
    else
        sync_folder_of(path);
    return std::nullopt;
}

// Example: a slot planned for conversion but not reached keeps its old line if it differs from the
// new one. If the lines are equal, it gets an empty slot's line, because the file on the target is
// the broken one.
std::string partial_sound_table_text(const Project& project, const SoundWritePlan& plan,
                                     const std::vector<int>& converted, const std::vector<int>& deleted) {
    const auto contains = [](const std::vector<int>& v, int slot) {
        return std::find(v.begin(), v.end(), slot) != v.end();
    };
    std::string text;
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        const SoundSlot& s = project.sound(slot);
        const std::optional<std::string>& old_line = plan.old_lines[static_cast<std::size_t>(slot - 1)];
        std::string line = sound_table_line(s);
        const bool pending_convert = contains(plan.convert, slot) && !contains(converted, slot);
        const bool pending_remove = contains(plan.remove, slot) && !contains(deleted, slot);
        if (pending_convert) {
            // The old sound is still there when its line differs from the new
            // one; the same line means the file itself is broken or missing.
            line = old_line && *old_line != line ? *old_line : sound_table_line(SoundSlot{});
        } else if (pending_remove && old_line) {
            line = *old_line;
        }
        text += line + "\r\n";
    }
    return text;
}

// Reading the record goes through the same size limit as the table.
std::optional<std::string> CardFolderTarget::existing_record() {
    return read_file_bounded((fs::path(folder_) / sound_record_name).string(), sound_table_limit, OverLimit::refuse);
}

// The old record is removed before anything else, so a failed open leaves no record rather than a
// stale one, and nullopt only removes.
void CardFolderTarget::replace_record(const std::optional<std::string>& text) {
    const std::string path = (fs::path(folder_) / sound_record_name).string();
    std::error_code ec;
    fs::remove(path, ec);
    if (!text) return;
    // Not flushed: a record cut short is a damaged one, which only costs conversions.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(text->data(), 1, text->size(), f);
    std::fclose(f);
}

// Per slot: an emptied slot is removed if its raw file exists. A filled slot gets a new record
// entry and is converted when its line changed, its content is not known to be the same, or its
// raw file is missing or the wrong size.
SoundWritePlan plan_sound_write(const Project& project, SoundTarget& target, const std::string& project_folder,
                                const TakenStatuses* taken) {
    SoundWritePlan plan;
    if (const std::optional<std::string> table = target.existing_table()) plan.old_lines = parse_sound_table(*table);
    const std::optional<std::string> record_text = target.existing_record();
    const SoundRecord old_record = record_text ? parse_sound_record(*record_text) : SoundRecord{};
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        const std::size_t index = static_cast<std::size_t>(slot - 1);
        const SoundSlot& s = project.sound(slot);
        const std::optional<std::string>& old_line = plan.old_lines[index];
        if (!s.has_file()) {
            if (target.raw_file_exists(slot)) plan.remove.push_back(slot);
            continue;
        }
        const std::string line = sound_table_line(s);
        const bool changed = !old_line || *old_line != line;
        if (old_line && changed) plan.changed_samples += s.samples;
        // What the source is now: its status, and its content only when the
        // status moved since the record was made.
        const std::string path = sound_source_path(s.file, project_folder);
        const std::optional<SoundRecordEntry>& known = old_record[index];
        // A record entry counts only if it was made for the line the target's table now holds;
        // otherwise the content is never taken as the same.
        const bool known_here = known && old_line && known->table_line == *old_line;
        SoundRecordEntry now;
        now.table_line = line;
        bool content_same = false;
        // A status taken by the preceding check is reused only for the same path; otherwise the
        // file system is asked now.
        const std::optional<TakenStatus>& checked = taken != nullptr ? (*taken)[index] : std::nullopt;
        const std::optional<SourceStatus> status =
            checked && checked->path == path ? std::optional<SourceStatus>(checked->status) : source_status(path);
        if (status) {
            now.status = *status;
            // Unchanged complete status: the stored hash is taken over without reading the file. A
            // status that is not complete, as on Windows, always leads to hashing.
            if (known_here && status->complete && known->status == *status) {
                now.hash = known->hash;
                content_same = true;
            } else if (const std::optional<std::uint64_t> hash = content_hash(path)) {
                now.hash = *hash;
                content_same = known_here && known->hash == *hash;
            }
        }
        // The entry is stored even when the source could not be measured, with zero status and
        // hash.
        plan.record[index] = now;
        // A raw file that is missing or has the wrong size would play silence.
        if (changed || !content_same || !target.raw_file_intact(slot, 2ull * s.samples)) {
            plan.convert.push_back(slot);
            plan.convert_bytes += 2ull * s.samples;
        }
    }
    // Stops at the first slot whose entry differs from the old record in presence, line, hash or
    // status.
    for (std::size_t i = 0; i < plan.record.size() && !plan.record_changed; ++i) {
        const auto& a = plan.record[i];
        const auto& b = old_record[i];
        plan.record_changed = a.has_value() != b.has_value() ||
                              (a && (a->table_line != b->table_line || a->hash != b->hash || !(a->status == b->status)));
    }
    // With no readable record, the record is always written anew.
    plan.record_changed = plan.record_changed || !record_text;
    return plan;
}

SoundWriteResult write_sounds(const Project& project, SoundTarget& target, const SoundWriteOptions& options,
                              Interaction& ui, const TextLookup& text) {
    return SoundWrite(project, target, options, ui, text).run();
}

}  // namespace orbelle
