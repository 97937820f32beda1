#include "core/sdcard/card_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/curves/project_stage_input.h"
#include "core/image/configuration_image.h"
#include "core/ini/file_io.h"
#include "core/project/project_backup.h"
#include "core/sounds/cancel_report.h"
#include "core/text/numbers.h"
#include "core/sounds/write_report.h"
#include "core/text/paths.h"

namespace orbelle {
namespace {

// What the user reads takes the language's separator; the backup file keeps the locale's.
char shown_separator(const CardWriteOptions& options) {
    return options.shown_decimal_separator != 0 ? options.shown_decimal_separator : options.decimal_separator;
}

namespace fs = std::filesystem;

constexpr const char* crlf = "\r\n";
constexpr const char* no_version = "    ";
constexpr const char* quick_write_label = "ZOR-TK-4";
constexpr int master_volume_cv = 210;

enum Text {
    text_format_1 = 260,
    text_format_2 = 261,
    text_format_3 = 262,
    text_format_4 = 263,
    text_no_card = 339,
    text_permission_1 = 449,
    text_firmware_1 = 452,
    text_firmware_2 = 453,
    text_firmware_3 = 454,
    text_firmware_4 = 455,
    text_firmware_5 = 456,
    text_no_firmware = 1103,
    text_firmware_file = 1104,
    text_no_version_code = 1105,
    text_firmware_unreadable = 1106,
    text_label_unchanged = 1107,
    text_card_written = 1108,
    text_not_formatted = 1109,
    text_size_unknown = 1124,
    text_size_unknown_after = 1125,
    text_backup_folder = 1132,
    text_the_sounds = 1133,
};

constexpr StopReportTexts card_report{1126, 1127, 1128};

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool is_version_code(std::string_view code) {
    if (code.size() != 4) return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

struct IoError {
    int system_error = 0;
    std::string path;
};

// Writes bytes into a new file of the card folder (a link there is replaced),
// flushed at once or, with batch, when the batch is.
std::optional<IoError> write_new_file(const std::string& path, std::string_view bytes,
                                      DeferredFlush* batch = nullptr) {
    errno = 0;
    std::FILE* f = open_own_file(path);
    if (!f) return IoError{errno ? errno : EACCES, path};
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) error = errno ? errno : EIO;
    if (!error) error = batch ? batch->adopt(f, path) : flush_to_disk(f);
    if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
    if (error) return IoError{error, path};
    return std::nullopt;
}

// Writes bytes over the file at path from its start; a longer file is
// written anew instead. Errors are ignored (for a file whose loss does no harm).
void overwrite_file(const std::string& path, std::string_view bytes, DeferredFlush* batch) {
    File f(open_own_file(path, true));
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return;
    if (std::ftell(f.get()) > static_cast<long>(bytes.size())) {
        f.reset();
        write_new_file(path, bytes, batch);
        return;
    }
    if (std::fseek(f.get(), 0, SEEK_SET) == 0 && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size())
        batch ? batch->adopt(f.get(), path) : flush_to_disk(f.get());
}

// Bytes 4 and 5 of zor.cfg, every other byte kept; a shorter file grows with zeros.
std::optional<IoError> update_zor_cfg(const std::string& path, int volume_code) {
    const unsigned char wanted[2] = {static_cast<unsigned char>(volume_code), 1};
    // A card whose zor.cfg holds these bytes already is left as it is (no write, no flush).
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) {
        const std::optional<std::string> held = read_file_bounded(path, 64, OverLimit::truncate);
        if (held && held->size() >= zor_cfg_min_size && static_cast<unsigned char>((*held)[4]) == wanted[0] &&
            static_cast<unsigned char>((*held)[5]) == wanted[1])
            return std::nullopt;
    }
    errno = 0;
    File f(open_own_file(path, true));
    if (!f) return IoError{errno ? errno : EACCES, path};
    // Unbuffered: a buffered seek reads the file before the two bytes go,
    // and some FUSE FAT drivers then lose the write.
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return IoError{errno, path};
    const long size = std::ftell(f.get());
    for (long i = size; i < 4; ++i)
        if (std::fputc(0, f.get()) == EOF) return IoError{errno ? errno : EIO, path};
    if (std::fseek(f.get(), 4, SEEK_SET) != 0) return IoError{errno, path};
    if (std::fwrite(wanted, 1, 2, f.get()) != 2) return IoError{errno ? errno : EIO, path};
    if (const int error = flush_to_disk(f.get())) return IoError{error, path};
    if (std::fclose(f.release()) != 0) return IoError{errno ? errno : EIO, path};
    // The card must hold what was written: checked, not assumed.
    const std::optional<std::string> back = read_file_bounded(path, 64, OverLimit::truncate);
    if (!back || back->size() < zor_cfg_min_size || static_cast<unsigned char>((*back)[4]) != wanted[0] ||
        static_cast<unsigned char>((*back)[5]) != wanted[1])
        return IoError{EIO, path};
    return std::nullopt;
}

std::string old_firmware_version(const std::string& path) {
    std::string version = read_file_bounded(path, 4, OverLimit::truncate).value_or("");
    return version.size() == 4 ? version : no_version;
}

class ImagesWrite {
public:
    ImagesWrite(const Project& project, const std::string& folder, const std::optional<FirmwareImage>& firmware,
                Interaction& ui, const TextLookup& text)
        : project_(project), folder_(native_path(folder)), firmware_(firmware), ui_(ui), text_(text) {}

