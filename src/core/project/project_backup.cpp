/*
 * Writes a project's copy into the card's backup folder. project_backup builds a Backup, and run()
 * goes through the backup_state steps, reporting each step to the Interaction before doing it.
 * First the folder is made and the leftovers of an interrupted write are removed. The old
 * sounds.cfg then decides which sound files need copying, the table is rewritten unless the quick
 * mode is on, and the project file is written. Only after that are other project files deleted.
 * Every failure goes through fail, which shows the message and returns the result with the step's
 * code.
 */
#include "core/project/project_backup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/ini/file_io.h"
#include "core/lang/file_problem.h"
#include "core/text/paths.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t sound_table_limit = 1024 * 1024;

// Line i of the file belongs to slot i + 1, and a trailing CR is dropped so CRLF tables compare
// equal. A missing file or short table leaves empty strings, and an empty string never equals a
// sound_table_line, which always holds blanks, so those slots are copied. Lines past the last slot
// are ignored.
std::array<std::string, sound_slot_count> read_sound_table(const fs::path& file) {
    std::array<std::string, sound_slot_count> lines{};
    const std::optional<std::string> bytes = read_file_bounded(file.string(), sound_table_limit, OverLimit::truncate);
    if (!bytes) return lines;
    std::string_view rest(*bytes);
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

class Backup {
public:
    Backup(const Project& project, const ProjectFileState& state, const std::string& card_folder, bool quick,
           Interaction& ui, const ProjectWriteSettings& settings, const std::vector<int>& changed_slots)
        : project_(project), state_(state), folder_(fs::path(native_path(card_folder)) / "backup"), quick_(quick),
          ui_(ui), settings_(settings), changed_slots_(changed_slots) {}

    BackupResult run() {
        set_state(backup_state::folder);
        std::error_code ec;
        // It fails only when the folder is absent, couldn't be created, and an error code was set.
        if (!fs::is_directory(folder_, ec) && !fs::create_directories(folder_, ec) && ec)
            return fail(ec, "\"" + folder_.string() + "\": " + ec.message());
        remove_leftover_temporaries(folder_.string());  // of a write killed part-way

        set_state(backup_state::reading_sound_table);
        // The table is read before any copying, so the comparison is against what the previous
        // backup recorded.
        const auto old_lines = read_sound_table(folder_ / "sounds.cfg");

        set_state(backup_state::copying_sounds);
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            const SoundSlot& s = project_.sound(slot);
            const bool changed = std::find(changed_slots_.begin(), changed_slots_.end(), slot) != changed_slots_.end();
            // A slot without a file is skipped. An unchanged slot is skipped only if its line
            // matches the old table. A slot in changed_slots is copied even when its line matches.
            if (!s.has_file() || (!changed && sound_table_line(s) == old_lines[static_cast<std::size_t>(slot - 1)]))
                continue;
            const fs::path copy = folder_ / file_part(s.file);
            std::string failed;
            ec = copy_file_atomically(native_path(s.file), copy, &failed);
            // failed names the path that went wrong. If it is the card copy, the message names the
            // copy, otherwise the source sound.
            if (ec) return fail(ec, copy_problem(ec, failed == copy.string() ? copy.string() : s.file));
            ++result_.sounds_copied;
        }

        set_state(backup_state::writing_sound_table);
        // With the quick mode the old table stays, so the next backup still compares against it.
        if (!quick_) {
            std::string table;
            for (const SoundSlot& s : project_.sound_slots) table += sound_table_line(s) + "\r\n";
            std::string error;
            if (!write_file_atomically((folder_ / "sounds.cfg").string(), table, &error))
                return fail(error_number_for_description(error), error);
        }

        set_state(backup_state::writing_project);
        const std::string name = state_.project_file.empty() ? unsaved_backup_name : file_part(state_.project_file);
        const std::string target = (folder_ / name).string();
        // project_write gets copies, so nothing it does to them reaches the caller's project or
        // file state.
        Project copy = project_;
        ProjectFileState untouched = state_;
        // The writer has shown its own message when it fails.
        const ProjectWriteResult written = project_write(copy, untouched, target, true, ui_, settings_);
        if (!written.ok()) {
            // No message is shown here, because the writer has shown one. The error keeps the
            // current state code.
            result_.error = written.error ? written.error : OperationError{result_.state_code, 75, "not writable"};
            return result_;
        }
        // This runs only after a successful write, so a failure never removes the only project
        // file.
        remove_other_project_files(name);
        set_state(backup_state::done);
        result_.ok = true;
        return result_;
    }

private:
    // The code is stored before the step runs, so any error reports the step it happened in.
    void set_state(int code) {
        result_.state_code = code;
        ui_.state(code);
    }

    // Earlier backups of other projects go; errors are of no consequence here.
    void remove_other_project_files(const std::string& keep) {
        std::error_code ec;
        // The loop stops at the first iteration error. The extension is lowercased in ASCII so
        // ".ZOR" also matches. Only regular files are removed.
        for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& file = it->path();
            std::string extension = file.extension().string();
            for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            std::error_code ignored;
            if (extension == ".zor" && file.filename().string() != keep && it->is_regular_file(ignored))
                fs::remove(file, ignored);
        }
    }

    // Names the file that could not be read or written: a full card is the
    // card's file, not the sound it came from.
    std::string copy_problem(const std::error_code& ec, const std::string& file) const {
        // ENOSPC (no space) and EDQUOT (quota exceeded) both get the card-full text instead of the
        // system message.
        const bool full = ec.value() == ENOSPC
#ifdef EDQUOT
                          || ec.value() == EDQUOT
#endif
            ;
        return "\"" + file + "\": " + (full ? settings_.text(card_full_text_id()) : ec.message());
    }

    BackupResult fail(const std::error_code& ec, const std::string& description) {
        return fail(error_number_for(ec.value()), description);
    }
    // Shows the error, clears the status line, and returns the result with ok still false.
    BackupResult fail(int error_number, const std::string& description) {
        const OperationError error{result_.state_code, error_number, description};
        const auto& text = settings_.text;
        ui_.show(Message{"", operation_error_text(error, text),
                         MessageIcon::error});
        ui_.status("");
        result_.error = error;
        return result_;
    }

    const Project& project_;
    const ProjectFileState& state_;
    const fs::path folder_;
    const bool quick_;
    Interaction& ui_;
    const ProjectWriteSettings& settings_;
    const std::vector<int>& changed_slots_;
    BackupResult result_;
};

}  // namespace

// A stamp S, 22050 samples and volume 100 give "S 22050 100".
std::string sound_table_line(const SoundSlot& slot) {
    return slot.stamp + " " + std::to_string(slot.samples) + " " + std::to_string(slot.volume);
}

BackupResult project_backup(const Project& project, const ProjectFileState& state, const std::string& card_folder,
                            bool quick_card_write, Interaction& ui, const ProjectWriteSettings& settings,
                            const std::vector<int>& changed_slots) {
    return Backup(project, state, card_folder, quick_card_write, ui, settings, changed_slots).run();
}

}  // namespace orbelle
