#pragma once
// Writing a project to the module's SD card (or any folder standing for one):
// the three images, zor.cfg, firmware.bin, the sounds with their table, the
// project backup when the project asks for it, and the write counter.
// Everything goes through the Interaction, so the command runs on a worker
// thread of the window as well as in orbelle-cli.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/model/project.h"
#include "core/sounds/sound_table.h"
#include "core/sounds/wav_check.h"

namespace orbelle {

class DeferredFlush;

namespace card_state {
inline constexpr int start = 30;
inline constexpr int checking_config = 31;
inline constexpr int deleting_config = 32;
inline constexpr int writing_config = 33;
inline constexpr int checking_output_sequences = 34;
inline constexpr int deleting_output_sequences = 35;
inline constexpr int writing_output_sequences = 36;
inline constexpr int checking_function_sequences = 37;
inline constexpr int deleting_function_sequences = 38;
inline constexpr int writing_function_sequences = 39;
inline constexpr int writing_zor_cfg = 40;
inline constexpr int writing_firmware = 41;
inline constexpr int firmware_written = 42;
inline constexpr int done = 43;
}  // namespace card_state

inline constexpr std::size_t zor_cfg_min_size = 6;
inline constexpr std::size_t firmware_size_limit = 16 * 1024 * 1024;
// The write counter at which formatting is offered, and how far "No" puts it back.
inline constexpr int format_question_count = 100;
inline constexpr int format_question_delay = 50;

// A firmware image the user named: its bytes and the four-character version
// code it starts with.
struct FirmwareImage {
    std::string bytes;
    std::string version;  // the first four bytes, e.g. "160b"
};

// Reads a firmware image. It must start with a four-character version code
// (letters and digits); otherwise nullopt and *error names the file and why.
std::optional<FirmwareImage> load_firmware_image(const std::string& path, const TextLookup& text,
                                                 std::string* error);

// Volume code of zor.cfg byte 4 for the master volume field (CV 210):
// 80 - v x 72 / 100, rounded (8 for 100 %, 73 for 10 %).
int zor_volume_code(const Project& project);

// The firmware message (texts 452..456) shown when the card held another version.
Message firmware_message(const TextLookup& text);

struct CardImagesResult {
    bool ok = false;
    int state_code = 0;
    bool firmware_written = false;
    bool firmware_message_shown = false;
    std::string old_firmware_version;  // four blanks when the card had none
    std::optional<OperationError> error;
    std::vector<std::string> written;  // the files written, in order
};

// `write_card_images`: config.cfg, a_seq.cfg, f_seq.cfg (each deleted, then
// written), zor.cfg (only bytes 4 and 5 change; grown to 6 bytes when shorter),
// and firmware.bin from `firmware` when one is given (without one the card's
// firmware.bin is left as it is). Shows the error box on a failure.
CardImagesResult write_card_images(const Project& project, const std::string& card_folder,
                                   const std::optional<FirmwareImage>& firmware, Interaction& ui,
                                   const TextLookup& text);

struct CardCountResult {
    int counter = 0;          // the value written to defrag.cfg
    bool asked = false;       // the format question was asked
    bool format_chosen = false;
};

// `count_card_write`: reads defrag.cfg (0 when missing or unreadable), asks the
// format question from 100 writes on (Yes: counter 0 and `format_card` runs;
// No: counter - 50), adds 1 and writes it back. Errors are ignored. With
// `batch` the file's flush waits for it.
CardCountResult count_card_write(const std::string& card_folder, Interaction& ui, const TextLookup& text,
                                 const std::function<void()>& format_card, DeferredFlush* batch = nullptr);

struct CardWriteOptions {
    std::string card_folder;
    // The project file; bare sound names are looked up beside it, and the
    // backup takes its name. Empty for a project never saved.
    std::string project_file;
    bool quick = false;                      // F11: sounds.cfg (and the backup's) stay as they are
    std::string firmware_file;               // empty: firmware.bin is left alone
    std::optional<double> card_size;         // bytes; the folder's capacity when not given
    char decimal_separator = ',';            // the backup project file's, as the locale writes it
    char shown_decimal_separator = 0;        // status lines and lengths; 0: decimal_separator
    bool report_missing_sounds = true;
    // Missing or refused sounds are left out (their slots written empty, one
    // status line each) instead of stopping the write.
    bool skip_unusable_sounds = false;
    // Both hooks run on the thread that runs write_card.
    // Sets the card's volume label for the quick write; false (or none):
    // the label stays and the status line says so.
    std::function<bool(const std::string& label)> set_volume_label;
    // Formats the card when the format question is answered Yes; none: the
    // user is told how to format it.
    std::function<void()> format_card;
    // Asked before the images and before each sound file: true stops the
    // write there, with the card consistent (see write_sounds).
    std::function<bool()> cancel_requested;
};

struct CardWriteResult {
    bool ok = false;
    int state_code = 0;
    std::optional<OperationError> error;  // set when a step failed with the error box
    // The project's slots as the check left them (files cleared that were
    // missing or refused); the window takes them over.
    std::array<SoundSlot, sound_slot_count> checked_slots{};
    std::uint64_t sound_bytes_total = 0;
    std::vector<int> converted;          // slots converted
    std::vector<int> deleted;            // raw files deleted
    bool firmware_written = false;
    bool backup_written = false;
    int write_counter = 0;
    bool cancelled = false;              // stopped by cancel_requested; the status line says what was written
    std::vector<int> not_written;        // slots left out by the cancel
    std::vector<int> left_out;  // slots left out by skip_unusable_sounds
    // Boundary fields of unused gears the build resets; the window applies them.
    std::map<int, std::string> field_resets;
    // When the write stopped: what was and was not written, and why (also the
    // last status line).
    std::string stop_report;
};

// The card's size for the sound check: the size given, else the size the file
// system reports; when neither is known (a size of 0), the largest card of the
// size list, and *unknown is set.
double card_size_for_check(const std::optional<double>& given, const std::string& folder, bool* unknown);
inline constexpr double largest_card_size = 128e9;

// The whole card-write command: check the sounds, the images, the sounds, the
// backup (option "Projekt-Kopie immer auf SD-Karte speichern"), the counter.
// Stops at the first failure. No global state: callable from a worker thread.
CardWriteResult write_card(const Project& project, const CardWriteOptions& options, Interaction& ui,
                           const TextLookup& text);

}  // namespace orbelle
