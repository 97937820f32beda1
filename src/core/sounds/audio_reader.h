#pragma once
// libsndfile behind one small class, for the import and the loudness meter.
// Only built with the audio libraries.
#ifdef ORBELLE_AUDIO_LIBS
#include <cstdint>
#include <string>
#include <vector>

#include "core/sounds/audio_import.h"
#include "core/sounds/audio_library.h"

namespace orbelle::audio {

class Reader {
public:
    // Opens path for reading with the libraries' functions in `api`; ok() says
    // whether it worked, error() why not.
    Reader(const AudioApi& api, const std::string& path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool ok() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    const AudioSourceInfo& info() const { return info_; }

    // Reads up to `frames` frames as interleaved floats (full scale = 1.0) into
    // buffer; returns the frames read, 0 at the end. A read error leaves
    // failed() true.
    std::size_t read(std::vector<float>& buffer, std::size_t frames);
    bool failed() const { return failed_; }

private:
    const AudioApi& api_;
    SNDFILE* file_ = nullptr;
    AudioSourceInfo info_;
    std::string error_;
    bool failed_ = false;
};

}  // namespace orbelle::audio
#endif
