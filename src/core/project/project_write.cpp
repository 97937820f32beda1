// Saving a project: the write probe, the offer to copy sound files into the
// project folder, and the one atomic replacement of the target file.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "core/lang/file_problem.h"
#include "core/ini/file_io.h"
#include "core/platform/platform.h"
#include "core/project/project_writer.h"
#include "core/text/paths.h"


namespace orbelle {
namespace {

namespace fs = std::filesystem;

// Text ids looked up through settings_.text; each message body is built by concatenating these
// texts with paths and CR LF pairs, so the texts carry their own spacing and punctuation.
constexpr int title_not_writable = 275;
constexpr int text_folder_prefix = 276;
constexpr int text_not_writable = 277;
constexpr int text_not_writable_hint = 278;
constexpr int title_copy_sounds = 306;
constexpr int title_replace_file = 307;
constexpr int text_file_prefix = 292;
constexpr int text_copy_sounds = 308;
constexpr int text_copy_into = 309;
constexpr int text_copy_question_end = 310;
constexpr int text_already_there = 311;
constexpr int text_replace_with = 312;
constexpr int text_replace_question_end = 313;
constexpr int text_saving = 505;

// Joins paragraphs in message bodies; two in a row leave a blank line between them.
const std::string line_break = "\r\n";

fs::path file_system_path(const std::string& stored) { return fs::path(native_path(stored)); }

// A target with no folder part probes and cleans the current directory ".".
std::string probe_folder(const std::string& folder) { return folder.empty() ? std::string(".") : native_path(folder); }

// One save from start to end: it holds references to the project, the state, the ui and the
// settings, so it must not outlive the call to project_write. result_ gathers the last state code,
// the copy count and any error, and run or fail returns it by value.
class Writer {
public:
    Writer(Project& project, ProjectFileState& state, const std::string& target, bool backup, Interaction& ui,
           const ProjectWriteSettings& settings)
        : p_(project), state_(state), target_(target), folder_(folder_part(target)), backup_(backup), ui_(ui),
          settings_(settings) {}

    ProjectWriteResult run() {
        // A project that is a link is saved through it, as editors do; the
        // copy on the card replaces whatever stands there.
        const std::string destination = backup_ ? native_path(target_) : link_target_path(native_path(target_));
        const std::string destination_folder = folder_part(destination);
        // The probe runs on the folder really written to. The warning names that folder only when
        // a link led elsewhere; otherwise it names the project's own folder.
        if (!folder_accepts_writes(destination_folder)) {
            const bool through_link = destination != native_path(target_);
            ui_.show(folder_not_writable_message(through_link ? destination_folder : folder_, settings_.text));
            result_.outcome = WriteOutcome::folder_not_writable;
            return result_;
        }
        // A backup save shows no status text and is never offered the copy of sound files.
        if (!backup_) ui_.status(text(text_saving));
        set_state(write_state::scanning_sound_folders);
        const std::vector<int> marked = slots_outside_folder();
        set_state(write_state::copy_question);
        // When offer_copy returns false, fail() has already set outcome failed and shown the
        // error, so nothing is written. A declined offer still saves, with the original paths.
        if (!backup_ && !marked.empty() && !offer_copy(marked)) return result_;

        set_state(write_state::preparing);
        set_state(write_state::prepared);
        // target_ is passed, not the link destination, so bare sound names are decided against the
        // project's own folder. The callback keeps result_.state_code current (5 to 9), so a later
        // failure reports the last step reached.
        const IniFile file = compose_project_file(p_, target_, backup_, settings_.decimal_separator,
                                                  [this](int code) { set_state(code); });
        set_state(write_state::replacing);
        // What an interrupted save into this folder left goes now.
        remove_leftover_temporaries(probe_folder(destination_folder));
        std::string error;
        // On failure the state code is still replacing (10). The error text from save is mapped
        // both to an error number and to a system error for the description.
        if (!file.save(destination, &error))
            return fail(error_number_for_description(error),
                        "\"" + target_ + "\": " + write_problem(destination, system_error_in(error), settings_.text));

        // Only a user save moves the window's record to the new path and clears the changed mark,
        // and only after the file was written.
        if (!backup_) {
            set_state(write_state::closing);
            state_.project_file = target_;
            state_.projektordner = folder_;
            state_.project_changed = false;
            ui_.status("");
        }
        result_.outcome = WriteOutcome::written;
        return result_;
    }

private:
    const std::string& text(int id) const { return settings_.text(id); }

