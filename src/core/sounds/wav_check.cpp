/*
 * Reads, validates and measures the WAV files of a project's sound slots. read_wav_info takes only
 * regular files and reads up to wav_header_bytes. It walks the RIFF chunks to the format and data
 * chunks, falling back to a text search when the sizes do not add up. It refuses anything other
 * than 8- or 16-bit PCM, mono or stereo, at 44100 or 22050 Hz. check_sounds goes through every
 * slot in order, reading headers through a static HeaderMemo cache and converting the data size to
 * module samples. It sums two bytes per sample against the card size and clears the file of any
 * slot that is missing, refused or does not fit.
 */
#include "core/sounds/wav_check.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "core/platform/platform.h"
#include "core/sounds/sound_fingerprint.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

constexpr const char* crlf = "\r\n";

// These are text ids resolved through TextLookup; no check compares against them.
enum Text {
    text_invalid_data_size = 258,
    title_missing = 291,
    text_file = 292,
    text_slot = 293,
    text_not_found = 294,
    text_missing_last = 295,
    text_not_wav = 296,
    title_format = 297,
    text_channels = 298,
    text_rate = 299,
    text_hz = 300,
    text_bits = 301,
    text_bits_after = 302,
    text_card_full = 303,
    title_card_full = 304,
    text_allowed = 305,
    text_no_data_chunk = 1100,
    text_is_folder = 1101,
    text_unreadable = 1102,
    text_not_pcm = 1120,
    text_not_pcm_after = 1121,
    text_float = 1122,
    text_format_code = 1123,
};

constexpr int wave_format_pcm = 1;
// For an extensible file, the real sub-format code sits at byte 24 of the format chunk.
constexpr int wave_format_extensible = 0xFFFE;

// The format's common name; codes without one as their number.
std::string wav_format_name(int format, const TextLookup& text) {
    // The low 16 bits are the code, and bit 16 marks a sub-format taken from an extensible header.
    // For example, 0x10003 gives the float text followed by the extensible suffix.
    const int code = format & 0xFFFF;
    std::string name;
    switch (code) {
        case 2: name = "Microsoft ADPCM"; break;
        case 3: name = text(text_float); break;
        case 6: name = "A-law"; break;
        case 7: name = "mu-law"; break;
        case 0x11: name = "IMA ADPCM"; break;
        case 0x55: name = "MP3"; break;
        default: {
            // Eight bytes hold "0x", four hex digits and the terminator, since the code is at most
            // 0xFFFF.
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(code));
            name = text(text_format_code) + hex;
        }
    }
    return (format & 0x10000) ? name + " (WAVE_FORMAT_EXTENSIBLE)" : name;
}

// Lowers ASCII letters only, and every other byte compares unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The word must be given in lower case. Callers test the result for 0 to mean the bytes start with
// the word.
std::size_t find_without_case(const std::string& bytes, std::string_view word) {
    if (bytes.size() < word.size()) return std::string::npos;
    for (std::size_t i = 0; i + word.size() <= bytes.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && lower(bytes[i + k]) == word[k]) ++k;
        if (k == word.size()) return i;
    }
    return std::string::npos;
}

