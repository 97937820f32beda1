/*
 * Turns an audio file into 16-bit, one-channel PCM WAV bytes at 44100 or 22050 Hz, or, in builds
 * without ORBELLE_AUDIO_LIBS, answers unavailable from every entry point. With the libraries, a
 * Reader opens the file through the loaded libsndfile table and hands out interleaved float
 * blocks. import_audio averages each block to mono and passes it through the feed lambda, which
 * resamples with libsoxr when the rates differ. It collects all output as floats, picks one gain
 * from the peaks, dithers where the source had more than 16 bits, and writes a header plus
 * samples. probe_audio stops after opening and returns the Reader's info.
 */
#include "core/sounds/audio_import.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/platform/platform.h"
#include "core/sounds/audio_reader.h"

namespace orbelle {

const char* audio_file_patterns() {
    return "*.wav *.wave *.flac *.ogg *.oga *.opus *.mp3 *.aif *.aiff *.aifc *.w64 *.caf *.au *.snd";
}

#ifndef ORBELLE_AUDIO_LIBS

bool audio_libraries_available() { return false; }

AudioImportResult import_audio(const std::string&, const std::string&, const AudioImportOptions&) {
    AudioImportResult result;
    result.error = AudioImportError::unavailable;
    return result;
}

// The stub probe reuses the stub import, so it answers unavailable as well.
AudioImportResult probe_audio(const std::string&) { return import_audio({}, {}, {}); }

#else

bool audio_libraries_available() { return audio::audio_api() != nullptr; }

namespace audio {

namespace {

#ifdef _WIN32
// The UTF-8 path is widened for the wide-character open, so names outside the current code page
// still open.
SNDFILE* open_for_reading(const AudioApi& api, const std::string& path, SF_INFO* info) {
    return api.sf_wchar_open(std::filesystem::u8path(path).wstring().c_str(), SFM_READ, info);
}
#else
SNDFILE* open_for_reading(const AudioApi& api, const std::string& path, SF_INFO* info) {
    return api.sf_open(path.c_str(), SFM_READ, info);
}
#endif

// Bits per sample of a subformat; 0 for codecs without a fixed sample size.
int subformat_bits(int format, bool& floating) {
    // Cleared first so the out-parameter is defined for every case, not only the float ones.
    floating = false;
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
        return 32;
    case SF_FORMAT_FLOAT:
        floating = true;
        return 32;
    case SF_FORMAT_DOUBLE:
        floating = true;
        return 64;
    case SF_FORMAT_DPCM_8:
        return 8;
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_DWVW_16:
        return 16;
    case SF_FORMAT_DWVW_24:
        return 24;
    default:
        // Vorbis, Opus, MP3 and the like decode to float with more than 16 bits of detail.
        floating = true;
        return 0;
    }
}

std::string container_name(const AudioApi& api, int format) {
    SF_FORMAT_INFO info{};
    // Only the container bits are queried. The library's extension comes back upper-cased, e.g.
    // "wav" gives "WAV", or an empty string when the query fails or has no extension.
    info.format = format & SF_FORMAT_TYPEMASK;
    if (api.sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension != nullptr) {
        std::string name = info.extension;
        // The cast to unsigned char keeps toupper defined for bytes above 127.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }
    return {};
}

}  // namespace

Reader::Reader(const AudioApi& api, const std::string& path) : api_(api) {
    SF_INFO sf{};
    file_ = open_for_reading(api_, path, &sf);
    if (file_ == nullptr) {
        // No handle exists yet, so the null handle asks for the reason of the last failed open.
        error_ = api_.sf_strerror(nullptr);
        return;
    }
    // Zero channels would divide by zero in the mono mixdown, and a zero rate would divide by zero
    // in the ratio. The file is closed and nulled so the destructor does not close it again.
    if (sf.channels < 1 || sf.samplerate < 1) {
        error_ = "no channels or no sample rate";
        api_.sf_close(file_);
        file_ = nullptr;
        return;
    }
    info_.rate = static_cast<std::uint32_t>(sf.samplerate);
    info_.channels = sf.channels;
    info_.bits = subformat_bits(sf.format, info_.floating);
    info_.format = container_name(api_, sf.format);
    // A negative or unknown frame count becomes 0, which makes import_audio skip its reserve.
    info_.frames = sf.frames > 0 ? static_cast<std::uint64_t>(sf.frames) : 0;
}

Reader::~Reader() {
    if (file_ != nullptr) api_.sf_close(file_);
}

std::size_t Reader::read(std::vector<float>& buffer, std::size_t frames) {
    if (file_ == nullptr) return 0;
    // Samples are interleaved, so 16384 stereo frames need 32768 floats.
    buffer.resize(frames * static_cast<std::size_t>(info_.channels));
    const sf_count_t got = api_.sf_readf_float(file_, buffer.data(), static_cast<sf_count_t>(frames));
    // End of file and a read error both return 0. Only an error sets failed_, so callers tell them
    // apart through failed() after the loop.
    if (got <= 0) {
        if (api_.sf_error(file_) != SF_ERR_NO_ERROR) {
            failed_ = true;
            error_ = api_.sf_strerror(file_);
        }
        return 0;
    }
    return static_cast<std::size_t>(got);
}

}  // namespace audio

namespace {

constexpr std::size_t block_frames = 16384;

// Deterministic TPDF dither: the sum of two uniform values, -1 .. +1 LSB, the
// same for the same source every time.
class Dither {
public:
    // The sum of two values in [0, 1) lies in [0, 2), so subtracting 1 centres the triangle on
    // zero.
    float next() { return uniform() + uniform() - 1.0f; }

private:
    float uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // Shifting out 40 of the 64 bits leaves 24, and dividing by 2^24 gives a value in [0, 1).
        return static_cast<float>(state_ >> 40) / static_cast<float>(1u << 24);
    }
    // A fixed seed gives the same noise, and so the same output bytes, each time a source is
    // converted.
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// Deletes the resampler on every early return of import_audio, including those after soxr_create
// succeeded.
struct SoxrHandle {
    const audio::AudioApi& api;
    soxr_t handle = nullptr;
    ~SoxrHandle() {
        if (handle != nullptr) api.soxr_delete(handle);
    }
};

// Little-endian, lowest byte first: 16 with 4 bytes gives 0x10, 0, 0, 0.
void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The canonical 44-byte header of 16-bit PCM, one channel.
std::string wav_header(std::uint32_t rate, std::uint32_t data_bytes) {
    std::string h = "RIFF";
    // The RIFF size counts everything after this field: the remaining 36 header bytes plus the
    // data.
    put_le(h, 36 + data_bytes, 4);
    h += "WAVEfmt ";
    put_le(h, 16, 4);
    put_le(h, 1, 2);         // PCM
    put_le(h, 1, 2);         // one channel
    put_le(h, rate, 4);
    put_le(h, rate * 2, 4);  // bytes per second
    put_le(h, 2, 2);         // block align
    put_le(h, 16, 2);
    h += "data";
    put_le(h, data_bytes, 4);
    return h;
}

AudioImportResult failure(AudioImportError error, std::string detail = {}) {
    AudioImportResult result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

}  // namespace

AudioImportResult probe_audio(const std::string& path) {
    const audio::AudioApi* api = audio::audio_api();
    if (api == nullptr) return failure(AudioImportError::unavailable);
    audio::Reader reader(*api, path);
    if (!reader.ok()) return failure(AudioImportError::cannot_open, reader.error());
    AudioImportResult result;
    result.source = reader.info();
    return result;
}

AudioImportResult import_audio(const std::string& source_path, const std::string& out_path,
                               const AudioImportOptions& options) {
    const audio::AudioApi* api = audio::audio_api();
    if (api == nullptr) return failure(AudioImportError::unavailable);
    // Checked before any file is opened.
    if (options.rate != 44100 && options.rate != 22050) return failure(AudioImportError::bad_rate);
    {
        std::error_code ec;
        const auto source = std::filesystem::u8path(source_path);
        const auto out = std::filesystem::u8path(out_path);
        // Compares the paths literally first. Errors from equivalent, such as an output that does
        // not exist yet, land in ec and count as different files.
        if (source == out || std::filesystem::equivalent(source, out, ec)) return failure(AudioImportError::same_file);
    }
    audio::Reader reader(*api, source_path);
    if (!reader.ok()) return failure(AudioImportError::cannot_open, reader.error());
    AudioImportResult result;
    result.source = reader.info();
    const AudioSourceInfo& source = result.source;

    SoxrHandle soxr{*api};
    const bool resample = source.rate != options.rate;
    if (resample) {
        const soxr_io_spec_t io = api->soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = api->soxr_quality_spec(SOXR_HQ, 0);
        soxr_error_t error = nullptr;
        // One channel, because the mixdown happens before the resampler.
        soxr.handle = api->soxr_create(source.rate, options.rate, 1, &error, &io, &quality, nullptr);
        if (error != nullptr) return failure(AudioImportError::cannot_read, error);
    }
    // e.g. 48000 to 22050 gives 0.459375.
    const double ratio = static_cast<double>(options.rate) / source.rate;

    // The whole result as floats first: how loud it gets is known only at the
    // end, and the level is lowered once for all of it.
    std::vector<float> mono_out;
    // 64 frames of slack cover rounding and the resampler's tail.
    if (source.frames > 0) mono_out.reserve(static_cast<std::size_t>(std::ceil(source.frames * ratio)) + 64);
    std::vector<float> interleaved;
    std::vector<float> mono;
    std::vector<float> resampled;
    const auto feed = [&](const float* in, std::size_t frames) -> bool {
        if (!resample) {
            mono_out.insert(mono_out.end(), in, in + frames);
            return true;
        }
        // in == nullptr flushes what the resampler still holds.
        resampled.resize(static_cast<std::size_t>(std::ceil(std::max<std::size_t>(frames, block_frames) * ratio)) + 64);
        std::size_t offset = 0;
        for (;;) {
            std::size_t used = 0;
            std::size_t made = 0;
            // soxr may take only part of the input per call. offset advances by what it used until
            // the block is consumed.
            const soxr_error_t error = api->soxr_process(soxr.handle, in ? in + offset : nullptr, in ? frames - offset : 0,
                                                         &used, resampled.data(), resampled.size(), &made);
            if (error != nullptr) return false;
            mono_out.insert(mono_out.end(), resampled.begin(), resampled.begin() + static_cast<std::ptrdiff_t>(made));
            offset += used;
            // With input, the loop ends once all of it is used. When flushing, it ends once the
            // resampler yields nothing more.
            if (in != nullptr ? offset >= frames : made == 0) return true;
        }
    };
    const auto channels = static_cast<std::size_t>(source.channels);
    for (;;) {
        const std::size_t frames = reader.read(interleaved, block_frames);
        if (frames == 0) break;
        mono.resize(frames);
        // The mean of the channels, summed in double: left 0.5 and right -0.1 give 0.2.
        for (std::size_t f = 0; f < frames; ++f) {
            double sum = 0.0;
            for (std::size_t c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
            mono[f] = static_cast<float>(sum / static_cast<double>(channels));
        }
        if (!feed(mono.data(), frames)) return failure(AudioImportError::cannot_read, "resampler");
    }
    // A read error ends the loop like end of file, so it is checked here.
    if (reader.failed()) return failure(AudioImportError::cannot_read, reader.error());
    // Without this flush, the samples still held in the filter would be lost from the end.
    if (resample && !feed(nullptr, 0)) return failure(AudioImportError::cannot_read, "resampler");
    if (mono_out.empty()) return failure(AudioImportError::empty);
    // Each sample takes 2 bytes, and 36 plus the data size must fit the 32-bit RIFF size.
    if (mono_out.size() > (0xFFFFFFFFull - 36) / 2) return failure(AudioImportError::cannot_write, "longer than a WAV file holds");

    // Lower the level just enough that no sample (with its dither) passes full scale.
    result.dithered = source.bits > 16 || source.floating;
    const double dither_lsb = result.dithered ? 1.0 : 0.0;
    double high = 0.0;
    double low = 0.0;
    for (const float v : mono_out) {
        high = std::max(high, static_cast<double>(v));
        low = std::min(low, static_cast<double>(v));
    }
    double gain = 1.0;
    // e.g. a peak of 1.0 with dither: 32768 + 1 exceeds 32767, so gain = 32766 / 32768. The
    // negative side uses 32768, and the smaller gain of the two wins.
    if (high * 32768.0 + dither_lsb > 32767.0) gain = std::min(gain, (32767.0 - dither_lsb) / (high * 32768.0));
    if (-low * 32768.0 + dither_lsb > 32768.0) gain = std::min(gain, (32768.0 - dither_lsb) / (-low * 32768.0));
    // With that gain of 32766 / 32768 this gives about 0.00053 dB.
    result.lowered_db = gain < 1.0 ? -20.0 * std::log10(gain) : 0.0;

    const auto data_bytes = static_cast<std::uint32_t>(mono_out.size() * 2);
    std::string bytes = wav_header(options.rate, data_bytes);
    std::size_t at = bytes.size();
    bytes.resize(at + data_bytes);
    Dither dither;
    const double scale = 32768.0 * gain;
    for (const float v : mono_out) {
        // Full scale is 32768, so -1.0 reaches -32768 exactly.
        double x = v * scale;
        if (result.dithered) x += dither.next();
        const long rounded = std::lround(x);
        if (rounded > 32767 || rounded < -32768) ++result.clipped;
        // The uint16 cast keeps the two's-complement bits, which are stored low byte first.
        const auto s = static_cast<std::uint16_t>(std::clamp(rounded, -32768L, 32767L));
        bytes[at++] = static_cast<char>(s & 0xFF);
        bytes[at++] = static_cast<char>(s >> 8);
    }
    std::string error;
    if (!platform::write_file_replacing(out_path, bytes, error)) return failure(AudioImportError::cannot_write, error);
    // Set only after the write succeeded, so a failure result reports 0 frames written.
    result.frames_written = mono_out.size();
    return result;
}

#endif

}  // namespace orbelle
