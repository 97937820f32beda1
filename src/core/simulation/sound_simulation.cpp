/*
 * Drives a Mixer whose voice ids are the slot numbers, from user actions and a periodic tick.
 * Actions such as toggle_drive, move_slider and the buttons and keys change the view and start or
 * stop sounds at once. tick() first clears waits whose one-shot sound has ended (finish_waits),
 * then moves each driving sound's speed one step toward its slider unless a wait holds that drive.
 * Drive 1 picks its slot and pitch from the stage table; drive 2 picks between pull-away, driving,
 * stop and idle. Messages queue up until take_messages collects them.
 */
#include "core/simulation/sound_simulation.h"

#include <algorithm>
#include <cstdlib>

#include "core/text/numbers.h"

namespace orbelle {

namespace {

// Fixed slots of driving sound 1; slots 10 to 15 belong to driving sound 2.
constexpr int start_sound_1 = 1;
constexpr int start_sound_2 = 2;
constexpr int idle_slot = 3;
constexpr int shutdown_slot = 4;
constexpr int reverse_warning_slot = 5;
constexpr int brake_slot = 6;
constexpr int drive2_start = 10;
constexpr int drive2_idle = 11;
constexpr int drive2_pull_away = 12;
constexpr int drive2_driving = 13;
constexpr int drive2_stop = 14;
constexpr int drive2_shutdown = 15;
constexpr int shift_down_from_stage_1 = 36;
constexpr int ticks_per_evaluation = 20;  // acceleration and brake every 200 ms

int clamp_byte(int value) { return std::clamp(value, 0, 255); }

bool is_forward_shift(int slot) { return slot >= 35 && slot <= 44; }
bool is_reverse_shift(int slot) { return slot >= 65 && slot <= 74; }
// Forward stage sounds are 20..34 and reverse ones 50..64, 30 apart, which drive1_tick's slot + 30
// relies on.
bool is_stage_sound(int slot) { return (slot > 19 && slot < 35) || (slot > 49 && slot < 65); }

}  // namespace

int button_of_key(SimulationKey key) {
    const int k = static_cast<int>(key);
    // The mapping relies on F1..F10 coming first in the key order and the digits following from
    // d0: key 3 gives button 13 and key 0 gives button 20.
    if (k <= static_cast<int>(SimulationKey::f10)) return k + 1;         // F1..F10: 1..10
    const int digit = k - static_cast<int>(SimulationKey::d0);
    return digit == 0 ? 20 : 10 + digit;                                  // 1..9: 11..19, 0: 20
}

SoundSimulation::SoundSimulation(SimulationSettings settings, const SimulationSounds& sounds)
    : settings_(std::move(settings)), mixer_(simulation_slot_count + 1) {
    for (int k = 1; k <= simulation_slot_count; ++k) {
        const auto& buffer = sounds.buffers[static_cast<std::size_t>(k)];
        if (!buffer || !settings_.slots[k].has_file || settings_.slots[k].too_large) continue;
        mixer_.set_buffer(k, buffer, simulation_sample_rate);
        mixer_.set_volume(k, simulation_voice_volume);
    }
    // The sliders start at 127 and the first tick moves them to neutral; start there.
    view_.slider1 = settings_.neutral;
    view_.slider2 = settings_.drive2_neutral;
    view_.drive1_speed = settings_.neutral;
    view_.drive2_speed = settings_.drive2_neutral;
}

// Every slot is read at the module rate; pitch changes scale from this value.
int SoundSimulation::rate(int) const { return simulation_sample_rate; }

// ------------------------------------------------------------ primitives ----

void SoundSimulation::play_drive(int drive, int slot, bool looping, bool wait, bool holds_tick, int shift_dir) {
    // When has_file rejects the slot, nothing changes, not even the shown slot.
    if (!has_file(slot)) return;
    const int d = drive - 1;
    (d == 0 ? view_.drive1_slot : view_.drive2_slot) = slot;
    (d == 0 ? view_.drive1_label : view_.drive2_label) = name(slot);
    mixer_.play(slot, looping);
    // Looping sounds never end, so only a waited one-shot records a wait. finish_waits clears the
    // drive when it ends, and holds_tick pauses that drive's tick until then.
    if (!wait || looping) return;
    DriveWait& w = drive_waits_[static_cast<std::size_t>(d)];
    // A wait that replaces another keeps what the earlier one still owed: the
    // paused tick and the slider step after a shift.
    const bool earlier = w.slot != 0;
    w.holds_tick = holds_tick || (earlier && w.holds_tick);
    // For example, a shift wait with direction +1, replaced by a waited one-shot that passes 0,
    // keeps +1.
    w.shift_dir = shift_dir != 0 ? shift_dir : (earlier ? w.shift_dir : 0);
    w.slot = slot;
}

// Returns true only when the sound was started.
bool SoundSimulation::play_extra(int slot, bool looping, bool wait) {
    if (!has_file(slot)) return false;
    const SimulationSlot& s = settings_.slots[static_cast<std::size_t>(slot)];
    if (s.too_large) {
        // The brake and reverse sounds come from the ticks: report them once, not every step.
        const bool from_ticks = slot == reverse_warning_slot || slot == brake_slot;
        if (!from_ticks || !reported_too_large_[static_cast<std::size_t>(slot)])
            messages_.push_back({text_sound_too_large, s.path});
        reported_too_large_[static_cast<std::size_t>(slot)] = true;
        return false;
    }
    // Slots above 9 are shown as the extra label; the lower slots (start, idle, shutdown, brake,
    // reverse warning) are not.
    if (slot > 9) view_.extra_label = s.name;
    mixer_.play(slot, looping);
    // A slot is listed as a wait at most once.
    if (wait && !looping && std::find(extra_waits_.begin(), extra_waits_.end(), slot) == extra_waits_.end())
        extra_waits_.push_back(slot);
    return true;
}

void SoundSimulation::stop_slot(int slot) {
    if (!has_file(slot)) return;
    if (slot > 9) view_.extra_label.clear();
    mixer_.stop(slot);
    // Rewinding matters because Mixer::play resumes from the current position.
    mixer_.set_position(slot, 0);
}

// Only stops the drive's current slot and marks the drive silent; its wait is left alone.
void SoundSimulation::stop_drive(int drive) {
    int& slot = drive == 1 ? view_.drive1_slot : view_.drive2_slot;
    if (slot == 0 || !has_file(slot)) return;
    mixer_.stop(slot);
    mixer_.set_position(slot, 0);
    slot = 0;
}

void SoundSimulation::stop_all() {
    for (int k = 1; k <= simulation_slot_count; ++k) stop_slot(k);
    extra_waits_.clear();
    drive_waits_ = {};
    held_buttons_ = {};
    buttons_down_ = {};
}

// The swap hands the queue over and leaves it empty.
std::vector<SimulationMessage> SoundSimulation::take_messages() {
    std::vector<SimulationMessage> out;
    out.swap(messages_);
    return out;
}

// ------------------------------------------------------------ user actions ----

void SoundSimulation::toggle_drive(int drive) {
    if (drive == 1) {
        if (view_.drive1_on) {
            view_.drive1_on = false;
            stop_slot(reverse_warning_slot);
            stop_drive(1);
            play_drive(1, shutdown_slot, false, true);
        } else {
            view_.drive1_on = true;
            // last_speed_ 0 differs from a neutral speed above 0, so the first tick after the
            // start sound ends picks a stage slot; drive1_tick returns early while the start sound
            // plays and leaves last_speed_ at 0.
            last_speed_ = 0;
            previous_magnitude_ = 0;
            stop_drive(1);
            // Start sound 2 is preferred when it has a file.
            play_drive(1, has_file(start_sound_2) ? start_sound_2 : start_sound_1, false, true);
        }
    } else if (drive == 2) {
        view_.drive2_on = !view_.drive2_on;
        if (view_.drive2_on) {
            // A fresh start stands still: no stop sound left over from the last run.
            drive2_standing_ = true;
            drive2_pulling_away_ = false;
        }
        stop_drive(2);
        play_drive(2, view_.drive2_on ? drive2_start : drive2_shutdown, false, true);
    }
}

void SoundSimulation::move_slider(int slider, int value) {
    value = clamp_byte(value);
    if (slider == 1) {
        view_.slider1 = value;
        const int n = settings_.neutral;
        const int d = settings_.dead_band;
        // Moving back into the neutral window (127 and 5 give 122..132) while the first shift
        // sound plays, 35 forward or 65 reverse, cuts it off with the shift down out of stage 1.
        if (value >= n - d && value <= n + d && (view_.drive1_slot == 35 || view_.drive1_slot == 65)) {
            stop_drive(1);
            play_drive(1, shift_down_from_stage_1, false, true);
        }
        // Slider 2 mirrors slider 1 only while driving sound 2 is on and set to follow.
        if (view_.drive2_on && settings_.drive2_follows_drive1) {
            view_.slider2 = value;
            slider2_moved();
        }
    } else if (slider == 2) {
        view_.slider2 = value;
        slider2_moved();
    }
}

void SoundSimulation::slider2_moved() {
    // Back inside the dead band while the pull-away sound plays, that sound is cut off by the stop
    // sound.
    if (std::abs(view_.slider2 - settings_.drive2_neutral) <= settings_.drive2_dead_band &&
        view_.drive2_slot == drive2_pull_away) {
        stop_drive(2);
        play_drive(2, drive2_stop, false, true);
    }
}

void SoundSimulation::held_button_press(int button) {
    HeldButton& b = held_buttons_[static_cast<std::size_t>(button - 1)];
    // Buttons 1 and 2 each use three slots: a start sound (100 or 103), a loop (+1) and an end
    // sound (+2). Once the start sound ends, finish_waits starts the loop if the button is still
    // down; without a start sound the loop starts at once.
    const int first = button == 1 ? 100 : 103;
    b.held = true;
    b.down = true;
    if (has_file(first) && play_extra(first, false)) {
        b.starting = true;
        return;
    }
    if (has_file(first + 1)) play_extra(first + 1, true);
}

void SoundSimulation::held_button_release(int button) {
    HeldButton& b = held_buttons_[static_cast<std::size_t>(button - 1)];
    if (!b.down) return;
    b.down = false;
    const int first = button == 1 ? 100 : 103;
    // held stays true until a start or end sound still playing has finished, so repeated key-downs
    // are ignored meanwhile.
    if (has_file(first + 1)) stop_slot(first + 1);
    if (has_file(first + 2) && play_extra(first + 2, false)) {
        b.ending = true;
        return;
    }
    // With no end sound, held clears at once unless the start sound still plays; finish_waits
    // clears it then.
    if (!b.starting) b.held = false;
}

void SoundSimulation::press_button(int button) {
    if (button < 1 || button > simulation_button_count) return;
    if (button <= 2) {
        held_button_press(button);
        return;
    }
    // A button already down ignores further presses until it is released.
    if (buttons_down_[static_cast<std::size_t>(button)]) return;
    buttons_down_[static_cast<std::size_t>(button)] = true;
    // Button 3 plays slot 106, up to button 30 on slot 133.
    const int slot = button + 103;
    if (!has_file(slot)) return;
    const int mode = settings_.slots[static_cast<std::size_t>(slot)].mode;
    // Modes 2 and 3 loop; modes 0 and 1 play once.
    play_extra(slot, mode >= 2);
}

void SoundSimulation::release_button(int button) {
    if (button < 1 || button > simulation_button_count) return;
    if (button <= 2) {
        held_button_release(button);
        return;
    }
    buttons_down_[static_cast<std::size_t>(button)] = false;
    const int slot = button + 103;
    if (!has_file(slot)) return;
    const int mode = settings_.slots[static_cast<std::size_t>(slot)].mode;
    // Modes 1 and 3 stop on release. Mode 2 plays once more, which lets the running pass finish
    // because the mixer never restarts a voice that plays. Mode 0 plays on to its end.
    if (mode == 1 || mode == 3) stop_slot(slot);
    else if (mode == 2) play_extra(slot, false, true);
}

void SoundSimulation::key_down(SimulationKey key) {
    const int button = button_of_key(key);
    // A held key repeats its key-down; buttons 1 and 2 must not start again meanwhile.
    if (button <= 2 && held_buttons_[static_cast<std::size_t>(button - 1)].held) return;
    press_button(button);
}

void SoundSimulation::key_up(SimulationKey key) { release_button(button_of_key(key)); }

// ------------------------------------------------------------ ticks ----

void SoundSimulation::finish_waits() {
    for (int d = 0; d < 2; ++d) {
        DriveWait& w = drive_waits_[static_cast<std::size_t>(d)];
        // A drive wait is over once its slot stops playing.
        if (w.slot == 0 || mixer_.is_playing(w.slot)) continue;
        (d == 0 ? view_.drive1_slot : view_.drive2_slot) = 0;
        (d == 0 ? view_.drive1_label : view_.drive2_label).clear();
        // After a shift the slider moves one more step in the shift's direction, so the speed
        // keeps travelling past the shift point.
        if (w.shift_dir != 0) view_.slider1 = clamp_byte(view_.slider1 + w.shift_dir);
        w = {};
    }
    for (int i = 0; i < 2; ++i) {
        HeldButton& b = held_buttons_[static_cast<std::size_t>(i)];
        const int first = i == 0 ? 100 : 103;
        // Start sound finished: start the loop if the button is still down, or, when it was
        // released without an end sound, clear held.
        if (b.starting && !mixer_.is_playing(first)) {
            b.starting = false;
            view_.extra_label.clear();
            if (b.down && has_file(first + 1)) play_extra(first + 1, true);
            else if (!b.down && !b.ending) b.held = false;
        }
        if (b.ending && !mixer_.is_playing(first + 2)) {
            b.ending = false;
            view_.extra_label.clear();
            if (!b.starting) b.held = false;
        }
    }
    // Finished extra sounds only clear the label; the mixer has already stopped them.
    for (auto it = extra_waits_.begin(); it != extra_waits_.end();) {
        if (mixer_.is_playing(*it)) {
            ++it;
            continue;
        }
        view_.extra_label.clear();
        it = extra_waits_.erase(it);
    }
}

void SoundSimulation::tick() {
    // Waits are cleared first, so a drive whose sound ended during the last block runs its tick
    // right away.
    finish_waits();
    if (!drive_waits_[0].holds_tick) drive1_tick();
    if (!drive_waits_[1].holds_tick) drive2_tick();
}

void SoundSimulation::tick_and_render(std::span<std::int16_t, samples_per_tick> out) {
    tick();
    render(out);
}

void SoundSimulation::drive1_tick() {
    const int n = settings_.neutral;
    SimulationView& v = view_;
    // While the drive is off or the start sound plays, speed and slider are pinned to neutral and
    // slider moves are discarded.
    if (!v.drive1_on || v.drive1_slot == start_sound_1 || v.drive1_slot == start_sound_2) {
        v.drive1_shown_speed = 0;
        v.slider1 = n;
        v.drive1_speed = n;
        return;
    }
    // Speed moves one step a tick toward the slider: 127 to 140 takes 13 ticks. dir is +1 only
    // when rising.
    int dir = -1;
    if (v.slider1 < v.drive1_speed) {
        --v.drive1_speed;
    } else if (v.slider1 > v.drive1_speed) {
        ++v.drive1_speed;
        dir = 1;
    }
    v.drive1_shown_speed = v.drive1_speed - n;
    // At or above neutral the drive is not in reverse, so the warning stops.
    if (v.drive1_speed >= n) stop_slot(reverse_warning_slot);

    // The slot is chosen again only when the speed or the acceleration state changed.
    if (v.accel_state != previous_accel_state_ || v.drive1_speed != last_speed_) {
        previous_accel_state_ = v.accel_state;
        // A shift step without a sound is passed over in the direction of travel.
        const int t = settings_.stage_slots[static_cast<std::size_t>(v.drive1_speed)];
        if (!has_file(t) && t > 34) {
            v.drive1_speed = clamp_byte(v.drive1_speed + dir);
            v.slider1 = clamp_byte(v.slider1 + dir);
            v.drive1_shown_speed = v.drive1_speed - n;
        }
        const bool reverse = v.drive1_shown_speed < 0;
        int slot = settings_.stage_slots[static_cast<std::size_t>(v.drive1_speed)];
        const int divisor = settings_.stage_divisors[static_cast<std::size_t>(v.drive1_speed)];
        // In reverse, the slot 30 higher is used when it has a file: stage 25 becomes 55.
        if (slot > 19 && slot < 50 && reverse && has_file(slot + 30)) slot += 30;
        if (is_stage_sound(slot)) {
            // Accelerating takes the next slot and decelerating the previous one, each only if it
            // has a file.
            if (v.accel_state == 1 && has_file(slot + 1)) ++slot;
            else if (v.accel_state == 2 && has_file(slot - 1)) --slot;
        }
        // A divisor of 0 (an entry the table could not fill) leaves the pitch alone.
        if (divisor != 0 && has_file(slot))
            mixer_.set_frequency(slot, static_cast<int>(round_half_even(rate(slot) * 112.0 / divisor)));
        if (slot != v.drive1_slot) {
            // The reverse warning loops while the drive is in reverse on any slot but idle.
            if (!reverse || slot == idle_slot) stop_slot(reverse_warning_slot);
            else play_extra(reverse_warning_slot, true);
            stop_drive(1);
            if (is_forward_shift(slot) || is_reverse_shift(slot)) {
                // Slowing down plays the shift out of the stage (slot + 1); in reverse
                // the speed value rises while slowing down.
                const bool slowing = reverse ? dir > 0 : dir < 0;
                // For example, falling forward speed (dir -1) onto shift 35 plays 36.
                if (slowing) ++slot;
                // A shift plays once and holds the tick, carrying dir so finish_waits steps the
                // slider; without a file the slider steps at once.
                if (has_file(slot)) play_drive(1, slot, false, true, true, dir);
                else v.slider1 = clamp_byte(v.slider1 + dir);
            } else {
                play_drive(1, slot, true, false);
            }
        }
    }

    if (++tick_counter_ >= ticks_per_evaluation) {
        tick_counter_ = 0;
        // Every 20 ticks the distance from neutral is compared with that of the last evaluation.
        // For example, 30 falling to 25 gives diff -5, and with a brake threshold of 3 the brake
        // sound plays.
        magnitude_ = std::abs(v.drive1_speed - n);
        const int diff = magnitude_ - previous_magnitude_;
        if (diff < -settings_.brake_threshold) play_extra(brake_slot, false);
        v.accel_state = 0;
        if (diff > settings_.accelerate_threshold) v.accel_state = 1;
        // Checked last, so decelerating wins when both thresholds are crossed.
        if (diff < -settings_.decelerate_threshold) v.accel_state = 2;
        previous_magnitude_ = magnitude_;
    }
    last_speed_ = v.drive1_speed;
}

void SoundSimulation::drive2_tick() {
    SimulationView& v = view_;
    const int n2 = settings_.drive2_neutral;
    // As with drive 1: pinned to neutral while off or while its start sound plays.
    if (!v.drive2_on || v.drive2_slot == drive2_start) {
        v.drive2_shown_speed = 0;
        v.slider2 = n2;
        v.drive2_speed = n2;
        return;
    }
    if (v.slider2 < v.drive2_speed) --v.drive2_speed;
    else if (v.slider2 > v.drive2_speed) ++v.drive2_speed;
    v.drive2_shown_speed = v.drive2_speed - n2;
    // Speed beyond the dead band: a shown speed of 20 with a band of 4.5 gives 15.5, rounded to
    // even 16; never below 0.
    const std::int64_t r =
        std::max<std::int64_t>(0, round_half_even(std::abs(v.drive2_shown_speed) - settings_.drive2_dead_band));
    int loop_slot = drive2_idle;
    if (r > 0) {
        // Leaving standstill plays the pull-away sound once and holds the tick; the driving loop
        // follows on a tick after it ends. Without that file the loop starts at once.
        if (!drive2_pulling_away_) {
            drive2_pulling_away_ = true;
            stop_drive(2);
            if (has_file(drive2_pull_away)) {
                // The driving sound follows once the pull-away sound has played.
                drive2_standing_ = false;
                play_drive(2, drive2_pull_away, false, true, true);
                return;
            }
        }
        drive2_standing_ = false;
        // Pitch factor 1 at r = 1, rising linearly: maximum speed 150 and r = 64 give about 1.248,
        // so 44100 becomes about 55038.
        const double factor = 1.0 + (settings_.drive2_max_speed - 100.0) / 100.0 * static_cast<double>(r - 1) / 127.0;
        if (has_file(drive2_driving))
            mixer_.set_frequency(drive2_driving, static_cast<int>(round_half_even(rate(drive2_driving) * factor)));
        loop_slot = drive2_driving;
    } else {
        // Coming to a standstill plays the stop sound once, holding the tick, before idle loops.
        if (!drive2_standing_) {
            drive2_standing_ = true;
            stop_drive(2);
            if (has_file(drive2_stop)) {
                drive2_pulling_away_ = false;
                play_drive(2, drive2_stop, false, true, true);
                return;
            }
        }
        drive2_pulling_away_ = false;
    }
    // Called on each running tick; the mixer never restarts a voice that plays, so the loop
    // carries on unbroken.
    play_drive(2, loop_slot, true, false);
}

}  // namespace orbelle