// Little-endian field; bytes beyond what was read count as 0.
std::uint32_t little_endian(const std::string& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    // Builds the value from the highest byte down. Bytes 0x44 0xAC 0x00 0x00 give 0xAC44, which is
    // 44100.
    for (int i = size - 1; i >= 0; --i) {
        const std::size_t at = offset + static_cast<std::size_t>(i);
        value = (value << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
    }
    return value;
}

// Ties round to even, so 5 gives 2 and 7 gives 4.
std::uint64_t halved(std::uint64_t value) { return static_cast<std::uint64_t>(round_half_even(value / 2.0)); }

// The result has no info, which is how callers tell a refusal.
WavReadResult refused(WavRefusal refusal, int value = 0) {
    WavReadResult r;
    r.refusal = refusal;
    r.value = value;
    return r;
}

// Used whenever a slot lacks or loses its file, leaving a zero length text.
void clear_measure(SoundSlot& slot, char separator) {
    slot.length_text = sound_length_text(0, separator);
    slot.rate = 0;
    slot.samples = 0;
    slot.stamp.clear();
}

struct WavChunks {
    std::string fmt;                     // up to 26 bytes of the format chunk
    // Left unset when the walk reaches the end of the file without a data chunk.
    std::optional<std::uint64_t> data_offset;
    std::uint32_t data_size = 0;
};

// Only printable ASCII ids are accepted, since anything else means the walk is no longer on a
// chunk boundary.
bool chunk_id_plausible(std::string_view id) {
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Walks the chunks after "RIFF size WAVE" to the format and data chunks. The
// header bytes already read serve the walk where they reach; further chunk
// headers are read from the file. nullopt when the sizes do not add up (a
// chunk running past the end of the file, an id that is no text, no format
// chunk before the data) so that the caller falls back to searching.
std::optional<WavChunks> walk_chunks(std::FILE* in, const std::string& head, std::uint64_t file_size) {
    // The RIFF tag was checked by the caller; here the form type at bytes 8..11 must be WAVE.
    if (head.size() < 12 || find_without_case(head.substr(8, 4), "wave") != 0) return std::nullopt;
    WavChunks chunks;
    bool have_fmt = false;
    std::uint64_t at = 12;
    // At most 4096 chunks are walked, and the walk stops once no full 8-byte header fits in the
    // file.
    for (int count = 0; count < 4096 && at + 8 <= file_size; ++count) {
        std::string header;
        // Headers within the bytes already read are taken from them; later headers need a seek and
        // a read.
        if (at + 8 <= head.size()) {
            header = head.substr(at, 8);
        } else {
            header.resize(8);
            if (fseeko(in, static_cast<off_t>(at), SEEK_SET) != 0 || std::fread(header.data(), 1, 8, in) != 8)
                return std::nullopt;
        }
        const std::string id = header.substr(0, 4);
        const std::uint32_t size = little_endian(header, 4, 4);
        if (!chunk_id_plausible(id)) return std::nullopt;
        // The data chunk ends the walk before its size is compared with the file, so an oversized
        // data chunk passes here and is cut by read_wav_info.
        if (find_without_case(id, "data") == 0) {
            if (!have_fmt) return std::nullopt;
            chunks.data_offset = at + 8;
            chunks.data_size = size;
            return chunks;
        }
        // Every other chunk must fit inside the file, or the walk gives up.
        if (at + 8 + size > file_size) return std::nullopt;
        if (find_without_case(id, "fmt ") == 0) {
            if (size < 16) return std::nullopt;
            // The first 26 bytes are enough for the 16 PCM fields plus the extensible sub-format
            // code at offset 24.
            const std::size_t take = std::min<std::size_t>(size, 26);
            if (at + 8 + take <= head.size()) {
                chunks.fmt = head.substr(at + 8, take);
            } else {
                chunks.fmt.resize(take);
                if (fseeko(in, static_cast<off_t>(at + 8), SEEK_SET) != 0 ||
                    std::fread(chunks.fmt.data(), 1, take, in) != take)
                    return std::nullopt;
            }
            have_fmt = true;
        }
        // For example, a chunk of size 5 at offset 12 moves the walk to 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1u);  // chunks are padded to an even length
    }
    // Every chunk walked and no samples: a file without a data chunk.
    if (at == file_size && have_fmt) return chunks;
    return std::nullopt;
}

// Accepted headers by path, with the file's status when read: a file whose
// status (size, times, file number) is unchanged has the same bytes, so a
// second check of a project (every card write) reads no header again.
class HeaderMemo {
public:
    // `status` receives the file's status as taken before the header was read.
    WavReadResult read(const std::string& path, std::optional<SourceStatus>& status) {
        // The status is taken before the read so that a change during the read shows up in the
        // comparison afterwards.
        status = source_status(path);
        if (status && status->complete) {
            const std::lock_guard<std::mutex> lock(mutex_);
            // A cached result is used only for a complete status equal to the stored one.
            if (const auto known = headers_.find(path); known != headers_.end() && known->second.first == *status)
                return known->second.second;
        }
        WavReadResult result = read_wav_info(path);
        // Only accepted headers with a complete status are stored, so refused files are read again
        // on every call.
        if (!result.info || !status || !status->complete) return result;
        // A status taken after the read, unchanged: the header read is the file's.
        if (const std::optional<SourceStatus> after = source_status(path); !after || !(*after == *status)) return result;
        const std::lock_guard<std::mutex> lock(mutex_);
        // At the limit the whole map is emptied at once instead of dropping single entries.
        if (headers_.size() >= limit) headers_.clear();
        headers_[path] = {*status, result};
        return result;
    }

private:
    static constexpr std::size_t limit = 4096;
    // Guards headers_ only, while the file read itself runs outside the lock.
    std::mutex mutex_;
    std::map<std::string, std::pair<SourceStatus, WavReadResult>> headers_;
};

}  // namespace

WavReadResult read_wav_info(const std::string& path) {
    std::error_code ec;
    // Any error from the status query counts as a missing file.
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return refused(WavRefusal::missing);
    if (fs::is_directory(status)) return refused(WavRefusal::folder);
    // A pipe or a device could block the read or never end.
    if (!fs::is_regular_file(status)) return refused(WavRefusal::unreadable);
    // The custom deleter closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return refused(WavRefusal::unreadable);
    std::string bytes(wav_header_bytes, '\0');
    // After a short read, bytes holds exactly the file's length.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in.get()));
    if (std::ferror(in.get())) return refused(WavRefusal::unreadable);
    // A file shorter than wav_header_bytes was read whole, so its size is known; only a full
    // buffer needs the size queried.
    std::uint64_t file_size = bytes.size();
    if (bytes.size() == wav_header_bytes) {
        file_size = fs::file_size(path, ec);
        if (ec) return refused(WavRefusal::unreadable);
    }

    if (bytes.size() < 4 || find_without_case(bytes.substr(0, 4), "riff") != 0) return refused(WavRefusal::not_riff);

    WavInfo info;
    info.file_size = file_size;
    std::string fmt;  // the format chunk's first bytes
    if (const std::optional<WavChunks> chunks = walk_chunks(in.get(), bytes, file_size)) {
        // The walk ended at the end of the file with a format chunk but no data chunk.
        if (!chunks->data_offset) return refused(WavRefusal::no_data_chunk);
        fmt = chunks->fmt;
        info.data_offset = *chunks->data_offset;
        info.stated_size = chunks->data_size;
    } else {
        // Chunk sizes that do not add up: the samples start after the first
        // "data" in the header, the format fields sit where they usually do.
        const std::size_t data = find_without_case(bytes, "data");
        if (data == std::string::npos || data + 8 > bytes.size()) return refused(WavRefusal::no_data_chunk);
        // The fallback takes the format bytes only when "fmt " sits at offset 12.
        if (bytes.size() >= 36 && bytes.compare(12, 4, "fmt ") == 0) fmt = bytes.substr(20, 16);
        info.stated_size = little_endian(bytes, data + 4, 4);
        info.data_offset = data + 8;
    }
    // Without a format chunk the fields come from offset 20 anyway. Bytes missing there read as 0,
    // giving format 0, which is refused below.
    if (fmt.empty()) fmt = bytes.size() > 20 ? bytes.substr(20, 16) : std::string();
    info.format = static_cast<int>(little_endian(fmt, 0, 2));
    // An extensible header that names its sub-format is replaced by that code with bit 16 set, so
    // a PCM sub-format gives 0x10001.
    if (info.format == wave_format_extensible && fmt.size() >= 26) info.format = static_cast<int>(little_endian(fmt, 24, 2)) | 0x10000;
    info.channels = static_cast<int>(little_endian(fmt, 2, 2));
    info.rate = little_endian(fmt, 4, 4);
    // Offsets 2, 4 and 14 within the chunk are file offsets 22, 24 and 34 when the chunk starts at
    // 12.
    info.bits = static_cast<int>(little_endian(fmt, 14, 2));

    // Accepts plain PCM, extensible PCM, and an extensible header too short to carry its
    // sub-format.
    if (info.format != wave_format_pcm && info.format != (wave_format_pcm | 0x10000) &&
        !(info.format == wave_format_extensible && fmt.size() < 26))
        return refused(WavRefusal::format, info.format);
    if (info.channels != 1 && info.channels != 2) return refused(WavRefusal::channels, info.channels);
    if (info.rate != 44100 && info.rate != 22050) return refused(WavRefusal::rate, static_cast<int>(info.rate));
    if (info.bits != 8 && info.bits != 16) return refused(WavRefusal::bits, info.bits);
    // The size has always been read as a signed number.
    if (info.stated_size > 0x7FFFFFFFu) return refused(WavRefusal::data_size);

    // A size beyond the end of the file counts only what is there.
    const std::uint64_t available = file_size - info.data_offset;
    // Caps the stated size at the bytes after data_offset. A stated 100000 with only 60000 bytes
    // left gives 60000.
    info.data_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(info.stated_size, available));
    WavReadResult result;
    result.info = info;
    return result;
}

