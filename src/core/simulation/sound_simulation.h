#pragma once
// The sound simulation: the two driving sounds and the thirty additional-sound
// buttons played the way the module plays them while a model drives. It is a
// deterministic state machine advanced by 10 ms ticks; where a sound has to play
// to its end before the next step, the machine waits in a state that the ticks
// check, so nothing ever blocks. Sounds go to a Mixer, one voice per slot.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/simulation/mixer.h"
#include "core/simulation/simulation_setup.h"

namespace orbelle {

inline constexpr int simulation_tick_ms = 10;
inline constexpr int samples_per_tick = simulation_sample_rate * simulation_tick_ms / 1000;  // 441
inline constexpr int simulation_button_count = 30;
// Every buffer plays 10 dB below full scale, leaving room for several voices.
inline constexpr int simulation_voice_volume = -1000;

// Keys of the window: F1..F10 press buttons 1..10, the digits 1..9 of the main
// keyboard row buttons 11..19 and 0 button 20.
enum class SimulationKey { f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, d0, d1, d2, d3, d4, d5, d6, d7, d8, d9 };
int button_of_key(SimulationKey key);

// A message for the user: the text id and the path of the file concerned.
struct SimulationMessage {
    int text_id = 0;
    std::string path;
    bool operator==(const SimulationMessage&) const = default;
};
inline constexpr int text_sound_too_large = 259;

// What the window shows.
struct SimulationView {
    bool drive1_on = false;
    bool drive2_on = false;
    int drive1_slot = 0;          // slot driving sound 1 plays, 0 = none
    int drive2_slot = 0;
    int drive1_speed = 0;         // simulated speed 0..255
    int drive2_speed = 0;
    int drive1_shown_speed = 0;   // speed minus neutral, as the speed label shows it
    int drive2_shown_speed = 0;
    int slider1 = 127;
    int slider2 = 127;
    int accel_state = 0;          // 0 steady, 1 accelerating, 2 decelerating
    std::string drive1_label;     // file name of the sound playing (lab_sound_fs)
    std::string drive2_label;     // lab_sound_fs_2
    std::string extra_label;      // lab_sound
};

class SoundSimulation {
public:
    SoundSimulation(SimulationSettings settings, const SimulationSounds& sounds);

    const SimulationSettings& settings() const { return settings_; }
    const SimulationView& view() const { return view_; }

    // ---- the user's actions ----
    void toggle_drive(int drive);               // the on/off button of driving sound 1 or 2
    void move_slider(int slider, int value);    // slider 1 or 2 moved to 0..255
    void press_button(int button);              // additional-sound button 1..30
    void release_button(int button);
    void key_down(SimulationKey key);           // repeated key-downs of a held key included
    void key_up(SimulationKey key);
    // Stops and rewinds every sound (closing the window).
    void stop_all();

    // Advances the machine by 10 ms.
    void tick();
    // Mixes the sounds playing into out (44100 samples a second, mono).
    void render(std::span<std::int16_t> out) { mixer_.render(out); }
    // One tick followed by its 441 samples.
    void tick_and_render(std::span<std::int16_t, samples_per_tick> out);

    // Messages raised since the last call (a sound too large to play).
    std::vector<SimulationMessage> take_messages();

    const Mixer& mixer() const { return mixer_; }
    bool is_playing(int slot) const { return mixer_.is_playing(slot); }

private:
    // A driving sound waiting for a sound it played once to end.
    struct DriveWait {
        int slot = 0;             // 0 = not waiting
        bool holds_tick = false;  // the driving sound's tick steps pause meanwhile
        int shift_dir = 0;        // a shift: slider 1 moves this way afterwards
    };
    // Buttons 1 and 2: start part, held loop, end part.
    struct HeldButton {
        bool held = false;        // from press until the end part has played
        bool down = false;        // pressed and not yet released
        bool starting = false;    // waiting for the start part
        bool ending = false;      // waiting for the end part
    };

    bool has_file(int slot) const { return settings_.has_file(slot); }
    const std::string& name(int slot) const { return settings_.slots[static_cast<std::size_t>(slot)].name; }
    int rate(int slot) const;

    void play_drive(int drive, int slot, bool looping, bool wait, bool holds_tick = false, int shift_dir = 0);
    bool play_extra(int slot, bool looping, bool wait = false);
    void stop_slot(int slot);
    void stop_drive(int drive);

    void drive1_tick();
    void drive2_tick();
    void finish_waits();
    void held_button_press(int button);
    void held_button_release(int button);
    void slider2_moved();

    SimulationSettings settings_;
    Mixer mixer_;
    SimulationView view_;
    std::array<DriveWait, 2> drive_waits_{};
    std::array<HeldButton, 2> held_buttons_{};
    std::array<bool, simulation_button_count + 1> buttons_down_{};
    std::vector<int> extra_waits_;  // slots played once with wait by buttons 3..30
    int last_speed_ = 0;
    int previous_accel_state_ = 0;
    int magnitude_ = 0;
    int previous_magnitude_ = 0;
    int tick_counter_ = 0;
    bool drive2_pulling_away_ = false;
    bool drive2_standing_ = true;
    std::vector<SimulationMessage> messages_;
    std::array<bool, simulation_slot_count + 1> reported_too_large_{};
};

}  // namespace orbelle
