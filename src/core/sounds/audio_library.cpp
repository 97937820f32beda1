/*
 * Builds the one table of libsndfile, libsoxr and libebur128 functions that audio_api() hands out.
 * On Windows the table is filled from the addresses of the linked functions. Elsewhere
 * load_audio_api opens the three shared libraries with dlopen and looks up each function through
 * resolve. audio_api() does this once, in a function-local static, so later calls get the same
 * pointer, or nullptr if loading failed. Callers must check for nullptr before using the table.
 */
#include "core/sounds/audio_library.h"

#ifdef ORBELLE_AUDIO_LIBS

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace orbelle::audio {

#ifdef _WIN32

const AudioApi* audio_api() {
    // The lambda runs only on the first call, and C++ makes this static initialisation
    // thread-safe; every call then returns the address of the same table.
    static const AudioApi table = [] {
        AudioApi t{};
        t.sf_wchar_open = &::sf_wchar_open;
        t.sf_close = &::sf_close;
        t.sf_readf_float = &::sf_readf_float;
        t.sf_error = &::sf_error;
        t.sf_strerror = &::sf_strerror;
        t.sf_command = &::sf_command;
        t.soxr_io_spec = &::soxr_io_spec;
        t.soxr_quality_spec = &::soxr_quality_spec;
        t.soxr_create = &::soxr_create;
        t.soxr_process = &::soxr_process;
        t.soxr_delete = &::soxr_delete;
        t.ebur128_init = &::ebur128_init;
        t.ebur128_add_frames_float = &::ebur128_add_frames_float;
        t.ebur128_loudness_global = &::ebur128_loudness_global;
        t.ebur128_true_peak = &::ebur128_true_peak;
        t.ebur128_destroy = &::ebur128_destroy;
        return t;
    }();
    return &table;
}

#else

namespace {

template <class F>
bool resolve(void* library, F& function, const char* name) {
    // A null handle means that library's dlopen failed, so the lookup fails here instead of
    // passing a null handle to dlsym.
    function = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

}  // namespace

bool load_audio_api(AudioApi& t, const char* sndfile_name, const char* soxr_name, const char* ebur128_name) {
    // Reset first, so a failed load leaves the entries it did not reach null rather than holding
    // values from an earlier call.
    t = AudioApi{};
    // RTLD_NOW binds each library's own symbols at load, so a broken install fails here and not on
    // a later call; RTLD_LOCAL keeps their symbols out of the global scope.
    void* const sndfile = dlopen(sndfile_name, RTLD_NOW | RTLD_LOCAL);
    void* const soxr = dlopen(soxr_name, RTLD_NOW | RTLD_LOCAL);
    void* const ebur128 = dlopen(ebur128_name, RTLD_NOW | RTLD_LOCAL);
    // && stops at the first missing function, leaving the later entries null; true only when all
    // sixteen resolve.
    return resolve(sndfile, t.sf_open, "sf_open") && resolve(sndfile, t.sf_close, "sf_close") &&
           resolve(sndfile, t.sf_readf_float, "sf_readf_float") && resolve(sndfile, t.sf_error, "sf_error") &&
           resolve(sndfile, t.sf_strerror, "sf_strerror") && resolve(sndfile, t.sf_command, "sf_command") &&
           resolve(soxr, t.soxr_io_spec, "soxr_io_spec") && resolve(soxr, t.soxr_quality_spec, "soxr_quality_spec") &&
           resolve(soxr, t.soxr_create, "soxr_create") && resolve(soxr, t.soxr_process, "soxr_process") &&
           resolve(soxr, t.soxr_delete, "soxr_delete") && resolve(ebur128, t.ebur128_init, "ebur128_init") &&
           resolve(ebur128, t.ebur128_add_frames_float, "ebur128_add_frames_float") &&
           resolve(ebur128, t.ebur128_loudness_global, "ebur128_loudness_global") &&
           resolve(ebur128, t.ebur128_true_peak, "ebur128_true_peak") &&
           resolve(ebur128, t.ebur128_destroy, "ebur128_destroy");
}

const AudioApi* audio_api() {
    // Opened once and kept for the rest of the run: a measurement may still be
    // running on a worker thread when the window closes.
    static const AudioApi* const api = []() -> const AudioApi* {
        // A static table keeps the returned pointer valid for the whole run; a nullptr result is
        // also kept, so a failed load is not retried.
        static AudioApi table{};
        return load_audio_api(table, "libsndfile.so.1", "libsoxr.so.0", "libebur128.so.1") ? &table : nullptr;
    }();
    return api;
}

#endif

}  // namespace orbelle::audio

#endif