    CardImagesResult run() {
        set_state(card_state::start);
        const ImageBuildResult image = build_configuration_image(project_);
        if (!image.ok()) return fail(OperationError{image.error().state_code, 75, image.error().message});
        const auto bytes = [](const auto& array) {
            return std::string_view(reinterpret_cast<const char*>(array.data()), array.size());
        };
        const std::pair<const char*, std::string_view> images[] = {
            {"config.cfg", bytes(image.image())},
            {"a_seq.cfg", bytes(project_.output_sequence_image)},
            {"f_seq.cfg", bytes(project_.function_sequence_image)},
        };
        int state = card_state::checking_config;
        for (const auto& [name, content] : images) {
            const std::string path = file(name);
            set_state(state);
            std::error_code ec;
            const bool exists = fs::exists(fs::symlink_status(path, ec));
            // A card that holds these very bytes already is left as it is: the
            // same card, without a write and a flush (a second write of an
            // unchanged project stays fast). A link is always replaced.
            const bool same = exists && !fs::is_symlink(fs::symlink_status(path, ec)) &&
                              read_file_bounded(path, content.size() + 1, OverLimit::truncate) == content;
            set_state(state + 1);
            if (exists && !same && !fs::remove(path, ec) && ec) return fail(ec.value(), path);
            set_state(state + 2);
            if (!same)
                if (const auto error = write_new_file(path, content)) return fail(error->system_error, error->path);
            result_.written.push_back(name);
            state += 3;
        }

        set_state(card_state::writing_zor_cfg);
        if (const auto error = update_zor_cfg(file("zor.cfg"), image.image()[master_volume_cv]))
            return fail(error->system_error, error->path);
        result_.written.push_back("zor.cfg");

        if (firmware_) {
            const std::string path = file("firmware.bin");
            result_.old_firmware_version = old_firmware_version(path);
            set_state(card_state::writing_firmware);
            // Replaced as a whole, so the module never finds half an image to install.
            std::string error;
            if (!write_file_atomically(path, firmware_->bytes, &error))
                return fail(OperationError{result_.state_code, error_number_for_description(error), error});
            result_.firmware_written = true;
            result_.written.push_back("firmware.bin");
            set_state(card_state::firmware_written);
            if (result_.old_firmware_version != no_version && result_.old_firmware_version != firmware_->version) {
                ui_.show(firmware_message(text_));
                result_.firmware_message_shown = true;
            }
        }
        set_state(card_state::done);
        result_.ok = true;
        return result_;
    }

private:
    std::string file(const char* name) const { return (fs::path(folder_) / name).string(); }

    void set_state(int code) {
        result_.state_code = code;
        ui_.state(code);
    }

    CardImagesResult fail(int system_error, const std::string& path) {
        return fail(OperationError{result_.state_code, error_number_for(system_error),
                                   "'" + path + "': " + std::strerror(system_error)});
    }
    CardImagesResult fail(const OperationError& error) {
        ui_.show(Message{"",
                         operation_error_text(error, text_),
                         MessageIcon::error});
        ui_.status("");
        result_.error = error;
        return result_;
    }

