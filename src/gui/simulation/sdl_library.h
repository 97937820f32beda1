#pragma once
// libSDL2, opened the first time a joystick is asked for rather than at start:
// it pulls in the X11, Wayland and sound libraries, none of which the first
// window needs. SDL's headers give the types; the functions come through here.
#include <SDL.h>

namespace orbelle::gui {

// The SDL functions the joystick input calls.
struct SdlJoystickApi {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_NumJoysticks) NumJoysticks;
    decltype(&SDL_JoystickNameForIndex) JoystickNameForIndex;
    decltype(&SDL_JoystickGetDeviceInstanceID) JoystickGetDeviceInstanceID;
    decltype(&SDL_JoystickFromInstanceID) JoystickFromInstanceID;
    decltype(&SDL_JoystickOpen) JoystickOpen;
    decltype(&SDL_JoystickClose) JoystickClose;
    decltype(&SDL_JoystickUpdate) JoystickUpdate;
    decltype(&SDL_PollEvent) PollEvent;
};

// Opens libSDL2 on the first call; nullptr where it is missing or lacks one of the functions.
const SdlJoystickApi* sdl_joystick_api();

// Any other function of the opened library by name, nullptr where there is none.
void* sdl_function(const char* name);

}  // namespace orbelle::gui
