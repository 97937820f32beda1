// A sound slot's WAV file: the header check and measure, the conversion into a
// raw file and into memory. The first byte picks the volume. Whatever the
// bytes, the raw file must hold exactly the samples the check measured, and a
// conversion that fails must leave no raw file behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/sounds/raw_conversion.h"
#include "core/sounds/wav_check.h"
#include "fuzz_temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbelle;
    namespace fs = std::filesystem;
    if (size < 1) return 0;
    static const std::string wav = fuzz::scratch_path("in.wav");
    static const std::string raw = fuzz::scratch_path("out.raw");
    static const TextLookup text = [](int) -> const std::string& {
        static const std::string empty;
        return empty;
    };
    const int volume = data[0] * 2;  // 0 .. 510 %
    fuzz::write_bytes(wav, data + 1, size - 1);

    const WavReadResult check = read_wav_info(wav);
    (void)wav_refusal_message(check, "in.wav", text);
    std::uint32_t measured = 0;
    if (check.info) {
        if (check.info->data_offset + check.info->data_size > check.info->file_size) std::abort();
        measured = module_samples(*check.info);
        (void)sound_length_text(measured, ',');
        (void)conversion_mode(*check.info);
    }

    std::error_code ec;
    fs::remove(raw, ec);
    const ConversionResult converted = convert_wav_to_raw(wav, raw, volume);
    if (converted.ok) {
        if (!check.info || converted.samples != measured) std::abort();
        if (fs::file_size(raw, ec) != 2ull * measured || ec) std::abort();
        (void)clip_warning_message(converted, "in.wav", text);
    } else if (fs::exists(raw, ec)) {
        std::abort();
    }

    std::string error;
    const auto samples = load_module_samples(wav, volume, &error);
    if (samples.has_value() != converted.ok) std::abort();
    if (samples && samples->size() != measured) std::abort();
    return 0;
}