    const Project& project_;
    const std::string folder_;
    const std::optional<FirmwareImage>& firmware_;
    Interaction& ui_;
    const TextLookup& text_;
    CardImagesResult result_;
};

}  // namespace

std::optional<FirmwareImage> load_firmware_image(const std::string& path, const TextLookup& text,
                                                 std::string* error) {
    std::optional<std::string> bytes = read_file_bounded(native_path(path), firmware_size_limit, OverLimit::refuse);
    if (!bytes) {
        if (error) *error = text(text_firmware_file) + path + text(text_firmware_unreadable);
        return std::nullopt;
    }
    if (!is_version_code(std::string_view(*bytes).substr(0, 4))) {
        if (error) *error = text(text_firmware_file) + path + text(text_no_version_code);
        return std::nullopt;
    }
    FirmwareImage image;
    image.version = bytes->substr(0, 4);
    image.bytes = std::move(*bytes);
    return image;
}

int zor_volume_code(const Project& project) {
    const double v = static_cast<double>(leading_number(project.field(master_volume_cv)));
    return static_cast<int>(round_half_even(80 - v * 72 / 100));
}

Message firmware_message(const TextLookup& text) {
    return {"",
            text(text_firmware_1) + crlf + crlf + text(text_firmware_2) + crlf + text(text_firmware_3) + crlf + crlf +
                text(text_firmware_4) + crlf + crlf + text(text_firmware_5),
            MessageIcon::error};
}

CardImagesResult write_card_images(const Project& project, const std::string& card_folder,
                                   const std::optional<FirmwareImage>& firmware, Interaction& ui,
                                   const TextLookup& text) {
    return ImagesWrite(project, card_folder, firmware, ui, text).run();
}

CardCountResult count_card_write(const std::string& card_folder, Interaction& ui, const TextLookup& text,
                                 const std::function<void()>& format_card, DeferredFlush* batch) {
    CardCountResult result;
    const std::string path = (fs::path(native_path(card_folder)) / "defrag.cfg").string();
    const std::optional<std::string> content = read_file_bounded(path, 4096, OverLimit::truncate);
    std::int64_t counter = content ? leading_number(*content) : 0;
    if (counter >= format_question_count) {
        result.asked = true;
        const Question question{"",
                                text(text_format_1) + crlf + text(text_format_2) + crlf + text(text_format_3) + crlf +
                                    crlf + text(text_format_4),
                                AskButtons::yes_no, MessageIcon::question};
        if (ui.ask(question) == Answer::yes) {
            counter = 0;
            result.format_chosen = true;
            if (format_card) format_card();
        } else {
            counter -= format_question_delay;
        }
    }
    ++counter;
    result.counter = static_cast<int>(counter);
    // A lost count does no harm. Written over in place, keeping its block (a
    // link is replaced): a new folder entry or a freed and found block each
    // time would cost the card's file system records more to flush.
    overwrite_file(path, std::to_string(counter) + crlf, batch);
    return result;
}

double card_size_for_check(const std::optional<double>& given, const std::string& folder, bool* unknown) {
    if (unknown) *unknown = false;
    if (given && *given > 0) return *given;
    // Some file systems (FUSE mounts of a card among them) report no size at
    // all; a card of unknown size is not a full one.
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    if (!ec && space.capacity > 0 && space.capacity != static_cast<std::uintmax_t>(-1))
        return static_cast<double>(space.capacity);
    if (unknown) *unknown = true;
    return largest_card_size;
}

