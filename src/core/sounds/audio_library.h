#pragma once
// libsndfile, libsoxr and libebur128, opened the first time a sound is imported
// or measured rather than at start: libsndfile alone pulls in the FLAC, Ogg,
// Vorbis, Opus and MP3 libraries, none of which the first window needs. Their
// headers give the types; the functions come through here. Windows builds link
// the libraries as usual and the table holds the functions themselves.
// Only built with the audio libraries.
#ifdef ORBELLE_AUDIO_LIBS
#ifdef _WIN32
#include <windows.h>
#define ENABLE_SNDFILE_WINDOWS_PROTOTYPES 1
#endif
#include <ebur128.h>
#include <sndfile.h>
#include <soxr.h>

namespace orbelle::audio {

// The functions the import and the loudness meter call.
struct AudioApi {
#ifdef _WIN32
    decltype(&::sf_wchar_open) sf_wchar_open;
#else
    decltype(&::sf_open) sf_open;
#endif
    decltype(&::sf_close) sf_close;
    decltype(&::sf_readf_float) sf_readf_float;
    decltype(&::sf_error) sf_error;
    decltype(&::sf_strerror) sf_strerror;
    decltype(&::sf_command) sf_command;

    decltype(&::soxr_io_spec) soxr_io_spec;
    decltype(&::soxr_quality_spec) soxr_quality_spec;
    decltype(&::soxr_create) soxr_create;
    decltype(&::soxr_process) soxr_process;
    decltype(&::soxr_delete) soxr_delete;

    decltype(&::ebur128_init) ebur128_init;
    decltype(&::ebur128_add_frames_float) ebur128_add_frames_float;
    decltype(&::ebur128_loudness_global) ebur128_loudness_global;
    decltype(&::ebur128_true_peak) ebur128_true_peak;
    decltype(&::ebur128_destroy) ebur128_destroy;
};

// Opens the three libraries on the first call; nullptr where one of them is
// missing or lacks one of the functions. Cheap to call again.
const AudioApi* audio_api();

#ifndef _WIN32
// Fills `table` from the libraries of these names, opened and kept open; false
// where one is missing or lacks a function. audio_api() passes the installed names.
bool load_audio_api(AudioApi& table, const char* sndfile, const char* soxr, const char* ebur128);
#endif

}  // namespace orbelle::audio
#endif
