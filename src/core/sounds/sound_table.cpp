#include "core/sounds/sound_table.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/ini/file_io.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"
#include "core/sounds/wav_check.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t sound_table_limit = 1024 * 1024;

enum Text {
    text_converting = 285,
    text_sounds_written = 286,
    text_deleting = 457,
    text_permission_1 = 449,
};

TargetError error_from(const std::error_code& ec, const std::string& path) {
    return TargetError{error_number_for(ec.value()), "'" + path + "': " + ec.message()};
}

class SoundWrite {
public:
    SoundWrite(const Project& project, SoundTarget& target, const SoundWriteOptions& options, Interaction& ui,
               const TextLookup& text)
        : project_(project), target_(target), options_(options), ui_(ui), text_(text) {}

    SoundWriteResult run() {
        set_state(sound_write_state::reading_table);
        const SoundWritePlan plan = plan_sound_write(project_, target_);

        set_state(sound_write_state::converting);
        std::uint64_t bytes_done = 0;
        std::size_t next_remove = 0;
        std::size_t next_convert = 0;
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            if (next_remove < plan.remove.size() && plan.remove[next_remove] == slot) {
                ++next_remove;
                if (!remove(slot)) return result_;
                result_.deleted.push_back(slot);
                continue;
            }
            if (next_convert >= plan.convert.size() || plan.convert[next_convert] != slot) continue;
            ++next_convert;
            if (target_.raw_file_exists(slot) && !remove(slot)) return result_;
            if (!convert(slot, bytes_done, plan.convert_bytes)) return result_;
            bytes_done += 2ull * project_.sound(slot).samples;
            result_.converted.push_back(slot);
        }

        set_state(sound_write_state::writing_table);
        if (!options_.quick) {
            if (const TargetOutcome failure = target_.write_table(sound_table_text(project_))) return fail(*failure);
        }
        ui_.status(text_(text_sounds_written) + "\r\n");
        result_.ok = true;
        return result_;
    }

private:
    void set_state(int code) {
        result_.state_code = code;
        ui_.state(code);
    }

    bool remove(int slot) {
        ui_.status(text_(text_deleting) + " '" + target_.raw_file_shown(slot) + "'");
        if (const TargetOutcome failure = target_.delete_raw_file(slot)) {
            fail(*failure);
            return false;
        }
        return true;
    }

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
            if (conversion.refusal.refusal != WavRefusal::none)
                error.description = wav_refusal_message(conversion.refusal, s.file, text_).message;
            fail(error);
            return false;
        }
        if (conversion.clip_warning()) ui_.show(clip_warning_message(conversion, name, text_));
        return true;
    }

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

bool CardFolderTarget::raw_file_intact(int slot, std::uint64_t bytes) {
    // file_size fails for anything but a regular file.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(raw_path(slot), ec);
    return !ec && size == bytes;
}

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
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return error_from(std::error_code(errno ? errno : EACCES, std::generic_category()), path);
    int error = 0;
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) error = errno ? errno : EIO;
    if (!error) error = flush_to_disk(f);
    if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
    if (error) return error_from(std::error_code(error, std::generic_category()), path);
    sync_folder_of(path);
    return std::nullopt;
}

SoundWritePlan plan_sound_write(const Project& project, SoundTarget& target) {
    SoundWritePlan plan;
    if (const std::optional<std::string> table = target.existing_table()) plan.old_lines = parse_sound_table(*table);
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        const SoundSlot& s = project.sound(slot);
        const std::optional<std::string>& old_line = plan.old_lines[static_cast<std::size_t>(slot - 1)];
        if (!s.has_file()) {
            if (target.raw_file_exists(slot)) plan.remove.push_back(slot);
            continue;
        }
        const bool changed = !old_line || *old_line != sound_table_line(s);
        if (old_line && changed) plan.changed_samples += s.samples;
        // A raw file that is missing or has the wrong size would play silence.
        if (changed || !target.raw_file_intact(slot, 2ull * s.samples)) {
            plan.convert.push_back(slot);
            plan.convert_bytes += 2ull * s.samples;
        }
    }
    return plan;
}

SoundWriteResult write_sounds(const Project& project, SoundTarget& target, const SoundWriteOptions& options,
                              Interaction& ui, const TextLookup& text) {
    return SoundWrite(project, target, options, ui, text).run();
}

}  // namespace orbelle
