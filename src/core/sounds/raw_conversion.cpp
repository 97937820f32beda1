/*
 * Converts a WAV file into module samples, one block of at most conversion_block_bytes at a time.
 * The mode from conversion_mode picks a converter that averages stereo channels, rescales 8-bit
 * values and doubles 22050 Hz by interpolation. A volume other than 100 % is then applied, and
 * clipped samples are counted. Output is cut or padded to exactly module_samples() and passed to a
 * SampleSink. convert_wav_to_raw writes those samples to a file, load_module_samples collects them
 * in memory, and clip_warning_message turns the clip count into a warning.
 */
#include "core/sounds/raw_conversion.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "core/ini/file_io.h"
#include "core/text/numbers.h"
#include "core/text/paths.h"

namespace orbelle {
namespace {

// Ids of the clip warning texts, resolved through TextLookup.
enum Text {
    text_clip_title = 335,
    text_clip_1 = 336,
    text_clip_file = 337,
    text_clip_share = 338,
    text_clip_after = 92,
    text_clip_3 = 93,
    text_clip_4 = 94,
};

// Closes the file when the File handle leaves scope, so each early return in convert_wav releases
// it; a null pointer is skipped.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Unsigned 8-bit samples centred on 128, scaled to 16 bits: 0 gives -32768, 128 gives 0 and 255
// gives 32512.
inline std::int32_t u8_value(std::uint8_t byte) { return 256 * static_cast<std::int32_t>(byte) - 32768; }
inline std::int32_t s16_value(const std::uint8_t* p) {
    // Built little-endian whatever the host order, then read as signed: bytes FF FF give -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// One mono value per source frame.
template <int Bits, int Channels>
inline std::int32_t frame_value(const std::uint8_t* frame) {
    // if constexpr picks the path at compile time; a stereo frame becomes the rounded mean of its
    // two channels.
    if constexpr (Bits == 8) {
        if constexpr (Channels == 1) return u8_value(frame[0]);
        else return sample_mean(u8_value(frame[0]), u8_value(frame[1]));
    } else {
        if constexpr (Channels == 1) return s16_value(frame);
        else return sample_mean(s16_value(frame), s16_value(frame + 2));
    }
}

// Converts `frames` whole frames of one block into out; returns the sample count.
// At 22050 Hz every frame is followed by its mean with the next frame; the last
// frame of the block has none and is paired with itself.
template <int Bits, int Channels, bool Half>
std::size_t convert_block(const std::uint8_t* in, std::size_t frames, std::int16_t* out) {
    // Bytes per source frame: 1 for 8-bit mono, up to 4 for 16-bit stereo.
    constexpr std::size_t frame_bytes = static_cast<std::size_t>(Bits / 8 * Channels);
    if constexpr (!Half) {
        for (std::size_t i = 0; i < frames; ++i)
            out[i] = static_cast<std::int16_t>(frame_value<Bits, Channels>(in + i * frame_bytes));
        return frames;
    } else {
        // An empty block returns here, since the writes at 2 * frames - 2 below would otherwise
        // index before out.
        if (frames == 0) return 0;
        std::int32_t current = frame_value<Bits, Channels>(in);
        // For frames a, b, c the output is a, mean(a,b), b, mean(b,c), c, c: twice the frames.
        for (std::size_t i = 0; i + 1 < frames; ++i) {
            const std::int32_t next = frame_value<Bits, Channels>(in + (i + 1) * frame_bytes);
            out[2 * i] = static_cast<std::int16_t>(current);
            out[2 * i + 1] = static_cast<std::int16_t>(sample_mean(current, next));
            current = next;
        }
        out[2 * frames - 2] = static_cast<std::int16_t>(current);
        out[2 * frames - 1] = static_cast<std::int16_t>(current);
        return 2 * frames;
    }
}

using BlockConverter = std::size_t (*)(const std::uint8_t*, std::size_t, std::int16_t*);

// Mode numbers follow conversion_mode: odd modes are mono, 1-2 and 5-6 are 22050 Hz (halved rate,
// so doubled), 5-8 are 16-bit. Any other mode gives nullptr.
BlockConverter converter_for(int mode) {
    switch (mode) {
        case 1: return convert_block<8, 1, true>;
        case 2: return convert_block<8, 2, true>;
        case 3: return convert_block<8, 1, false>;
        case 4: return convert_block<8, 2, false>;
        case 5: return convert_block<16, 1, true>;
        case 6: return convert_block<16, 2, true>;
        case 7: return convert_block<16, 1, false>;
        case 8: return convert_block<16, 2, false>;
        default: return nullptr;
    }
}

// Multiplies by the factor, each product rounded half to even (the default
// rounding of the floating-point unit), and clips to 16 bits.
std::uint64_t apply_volume(std::int16_t* samples, std::size_t count, double factor) {
    std::uint64_t clipped = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // lrint rounds in the current rounding mode; 20000 x 2.0 = 40000 is clipped to 32767 and
        // counted.
        long value = std::lrint(samples[i] * factor);
        if (value > 32767) {
            value = 32767;
            ++clipped;
        } else if (value < -32768) {
            value = -32768;
            ++clipped;
        }
        samples[i] = static_cast<std::int16_t>(value);
    }
    return clipped;
}

std::string describe(const std::string& path, int system_error) {
    return "'" + path + "': " + std::strerror(system_error);
}

// Takes a copy of the result, marks it failed, maps the system error through error_number_for and
// names the path with strerror's text.
ConversionResult failed(ConversionResult r, const std::string& path, int system_error) {
    r.ok = false;
    r.error_number = error_number_for(system_error);
    r.error = describe(path, system_error);
    return r;
}

}  // namespace

// 16-bit stereo at 44100 Hz gives 1 + 4 + 2 + 1 = 8; 8-bit mono at 22050 Hz gives 1.
int conversion_mode(const WavInfo& info) {
    if ((info.bits != 8 && info.bits != 16) || (info.channels != 1 && info.channels != 2) ||
        (info.rate != 22050 && info.rate != 44100))
        return 0;
    return 1 + (info.bits == 16 ? 4 : 0) + (info.rate == 44100 ? 2 : 0) + (info.channels == 2 ? 1 : 0);
}

ConversionResult convert_wav(const std::string& wav_path, int volume_percent, const SampleSink& sink,
                             const BlockProgress& progress) {
    ConversionResult result;
    // The header is read again at conversion time, and a refusal found now is passed back in
    // result.refusal.
    const WavReadResult wav = read_wav_info(wav_path);
    if (!wav.info) {
        result.refusal = wav;
        result.error_number = wav.refusal == WavRefusal::missing ? 53 : 75;
        result.error = "'" + wav_path + "': " + (wav.refusal == WavRefusal::missing ? "file not found" : "not a WAV file the module can play");
        return result;
    }
    const WavInfo& info = *wav.info;
    const int mode = conversion_mode(info);
    const BlockConverter convert = converter_for(mode);
    result.data_size = info.data_size;
    // The exact sample count to deliver, whatever the data bytes give.
    const std::uint32_t target = module_samples(info);

    // errno is cleared so that an fopen failure which sets none is reported as EACCES.
    errno = 0;
    File in(std::fopen(wav_path.c_str(), "rb"));
    if (!in) return failed(result, wav_path, errno ? errno : EACCES);
    // fseeko with off_t reaches offsets beyond a long, then starts reading at the first data byte.
    if (fseeko(in.get(), static_cast<off_t>(info.data_offset), SEEK_SET) != 0) return failed(result, wav_path, errno);

    const double factor = volume_percent / 100.0;
    const std::size_t frame_bytes = static_cast<std::size_t>(info.bits / 8 * info.channels);
    const bool half = info.rate == 22050;
    // The block buffer is never larger than the data, so a small file gets a small buffer.
    std::vector<std::uint8_t> block(std::min<std::size_t>(conversion_block_bytes, info.data_size));
    // Room for a full block's frames, doubled at 22050 Hz, plus one; 5120000 bytes of 16-bit
    // stereo at 22050 Hz give 2560001 samples.
    std::vector<std::int16_t> out((block.size() / frame_bytes) * (half ? 2 : 1) + 1);

    // 12000000 data bytes give 2 + 1 = 3, matching the reads of 5120000, 5120000 and 1760000
    // bytes.
    const std::uint32_t block_count = info.data_size / conversion_block_bytes + 1;
    std::uint64_t remaining = info.data_size;
    std::uint32_t delivered = 0;
    std::int16_t last = 0;
    for (std::uint32_t number = 0; remaining > 0; ++number) {
        if (progress) progress(number, block_count);
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, conversion_block_bytes));
        // A short read fails the conversion; with no read error set, as when the file got shorter,
        // it is reported as EIO.
        if (std::fread(block.data(), 1, size, in.get()) != size)
            return failed(result, wav_path, std::ferror(in.get()) ? (errno ? errno : EIO) : EIO);
        remaining -= size;
        // Whole frames only: the bytes of a partial last frame are dropped, and the padding below
        // makes up for them.
        std::size_t count = convert(block.data(), size / frame_bytes, out.data());
        // At 100 % the samples stay as converted; clips are counted before the trim, so samples
        // beyond the target still count.
        if (volume_percent != 100) result.clipped += apply_volume(out.data(), count, factor);
        // Cut to what is still owed; once the target is reached, later blocks are read but deliver
        // nothing.
        count = std::min<std::size_t>(count, target - delivered);
        if (count == 0) continue;
        // Kept as the padding value below; it stays 0 when nothing was delivered.
        last = out[count - 1];
        if (!sink(std::span<const std::int16_t>(out.data(), count))) {
            result.error_number = 75;
            result.error = "'" + wav_path + "': stopped";
            return result;
        }
        delivered += static_cast<std::uint32_t>(count);
    }
    // A partial last frame still counts in the samples the table records.
    while (delivered < target) {
        const std::size_t count = std::min<std::size_t>(target - delivered, out.size());
        std::fill_n(out.data(), count, last);
        if (!sink(std::span<const std::int16_t>(out.data(), count))) {
            result.error_number = 75;
            result.error = "'" + wav_path + "': stopped";
            return result;
        }
        delivered += static_cast<std::uint32_t>(count);
    }
    result.samples = delivered;
    result.ok = true;
    return result;
}