std::uint32_t module_samples(const WavInfo& info) {
    // For example, 100000 bytes of 16-bit stereo at 22050 Hz are halved to 50000, doubled to
    // 100000, then halved to 50000 samples.
    std::uint64_t samples = info.data_size;
    if (info.channels == 2) samples = halved(samples);
    if (info.rate == 22050) samples *= 2;
    if (info.bits == 16) samples = halved(samples);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(samples, 0xFFFFFFFFu));
}

std::string sound_length_text(std::uint32_t samples, char decimal_separator) {
    // For example, 231525 samples are 5.25 s, which gives "0:05,250" with a decimal comma.
    const double seconds = samples / static_cast<double>(module_sample_rate);
    const double minutes = std::floor(seconds / 60);
    return format_number(minutes, "0", decimal_separator) + ":" +
           format_number(seconds - minutes * 60, "00.000", decimal_separator);
}

namespace {

std::string local_stamp(std::time_t t) {
    std::tm local{};
    // A time that cannot be converted gives an empty stamp.
    if (!platform::local_time(t, local)) return {};
    char buffer[32];
    // strftime returns 0 when the text does not fit, which yields an empty string.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M:%S", &local);
    return std::string(buffer, n);
}

template <class Clock, class Duration>
std::string stamp_of(std::chrono::time_point<Clock, Duration> system_time) {
    // to_time_t takes only system_clock time points, so the duration is cast first.
    return local_stamp(std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system_time)));
}