    // Every step passes through here, so fail() can report the step that was running.
    void set_state(int code) {
        result_.state_code = code;
        ui_.state(code);
    }

    // Slots 1 to sound_slot_count with a file whose folder differs from the target's. Empty slots
    // are never marked.
    std::vector<int> slots_outside_folder() const {
        std::vector<int> marked;
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            const std::string& file = p_.sound(slot).file;
            if (!file.empty() && !same_folder(file, target_)) marked.push_back(slot);
        }
        return marked;
    }

    // False when a copy failed (the error has been shown).
    bool offer_copy(const std::vector<int>& marked) {
        const Question question{text(title_copy_sounds),
                                text(text_copy_sounds) + line_break + line_break + text(text_copy_into) + folder_ +
                                    text(text_copy_question_end),
                                AskButtons::yes_no, MessageIcon::question};
        // Any answer but yes leaves every path as it is and returns true, so the save goes on.
        if (ui_.ask(question) != Answer::yes) return true;
        for (int slot : marked) {
            std::string& file = p_.sound(slot).file;
            const std::string copy = folder_ + file_part(file);
            std::error_code ec;
            // If exists itself fails it returns false, and the file is copied without asking.
            // Declining the replacement skips the slot, which keeps its outside path.
            if (fs::exists(file_system_path(copy), ec)) {
                const Question replace{text(title_replace_file),
                                       text(text_file_prefix) + copy + text(text_already_there) + line_break +
                                           line_break + text(text_replace_with) + file +
                                           text(text_replace_question_end),
                                       AskButtons::yes_no, MessageIcon::question};
                if (ui_.ask(replace) != Answer::yes) continue;
            }
            ec = copy_file_atomically(file_system_path(file), file_system_path(copy));
            if (ec) {
                // The slots copied so far point at their copies: that change is not saved yet.
                if (result_.sounds_copied > 0) state_.project_changed = true;
                fail(error_number_for(ec.value()),
                     "\"" + file + "\" -> \"" + copy + "\": " + settings_.text(file_problem_text_id(ec.value())));
                return false;
            }
            // The slot's path changes only after a successful copy, and it changes in the project
            // itself through the reference.
            file = copy;
            ++result_.sounds_copied;
        }
        // Set whenever the user said yes, even when every slot was skipped.
        state_.projektordner = folder_;
        return true;
    }

    // Reports with the current state code: 2 while copying, 10 while replacing. It clears the
    // status line and returns a copy of result_ with outcome failed.
    ProjectWriteResult fail(int error_number, const std::string& description) {
        const OperationError error{result_.state_code, error_number, description};
        ui_.show(Message{"", operation_error_text(error, settings_.text),
                         MessageIcon::error});
        ui_.status("");
        result_.outcome = WriteOutcome::failed;
        result_.error = error;
        return result_;
    }

    Project& p_;
    ProjectFileState& state_;
    const std::string target_;
    const std::string folder_;
    const bool backup_;
    Interaction& ui_;
    const ProjectWriteSettings& settings_;
    ProjectWriteResult result_;
};

}  // namespace

bool folder_accepts_writes(const std::string& folder) {
    const std::string native = probe_folder(folder);
    return !platform::folder_marked_read_only(native) && platform::can_create_file_in(native);
}

Message folder_not_writable_message(const std::string& folder, const TextLookup& text) {
    // Layout: prefix, folder, text 277, a blank line, then the hint.
    return Message{text(title_not_writable),
                   text(text_folder_prefix) + folder + text(text_not_writable) + line_break + line_break +
                       text(text_not_writable_hint),
                   MessageIcon::exclamation};
}

ProjectWriteResult project_write(Project& project, ProjectFileState& state, const std::string& target, bool backup,
                                 Interaction& ui, const ProjectWriteSettings& settings) {
    return Writer(project, state, target, backup, ui, settings).run();
}

}  // namespace orbelle