ConversionResult convert_wav_to_raw(const std::string& wav_path, const std::string& raw_path, int volume_percent,
                                    const BlockProgress& progress) {
    errno = 0;
    std::FILE* raw = open_own_file(raw_path);  // a link at raw_path is replaced, never followed
    // Without an errno from opening, EACCES is reported.
    if (!raw) return failed(ConversionResult{}, raw_path, errno ? errno : EACCES);
    int write_error = 0;
    std::vector<std::uint8_t> bytes;
    const SampleSink sink = [&](std::span<const std::int16_t> samples) {
        const void* data = samples.data();
        std::size_t size = samples.size() * 2;
        // On a big-endian host each sample is stored low byte first in bytes, so -2 (0xFFFE) is
        // written as FE FF; a little-endian host writes the samples as they lie.
        if constexpr (std::endian::native != std::endian::little) {
            bytes.resize(size);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const auto v = static_cast<std::uint16_t>(samples[i]);
                bytes[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
                bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
            }
            data = bytes.data();
        }
        // A short write keeps errno (or EIO) and returns false, which stops convert_wav.
        if (std::fwrite(data, 1, size, raw) != size) {
            write_error = errno ? errno : EIO;
            return false;
        }
        return true;
    };
    ConversionResult result = convert_wav(wav_path, volume_percent, sink, progress);
    // A barrier, flushed before the write goes on: on the disk before
    // sounds.cfg and the record can claim it, so a card pulled later never holds
    // a table that vouches for a raw file whose bytes were lost.
    if (result.ok && !write_error) write_error = flush_to_disk(raw);
    // fclose always runs; its error counts only when nothing failed before it.
    if (std::fclose(raw) != 0 && result.ok && !write_error) write_error = errno ? errno : EIO;
    // A write, flush or close error replaces the result's error and names raw_path instead of the
    // WAV file.
    if (write_error) result = failed(result, raw_path, write_error);
    if (!result.ok) {
        std::error_code ignored;
        // Removes the partial raw file; an error while removing it is ignored.
        std::filesystem::remove(raw_path, ignored);
    }
    return result;
}