// The stamp of a file whose status was just taken: a complete status holds
// the POSIX modification time, so no second look at the file is needed.
std::string stamp_for(const std::string& path, const std::optional<SourceStatus>& status) {
    // modified_ns is taken as nanoseconds since the system clock's epoch.
    if (status && status->complete)
        return stamp_of(std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(status->modified_ns)));
    return orbelle::file_stamp(path);
}

}  // namespace

std::string file_stamp(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) return {};
    // A file_clock time is converted to system time before it is formatted.
    return stamp_of(std::chrono::file_clock::to_sys(time));
}

Message wav_refusal_message(const WavReadResult& result, const std::string& shown_path, const TextLookup& text) {
    // Every message starts with the file text and the shown path. The channel, rate, bits and
    // format refusals add two line breaks and the allowed-formats text.
    const std::string head = text(text_file) + shown_path;
    const std::string allowed = std::string(crlf) + crlf + text(text_allowed);
    switch (result.refusal) {
        case WavRefusal::none:
            return {};
        case WavRefusal::missing:
            return {text(title_missing), head + text(text_not_found), MessageIcon::error};
        case WavRefusal::folder:
            return {text(title_format), head + text(text_is_folder), MessageIcon::error};
        case WavRefusal::unreadable:
            return {text(title_format), head + text(text_unreadable), MessageIcon::error};
        case WavRefusal::not_riff:
            return {text(title_format), head + text(text_not_wav), MessageIcon::error};
        case WavRefusal::no_data_chunk:
            return {text(title_format), head + text(text_no_data_chunk), MessageIcon::error};
        case WavRefusal::channels:
            return {text(title_format), head + text(text_channels) + allowed, MessageIcon::error};
        case WavRefusal::rate:
            return {text(title_format), head + text(text_rate) + std::to_string(result.value) + text(text_hz) + allowed,
                    MessageIcon::error};
        case WavRefusal::bits:
            return {text(title_format),
                    head + text(text_bits) + std::to_string(result.value) + text(text_bits_after) + allowed,
                    MessageIcon::error};
        case WavRefusal::format:
            return {text(title_format),
                    head + text(text_not_pcm) + wav_format_name(result.value, text) + text(text_not_pcm_after) + allowed,
                    MessageIcon::error};
        case WavRefusal::data_size:
            // This message has no title and puts the path on a line of its own.
            return {"", text(text_invalid_data_size) + crlf + shown_path, MessageIcon::error};
    }
    return {};
}

