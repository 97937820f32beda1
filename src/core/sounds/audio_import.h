#pragma once
// Turning any audio file that libsndfile reads (WAV of any sample format and
// rate, more channels, FLAC, Ogg Vorbis, Opus, MP3, AIFF ...) into a WAV file
// the module takes: 16-bit PCM, one channel, 44100 or 22050 Hz. The channels
// are mixed down (their mean), the rate converted with libsoxr at high quality,
// sources of more than 16 bits dithered (TPDF), and the level lowered where the
// result would otherwise clip. The source is only read.
//
// Builds without the audio libraries keep these functions; they answer
// `AudioImportError::unavailable`, as they do where one of the libraries is
// not installed (Linux opens them on first use).
#include <cstdint>
#include <string>

namespace orbelle {

// True when this build has libsndfile, libsoxr and libebur128 and they are
// installed; the first call opens them.
bool audio_libraries_available();

enum class AudioImportError {
    none,
    unavailable,   // the build or the system lacks the audio libraries
    bad_rate,      // a target rate other than 44100 or 22050
    same_file,     // the output would overwrite the source
    cannot_open,   // not an audio file the library reads (detail: the library's reason)
    cannot_read,   // reading stopped inside the file
    empty,         // no sound in it
    cannot_write,  // the new file could not be written (detail: the system's reason)
};

struct AudioImportOptions {
    std::uint32_t rate = 44100;  // 44100 or 22050
};

struct AudioSourceInfo {
    std::uint32_t rate = 0;
    int channels = 0;
    int bits = 0;              // 8, 16, 24, 32 or 64 for PCM and float; 0 for compressed formats
    bool floating = false;     // float samples or a lossy codec decoded to float
    std::string format;        // "WAV", "FLAC", "OGG" ... as the library names the container
    std::uint64_t frames = 0;
};

struct AudioImportResult {
    AudioImportError error = AudioImportError::none;
    std::string detail;            // the library's or the system's own words, for the message
    AudioSourceInfo source;
    std::uint64_t frames_written = 0;
    bool dithered = false;
    double lowered_db = 0.0;       // > 0: the level was lowered by this much so nothing clips
    std::uint64_t clipped = 0;     // samples cut at full scale (none, as the level is lowered first)

    bool ok() const { return error == AudioImportError::none; }
};

// Reads `source_path` and writes `out_path` (replaced only when the whole new
// file was written; the folder must exist).
AudioImportResult import_audio(const std::string& source_path, const std::string& out_path,
                               const AudioImportOptions& options = {});

// What the library knows about a file without converting it; error cannot_open
// (or unavailable) when it is not an audio file it reads.
AudioImportResult probe_audio(const std::string& path);

// The file-name patterns of the formats worth offering in a file dialog.
const char* audio_file_patterns();

}  // namespace orbelle