CardWriteResult write_card(const Project& project, const CardWriteOptions& options, Interaction& ui,
                           const TextLookup& text) {
    CardWriteResult result;
    const std::string folder = native_path(options.card_folder);
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        ui.show(Message{"", text(text_no_card) + crlf + options.card_folder, MessageIcon::error});
        return result;
    }

    std::optional<FirmwareImage> firmware;
    if (!options.firmware_file.empty()) {
        std::string error;
        firmware = load_firmware_image(options.firmware_file, text, &error);
        if (!firmware) {
            ui.show(Message{"", error, MessageIcon::error});
            return result;
        }
    }

    // A write killed part-way may have left hidden temporary files; the card
    // should look exactly as after a write that ran through.
    remove_leftover_temporaries(folder);

    std::string notes;  // what the final status line adds
    if (options.quick && !(options.set_volume_label && options.set_volume_label(quick_write_label)))
        notes += " " + text(text_label_unchanged);
    if (!firmware) notes += " " + text(text_no_firmware);

    // The sounds as they are now: files that vanished or changed are caught
    // before anything on the card changes.
    Project checked = project;
    const std::string project_folder = options.project_file.empty() ? std::string() : folder_part(options.project_file);
    SoundCheckOptions check;
    bool size_unknown = false;
    check.card_size = card_size_for_check(options.card_size, folder, &size_unknown);
    if (size_unknown)
        ui.status(text(text_size_unknown) + format_number(check.card_size / 1e9, "0", shown_separator(options)) +
                  text(text_size_unknown_after));
    check.decimal_separator = shown_separator(options);
    check.project_folder = project_folder;
    check.report_missing = options.report_missing_sounds;
    check.stop_at_refusal = !options.skip_unusable_sounds;
    const SoundCheckResult sounds = check_sounds(checked, check, ui, text);
    result.checked_slots = checked.sound_slots;
    result.sound_bytes_total = sounds.sound_bytes_total;

    // What a stop leaves behind, step by step.
    std::vector<std::string> written;
    const auto stopped = [&](const std::vector<std::string>& not_written, const std::string& reason) {
        result.stop_report = stop_report(written, not_written, reason, card_report, text);
        ui.status(result.stop_report);
        return result;
    };
    std::vector<std::string> later_files = {"config.cfg", "a_seq.cfg", "f_seq.cfg", "zor.cfg"};
    if (firmware) later_files.push_back("firmware.bin");
    const auto tail_files = [&] {
        std::vector<std::string> rest;
        if (!options.quick) rest.push_back(sound_table_name);
        if (checked.flag(Flag::project_copy_on_card)) rest.push_back(text(text_backup_folder));
        rest.push_back("defrag.cfg");
        return rest;
    };

    if (!sounds.ok) {
        if (!options.skip_unusable_sounds) {
            ui.status("");
            return stopped({}, joined_names(unaccepted_sound_lines(sounds, text)));
        }
        // Left out as the window leaves them out when the user agrees: the slot is written empty.
        result.left_out = unaccepted_slots(sounds);
        for (const SlotFinding& f : sounds.findings)
            if (std::find(result.left_out.begin(), result.left_out.end(), f.slot) != result.left_out.end())
                ui.status(left_out_line(f, text));
    }
    ui.progress(0, 0);

    // As the build shows them: a used stage without its steady sound is silent
    // on the module. The write goes on.
    for (const StageSoundMessage& m : missing_stage_sound_messages(checked, text))
        ui.show(Message{m.title, m.text, MessageIcon::error});
    result.field_resets = unused_stage_resets(checked);

    if (options.cancel_requested && options.cancel_requested()) {
        result.cancelled = true;
        ui.status(cancel_report_text(text, CancelledJob::card_write, 0, {}));
        return result;
    }
    const CardImagesResult images = write_card_images(checked, folder, firmware, ui, text);
    result.state_code = images.state_code;
    result.firmware_written = images.firmware_written;
    written = images.written;
    if (!images.ok) {
        result.error = images.error;
        std::vector<std::string> rest;
        for (const std::string& name : later_files)
            if (std::find(written.begin(), written.end(), name) == written.end()) rest.push_back(name);
        rest.push_back(text(text_the_sounds));
        for (const std::string& name : tail_files()) rest.push_back(name);
        return stopped(rest, images.error ? images.error->description : std::string());
    }
    ui.progress(100, 10);

    // The backup copies from plain paths: bare names lie beside the project.
    for (SoundSlot& s : checked.sound_slots)
        if (s.has_file()) s.file = sound_source_path(s.file, project_folder);

    // sounds.cfg, defrag.cfg and the card's folder are flushed together at the
    // end: one commit to the disk instead of one each.
    DeferredFlush batch;
    bool count_flushed = true;
    CardFolderTarget target(folder);
    // True when the batch is on the card; else the table's failure is shown
    // and the stop report names it, the files not flushed and `not_written`.
    const auto flush_batch = [&](std::vector<std::string> not_written) {
        std::optional<OperationError> error;
        for (const DeferredFlush::Failure& f : batch.flush()) {
            if (fs::path(f.path).filename() != sound_table_name) {
                count_flushed = false;  // a lost count does no harm
            } else if (!error) {
                error = OperationError{sound_write_state::writing_table, error_number_for(f.system_error),
                                       "'" + f.path + "': " + std::strerror(f.system_error)};
            }
        }
        if (!error) return true;
        ui.show(Message{"", operation_error_text(*error, text), MessageIcon::error});
        // What the record vouches for is no longer certain on the card.
        target.replace_record(std::nullopt);
        result.error = error;
        result.state_code = error->state_code;
        if (!count_flushed && std::erase(written, "defrag.cfg")) not_written.insert(not_written.begin(), "defrag.cfg");
        std::erase(written, sound_table_name);
        not_written.insert(not_written.begin(), sound_table_name);
        stopped(not_written, error->description);
        return false;
    };
    target.defer_table_flush(&batch);
    SoundWriteOptions write;
    write.quick = options.quick;
    write.decimal_separator = shown_separator(options);
    write.overall_first = 10;
    write.overall_span = 80;
    write.cancel_requested = options.cancel_requested;
    write.taken = &sounds.statuses;
    const SoundWriteResult sounds_written = write_sounds(checked, target, write, ui, text);
    result.state_code = sounds_written.state_code;
    result.converted = sounds_written.converted;
    result.deleted = sounds_written.deleted;
    for (int slot : sounds_written.converted) written.push_back(raw_file_name(slot));
    if (sounds_written.cancelled && !sounds_written.error) {
        if (!flush_batch({})) return result;
        // The backup and the write counter belong to a finished write.
        result.cancelled = true;
        result.not_written = sounds_written.not_done;
        ui.status(cancel_report_text(text, CancelledJob::card_write, sounds_written.converted.size(),
                                     sounds_written.not_done));
        return result;
    }
    if (!sounds_written.ok) {
        result.error = sounds_written.error;
        std::vector<std::string> rest;
        for (int slot : sounds_written.planned)
            if (std::find(sounds_written.converted.begin(), sounds_written.converted.end(), slot) ==
                sounds_written.converted.end())
                rest.push_back(raw_file_name(slot));
        for (const std::string& name : tail_files()) rest.push_back(name);
        return stopped(rest, sounds_written.error ? sounds_written.error->description : std::string());
    }
    if (!options.quick) written.push_back(sound_table_name);
    ui.progress(100, 90);

    if (checked.flag(Flag::project_copy_on_card)) {
        ProjectFileState state;
        state.project_file = options.project_file;
        state.projektordner = project_folder;
        // Sounds converted again (content changed) go into the backup again, too.
        const BackupResult backup = project_backup(checked, state, folder, options.quick, ui,
                                                   ProjectWriteSettings{text, options.decimal_separator},
                                                   result.converted);
        result.state_code = backup.state_code;
        if (!backup.ok) {
            if (!flush_batch({text(text_backup_folder), "defrag.cfg"})) return result;
            result.error = backup.error;
            return stopped({text(text_backup_folder), "defrag.cfg"}, backup.error ? backup.error->description : "");
        }
        result.backup_written = true;
    }
    ui.progress(100, 98);

    const std::function<void()> format = options.format_card ? options.format_card : [&ui, &text] {
        ui.show(Message{"", text(text_not_formatted), MessageIcon::information});
    };
    result.write_counter = count_card_write(folder, ui, text, format, &batch).counter;

    // Every file is on the card, and the folders' entries (renames, deletions)
    // too, before the write says it is done.
    batch.add_folder_of((fs::path(folder) / "backup" / "x").string());
    batch.add_folder_of((fs::path(folder) / "x").string());
    if (result.backup_written) written.push_back(text(text_backup_folder));
    written.push_back("defrag.cfg");
    if (!flush_batch({})) return result;
    ui.progress(100, 100);
    ui.status(text(text_card_written) + notes);
    result.ok = true;
    return result;
}

}  // namespace orbelle
