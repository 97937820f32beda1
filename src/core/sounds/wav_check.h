#pragma once
// Checking and measuring the WAV files of the sound slots. The chunks are
// walked to the format and data chunks; a file whose chunk sizes do not add
// up is read the way the program always read it: the first "data" in the
// first 5000 bytes (in any case), the format fields at their fixed offsets.
// Only PCM is accepted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/model/project.h"
#include "core/sounds/sound_fingerprint.h"

namespace orbelle {

// Bytes of a WAV file that the check looks at for the header.
inline constexpr std::size_t wav_header_bytes = 5000;
// The module plays one channel at this rate.
inline constexpr std::uint32_t module_sample_rate = 44100;

// What the header says, with the data size cut to what the file really holds.
struct WavInfo {
    // Format code of the format chunk; for WAVE_FORMAT_EXTENSIBLE its
    // sub-format's code with bit 16 set.
    int format = 1;
    int channels = 0;             // 2 bytes at offset 22
    std::uint32_t rate = 0;       // 4 bytes at offset 24
    int bits = 0;                 // 2 bytes at offset 34
    std::uint32_t data_size = 0;  // bytes of sound data that can be read (never past the end of the file)
    std::uint32_t stated_size = 0;   // the data size as the header gives it
    std::uint64_t data_offset = 0;   // where the sound data start
    std::uint64_t file_size = 0;
};

// Why a file was refused; the order is the order of the checks.
enum class WavRefusal {
    none,
    missing,         // no such file, or it cannot be queried
    folder,          // a folder named like a WAV file
    unreadable,      // exists but cannot be opened or read
    not_riff,        // texts 292, 296
    no_data_chunk,   // no data chunk (or, in a broken file, no "data" in the first 5000 bytes)
    format,          // not PCM (A-law, mu-law, float, ADPCM ...): value is the format code
    channels,        // texts 292, 298, 305
    rate,            // texts 292, 299, 300, 305
    bits,            // texts 292, 301, 302, 305
    data_size,       // text 258: the size reads below 0 as a signed number
};

struct WavReadResult {
    std::optional<WavInfo> info;  // set when the file is accepted
    WavRefusal refusal = WavRefusal::none;
    int value = 0;  // the rate or bits that were refused
};

// Reads and checks the header of a WAV file (a path of this platform).
WavReadResult read_wav_info(const std::string& path);

// Samples the module plays for a file: the data size, halved (rounded, halves
// to even) for two channels, doubled for 22050 Hz, halved (rounded) for 16 bits.
std::uint32_t module_samples(const WavInfo& info);

// Playing time of a sample count: minutes, ":" and seconds with "00.000"
// ("0:05,250" with a decimal comma).
std::string sound_length_text(std::uint32_t samples, char decimal_separator);

// Date and time of the file's last change, as this program writes it into
// sounds.cfg ("13.12.2026 09:05:01", local time); empty when it cannot be read.
std::string file_stamp(const std::string& path);

// The message a refusal shows (texts and order as the program always showed
// them), for a stored path.
Message wav_refusal_message(const WavReadResult& result, const std::string& shown_path, const TextLookup& text);

// Bytes all assigned sounds take on the card: 2 x the sum of the samples.
std::uint64_t sound_bytes_total(const Project& project);

// A slot's file as a path of this platform: stored paths may use "\"; a bare
// name (no folder) lies in project_folder.
std::string sound_source_path(const std::string& stored, const std::string& project_folder);

struct SoundCheckOptions {
    double card_size = 1e9;          // bytes of the card (`sd_size`)
    char decimal_separator = ',';    // for the length texts
    std::string project_folder;      // where bare sound names are looked up
    bool report_missing = true;      // ask about missing files (until answered "Cancel")
    // The program stops at the first refused file; the command-line check
    // goes on to list every slot.
    bool stop_at_refusal = true;
};

// What the check found for one slot.
struct SlotFinding {
    enum class Kind { ok, empty, missing, refused, card_full };
    int slot = 0;
    Kind kind = Kind::empty;
    std::string file;     // the slot's file before the check (as stored)
    std::string message;  // the message shown (empty for ok and empty)
};

struct SoundCheckResult {
    bool ok = true;                      // every slot passed
    std::uint64_t sound_bytes_total = 0;
    bool missing_reports_off = false;    // the user answered "Cancel" once
    std::vector<SlotFinding> findings;   // one per slot checked, in slot order
    TakenStatuses statuses;              // of the sources that passed
};

// `check_sounds`: checks and measures every slot of the project, fills samples,
// rate, stamp and length text, and clears the file of every slot whose file is
// missing, refused or no longer fits on the card (showing the message for it).
SoundCheckResult check_sounds(Project& project, const SoundCheckOptions& options, Interaction& ui,
                              const TextLookup& text);

}  // namespace orbelle
