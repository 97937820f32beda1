/*
 * Loads the SDL2 shared library at run time and resolves the joystick functions the program calls.
 * library() opens it once, and sdl_function looks up any symbol in it. sdl_joystick_api fills a
 * static table on its first call; if the library or any function is missing, it returns null for
 * the rest of the run.
 */
#include "gui/simulation/sdl_library.h"

#include <dlfcn.h>

namespace orbelle::gui {

namespace {

// Opened once and kept for the rest of the run: SDL keeps threads and state of its own.
void* library() {
    // RTLD_NOW resolves everything at load time and RTLD_LOCAL keeps SDL's symbols out of the
    // global namespace. If the open fails, the handle stays null.
    static void* const handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <class F>
bool resolve(F& function, const char* name) {
    // dlsym's void* is cast to the function-pointer type of the table member.
    function = reinterpret_cast<F>(sdl_function(name));
    return function != nullptr;
}

}  // namespace

void* sdl_function(const char* name) {
    void* handle = library();
    return handle ? dlsym(handle, name) : nullptr;
}

const SdlJoystickApi* sdl_joystick_api() {
    static const SdlJoystickApi* const api = []() -> const SdlJoystickApi* {
        static SdlJoystickApi table{};
        // The && chain stops at the first symbol that is not found, so the table is all or
        // nothing.
        const bool complete =
            library() && resolve(table.SetHint, "SDL_SetHint") && resolve(table.InitSubSystem, "SDL_InitSubSystem") &&
            resolve(table.QuitSubSystem, "SDL_QuitSubSystem") && resolve(table.NumJoysticks, "SDL_NumJoysticks") &&
            resolve(table.JoystickNameForIndex, "SDL_JoystickNameForIndex") &&
            resolve(table.JoystickGetDeviceInstanceID, "SDL_JoystickGetDeviceInstanceID") &&
            resolve(table.JoystickFromInstanceID, "SDL_JoystickFromInstanceID") &&
            resolve(table.JoystickOpen, "SDL_JoystickOpen") && resolve(table.JoystickClose, "SDL_JoystickClose") &&
            resolve(table.JoystickUpdate, "SDL_JoystickUpdate") && resolve(table.PollEvent, "SDL_PollEvent");
        return complete ? &table : nullptr;
    }();
    return api;
}

}  // namespace orbelle::gui