std::optional<std::vector<std::int16_t>> load_module_samples(const std::string& wav_path, int volume_percent,
                                                             std::string* error, const TextLookup& text) {
    std::vector<std::int16_t> samples;
    ConversionResult result;
    try {
        const WavReadResult wav = read_wav_info(wav_path);
        // Reserving the exact count up front avoids growing the vector block by block; when the
        // header cannot be read, convert_wav reports it.
        if (wav.info) samples.reserve(module_samples(*wav.info));
        result = convert_wav(wav_path, volume_percent, [&](std::span<const std::int16_t> block) {
            samples.insert(samples.end(), block.begin(), block.end());
            return true;
        });
    } catch (const std::bad_alloc&) {
        if (error) *error = "'" + wav_path + "': too large to hold in memory";
        return std::nullopt;
    }
    if (result.ok) return samples;
    if (error) {
        // A file refused at the check gets the localized refusal message when a lookup is given;
        // any other failure gets the short English text.
        if (text && result.refusal.refusal != WavRefusal::none)
            *error = wav_refusal_message(result.refusal, wav_path, text).message;
        else
            *error = result.error;
    }
    return std::nullopt;
}

Message clip_warning_message(const ConversionResult& result, const std::string& file_name, const TextLookup& text) {
    // Looked-up texts joined with CR LF line breaks, with the file name and the clip share from
    // clip_percent set between them.
    return {text(text_clip_title),
            text(text_clip_1) + "\r\n" + text(text_clip_file) + file_name + text(text_clip_share) +
                format_number(result.clip_percent(), "0", ',') + text(text_clip_after) + "\r\n" + text(text_clip_3) +
                "\r\n" + text(text_clip_4),
            MessageIcon::exclamation};
}

}  // namespace orbelle
