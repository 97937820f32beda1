#pragma once
// A scripted drive: text, one event a line, "#" starts a comment; each line is a
// time in seconds and a command:
//   on N / off N          switch driving sound N (1 or 2) on or off
//   slider N VALUE        move speed slider N to VALUE (0..255, or "neutral")
//   press K / release K   additional-sound button K (1..30)
//   keydown KEY / keyup KEY   a key of the window (F1..F10, 0..9); a repeated
//                         keydown is what a held key sends
//   end                   the drive ends here (required)
// Times run forward; events take effect at the 10 ms tick at or after their time.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/simulation/sound_simulation.h"

namespace orbelle {

inline constexpr double drive_script_max_seconds = 600.0;

enum class ScriptAction { drive_on, drive_off, slider, press, release, key_down, key_up };

struct ScriptEvent {
    int line = 0;
    std::int64_t tick = 0;      // the tick before which the event happens
    ScriptAction action = ScriptAction::press;
    int target = 0;             // driving sound, slider or button
    int value = 0;              // slider value; -1 = the slider's neutral position
    SimulationKey key = SimulationKey::f1;
};

struct DriveScript {
    std::vector<ScriptEvent> events;
    std::int64_t end_sample = 0;  // samples at 44100 per second up to the end
};

enum class ScriptErrorCause {
    unreadable,
    bad_time,
    time_backwards,
    time_too_late,
    unknown_command,
    wrong_arguments,
    bad_drive,
    bad_slider_value,
    bad_button,
    bad_key,
    after_end,
    no_end,
};

struct ScriptError {
    std::string file;
    int line = 0;  // 0 when the cause concerns the whole file
    ScriptErrorCause cause = ScriptErrorCause::unreadable;
    std::string detail;  // the system's reason for unreadable
};

// Text ids of the causes.
int script_error_text(ScriptErrorCause cause);
// "FILE, line N: cause" in the language of the text table.
std::string script_error_message(const ScriptError& error, const TextLookup& text);

std::variant<DriveScript, ScriptError> parse_drive_script(std::string_view text, const std::string& file_name);
std::variant<DriveScript, ScriptError> read_drive_script(const std::string& path);

// The drive the window renders: engine start, up through the stages, back,
// reverse, standstill and shut-down.
std::string_view standard_drive_script();

}  // namespace orbelle