std::uint64_t sound_bytes_total(const Project& project) {
    std::uint64_t total = 0;
    for (const SoundSlot& s : project.sound_slots)
        if (s.has_file()) total += 2ull * s.samples;
    return total;
}

std::string sound_source_path(const std::string& stored, const std::string& project_folder) {
    if (stored.empty()) return {};
    // Only a bare name is joined to the project folder. A stored path with a folder part, or any
    // name when the project folder is empty, is used as given.
    if (folder_part(stored).empty() && !project_folder.empty())
        return native_path(join_path(project_folder, stored));
    return native_path(stored);
}

SoundCheckResult check_sounds(Project& project, const SoundCheckOptions& options, Interaction& ui,
                              const TextLookup& text) {
    SoundCheckResult result;
    // A local copy, so that one Cancel turns off further missing-file questions for the rest of
    // this run.
    bool report_missing = options.report_missing;
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        SoundSlot& s = project.sound(slot);
        SlotFinding finding;
        finding.slot = slot;
        finding.file = s.file;
        if (!s.has_file()) {
            clear_measure(s, options.decimal_separator);
            result.findings.push_back(finding);
            continue;
        }
        const std::string path = sound_source_path(s.file, options.project_folder);
        // One cache serves every call, so a repeated check skips headers of unchanged files.
        static HeaderMemo headers;
        std::optional<SourceStatus> status;
        const WavReadResult wav = headers.read(path, status);
        // A missing file never stops the loop, even with stop_at_refusal set.
        if (wav.refusal == WavRefusal::missing) {
            const std::string message = text(text_file) + s.file + text(text_slot) + std::to_string(slot) +
                                        text(text_not_found) + crlf + crlf + text(text_missing_last);
            // Any answer other than yes stops further questions, and the file is cleared either
            // way.
            if (report_missing &&
                ui.ask(Question{text(title_missing), message, AskButtons::ok_cancel, MessageIcon::error}) != Answer::yes)
                report_missing = false;
            s.file.clear();
            clear_measure(s, options.decimal_separator);
            finding.kind = SlotFinding::Kind::missing;
            finding.message = message;
            result.findings.push_back(finding);
            result.ok = false;
            continue;
        }
        // The stamp is set before the refusal test, and refused slots lose it again in
        // clear_measure.
        s.stamp = stamp_for(path, status);
        if (!wav.info) {
            const Message message = wav_refusal_message(wav, s.file, text);
            ui.show(message);
            s.file.clear();
            clear_measure(s, options.decimal_separator);
            finding.kind = SlotFinding::Kind::refused;
            finding.message = message.message;
            result.findings.push_back(finding);
            result.ok = false;
            // When the loop stops here, later slots get no finding at all.
            if (options.stop_at_refusal) break;
            continue;
        }
        s.rate = wav.info->rate;
        s.samples = module_samples(*wav.info);
        s.length_text = sound_length_text(s.samples, options.decimal_separator);
        const std::uint64_t bytes = 2ull * s.samples;
        // Only slots accepted so far count toward the total. With card_size 1000 and 900 bytes
        // taken, a file of 60 samples needs 120 bytes and is refused.
        if (options.card_size < static_cast<double>(result.sound_bytes_total + bytes)) {
            const Message message{text(title_card_full), text(text_file) + s.file + text(text_card_full),
                                  MessageIcon::error};
            ui.show(message);
            // The sound leaves the project, so it no longer counts against the card.
            s.file.clear();
            clear_measure(s, options.decimal_separator);
            finding.kind = SlotFinding::Kind::card_full;
            finding.message = message.message;
            result.findings.push_back(finding);
            result.ok = false;
            continue;
        }
        result.sound_bytes_total += bytes;
        // The status is kept only for passing sources, at index slot - 1.
        if (status) result.statuses[static_cast<std::size_t>(slot - 1)] = TakenStatus{path, *status};
        finding.kind = SlotFinding::Kind::ok;
        result.findings.push_back(finding);
    }
    // True only when questions were on at the start and a reply turned them off.
    result.missing_reports_off = options.report_missing && !report_missing;
    return result;
}

}  // namespace orbelle
