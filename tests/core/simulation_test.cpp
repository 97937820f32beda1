// The sound simulation driven tick by tick with synthetic sounds, rendered offline.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "core/model/list_controls.h"
#include "core/project/startup_project.h"
#include "core/simulation/offline_render.h"
#include "core/simulation/sound_simulation.h"
#include "core/text/numbers.h"

namespace orbelle {
namespace {

// A project with synthetic sounds: every slot given a sound gets a constant
// buffer of the given length.
struct Rig {
    // The project under test. Each test changes its fields and sound slots before calling start().
    Project project = startup_new_project();
    // Buffers handed out by the loader in start(). sounds.at throws for any slot that sound() was
    // not called on.
    std::map<int, SampleBuffer> sounds;
    // Filled by start() and kept, so tests can read the computed settings afterwards.
    SimulationSetup setup;

    // Defaults for every test: neutral 128 with a dead band of 5, and thresholds of 2. Field 204
    // is set high enough that the brake sound only plays where a test lowers it.
    Rig() {
        stages(128, 5);
        project.set_field(12, "2");    // decelerate threshold
        project.set_field(13, "2");    // accelerate threshold
        project.set_field(204, "200"); // brake threshold: no brake sound unless asked
        // Written with a comma, like a value saved under a comma locale.
        project.set_field(96, "1,50");
        project.set_field(97, "0");
        project.set_field(98, "200");
    }
    // Fields 44 and 10 hold neutral and dead band: 128 + 5 gives the step 133 that the dead-band
    // test expects. The stage-count lists are zero-based, hence the minus one.
    void stages(int neutral, int dead_band, int forward = 1, int reverse = 1) {
        project.set_field(44, std::to_string(neutral));
        project.set_field(10, std::to_string(dead_band));
        project.set_field(11, "0");
        project.set_list(ListControl::fg_vw, forward - 1);
        project.set_list(ListControl::fg_rw, reverse - 1);
    }
    // The path never exists on disk because start() serves the buffer from the map. The path only
    // shows up as the label, e.g. "sound3.wav". Each buffer holds the constant value 1000, and
    // 44100 samples last 1 s.
    void sound(int slot, std::size_t length = 44100, int mode = 0) {
        project.sound(slot).file = "/no/such/folder/sound" + std::to_string(slot) + ".wav";
        project.sound(slot).mode = mode;
        sounds[slot] = SampleBuffer(length, 1000);
    }
    // Builds the settings from the project and loads every used slot through the map. It then
    // renders one tick, so each test starts from a simulation that has already ticked once.
    std::unique_ptr<SoundSimulation> start() {
        setup = simulation_setup(project);
        const SoundLoadResult loaded = load_simulation_sounds(setup.settings, [this](int slot, std::string*) {
            return std::make_shared<const SampleBuffer>(sounds.at(slot));
        });
        EXPECT_FALSE(loaded.failure);
        auto sim = std::make_unique<SoundSimulation>(setup.settings, loaded.sounds);
        run(*sim, 1);
        return sim;
    }
    // Renders into a block that is thrown away. A tick is 441 samples (0.5 s is tick 50 in the
    // script test), so 4410 samples last 10 ticks.
    static void run(SoundSimulation& sim, int ticks) {
        std::array<std::int16_t, samples_per_tick> block{};
        for (int i = 0; i < ticks; ++i) sim.tick_and_render(block);
    }
};

// The rate a stage step should give: 44100 × 112 / divisor, rounded half to even. A divisor of 112
// gives the sound's own 44100 Hz.
int expected_frequency(int divisor) { return static_cast<int>(round_half_even(44100.0 * 112 / divisor)); }

// Inside the dead band the speed stays at neutral 128. The shown speed is the distance from
// neutral, so here it is 0.
TEST(SimulationDrive1, IdlesAtNeutralWithinTheDeadBand) {
    Rig rig;
    rig.sound(3);
    auto sim = rig.start();
    sim->toggle_drive(1);
    Rig::run(*sim, 5);
    EXPECT_EQ(sim->view().drive1_speed, 128);
    EXPECT_EQ(sim->view().drive1_shown_speed, 0);
    EXPECT_EQ(sim->view().drive1_slot, 3);
    EXPECT_TRUE(sim->is_playing(3));
    EXPECT_EQ(sim->view().drive1_label, "sound3.wav");
}

// With a dead band of 0, each tick raises the speed by exactly one, from 129 to 200. Every step
// stays in stage 1 (slot 21) and takes its pitch from that step's divisor.
TEST(SimulationDrive1, SliderRaisesTheSpeedOneStepPerTickThroughTheStageTable) {
    Rig rig;
    rig.stages(128, 0);
    rig.project.set_field(24, "100");
    rig.project.set_field(25, "200");
    rig.sound(3);
    rig.sound(21);
    auto sim = rig.start();
    sim->toggle_drive(1);
    sim->move_slider(1, 200);
    const SimulationSettings& s = rig.setup.settings;
    for (int speed = 129; speed <= 200; ++speed) {
        Rig::run(*sim, 1);
        ASSERT_EQ(sim->view().drive1_speed, speed);
        const int slot = s.stage_slots[speed];
        ASSERT_EQ(slot, 21);
        EXPECT_EQ(sim->view().drive1_slot, slot);
        EXPECT_TRUE(sim->is_playing(slot));
        EXPECT_EQ(sim->mixer().frequency(slot), expected_frequency(s.stage_divisors[speed])) << "step " << speed;
    }
    EXPECT_GT(sim->mixer().frequency(21), 44100 * 3 / 2);  // the pitch rose along the stage
    Rig::run(*sim, 10);
    EXPECT_EQ(sim->view().drive1_speed, 200);
    // The shown speed is speed minus neutral: 200 − 128 = 72.
    EXPECT_EQ(sim->view().drive1_shown_speed, 72);
}

TEST(SimulationDrive1, StartSoundHoldsTheSpeedAtNeutral) {
    Rig rig;
    rig.sound(1, 4410);
    rig.sound(2, 8820);
    rig.sound(3);
    auto sim = rig.start();
    sim->toggle_drive(1);
    // The start sound in slot 2 plays first, straight after switching on.
    EXPECT_EQ(sim->view().drive1_slot, 2);  // slot 2 before slot 1
    sim->move_slider(1, 220);
    Rig::run(*sim, 10);
    EXPECT_EQ(sim->view().drive1_speed, 128);
    // While the start sound plays, the slider is held back at neutral, even though it was moved to
    // 220.
    EXPECT_EQ(sim->view().slider1, 128);
    Rig::run(*sim, 15);
    EXPECT_EQ(sim->view().drive1_slot, 3);
    sim->toggle_drive(1);
    // Switching the drive off stops the idle sound at once, without a tick.
    EXPECT_FALSE(sim->is_playing(3));
}

// Two forward stages, with stage 2 starting at step 150 (field 16). Slot 37 is the shift up into
// stage 2 and gets no sound here.
struct ShiftRig : Rig {
    ShiftRig() {
        stages(128, 5, 2);
        project.set_field(16, "150");
        sound(3);
        sound(21);
        sound(24);
    }
};

// Slot 37 is empty, so the speed jumps from 149 to 151 in a single tick and lands in stage 2 (slot
// 24).
TEST(SimulationDrive1, ShiftStepWithoutSoundIsSkipped) {
    ShiftRig rig;
    auto sim = rig.start();
    sim->toggle_drive(1);
    sim->move_slider(1, 200);
    ASSERT_EQ(rig.setup.settings.stage_slots[150], 37);
    int ticks = 0;
    while (sim->view().drive1_speed < 149 && ticks++ < 100) Rig::run(*sim, 1);
    ASSERT_EQ(sim->view().drive1_speed, 149);
    Rig::run(*sim, 1);
    EXPECT_EQ(sim->view().drive1_speed, 151);
    EXPECT_EQ(sim->view().drive1_slot, 24);
    // Each skipped step pushes the slider on by one: here the shift out of idle
    // (step 133, slot 35) and this one.
    EXPECT_EQ(sim->view().slider1, 202);
}

// The 4410-sample shift sound lasts 10 ticks. After 8 ticks the speed still waits at 150, and
// after 12 ticks the sound has ended and the speed moves on.
TEST(SimulationDrive1, ShiftSoundPlaysToItsEndWhileTheSpeedWaits) {
    ShiftRig rig;
    rig.sound(37, 4410);  // 100 ms
    rig.sound(38, 4410);
    auto sim = rig.start();
    sim->toggle_drive(1);
    sim->move_slider(1, 200);
    while (sim->view().drive1_speed < 150) Rig::run(*sim, 1);
    EXPECT_EQ(sim->view().drive1_slot, 37);
    Rig::run(*sim, 8);
    EXPECT_EQ(sim->view().drive1_speed, 150);
    EXPECT_TRUE(sim->is_playing(37));
    Rig::run(*sim, 4);
    EXPECT_FALSE(sim->is_playing(37));
    EXPECT_GT(sim->view().drive1_speed, 150);
    EXPECT_EQ(sim->view().drive1_slot, 24);
    // Slowing down through the same step plays the shift out of the stage.
    sim->move_slider(1, 140);
    while (sim->view().drive1_speed > 150) Rig::run(*sim, 1);
    EXPECT_EQ(sim->view().drive1_slot, 38);
    EXPECT_TRUE(sim->is_playing(38));
}

// Slot 35, the shift out of idle, plays at step 133. Moving back to 130, inside the dead band,
// stops it and starts slot 36 without waiting for a tick.
TEST(SimulationDrive1, BackIntoTheDeadBandDuringTheFirstShiftPlaysTheShiftDown) {
    Rig rig;
    rig.sound(3);
    rig.sound(21);
    rig.sound(35, 44100);  // long enough to be interrupted
    rig.sound(36, 4410);
    auto sim = rig.start();
    sim->toggle_drive(1);
    sim->move_slider(1, 180);
    while (sim->view().drive1_slot != 35) Rig::run(*sim, 1);
    EXPECT_EQ(sim->view().drive1_speed, 133);  // N + dead band
    sim->move_slider(1, 130);
    EXPECT_FALSE(sim->is_playing(35));
    EXPECT_EQ(sim->view().drive1_slot, 36);
    Rig::run(*sim, 30);
    EXPECT_EQ(sim->view().drive1_slot, 3);
    EXPECT_TRUE(sim->is_playing(3));
}

// The slider at 60 drives in reverse past step 100 into reverse stage 2 (slot 54). Slot 67 must
// show up on some tick while the slider travels there.
TEST(SimulationDrive1, ReverseShiftPlaysOnceAndTheSpeedGoesOn) {
    Rig rig;
    rig.stages(128, 5, 1, 2);
    rig.project.set_field(20, "100");  // reverse stage 2 from step 100 down
    rig.sound(3);
    rig.sound(21);
    rig.sound(24);
    rig.sound(54);
    rig.sound(37, 2205);  // a step is only a shift when its forward shift sound exists
    rig.sound(67, 2205);  // reverse shift into stage 2
    auto sim = rig.start();
    sim->toggle_drive(1);
    sim->move_slider(1, 60);
    bool shifted = false;
    for (int i = 0; i < 80; ++i) {
        Rig::run(*sim, 1);
        shifted = shifted || sim->view().drive1_slot == 67;
    }
    EXPECT_TRUE(shifted);
    EXPECT_FALSE(sim->is_playing(37));
    EXPECT_EQ(sim->view().drive1_slot, 54);
    // The skipped step out of idle and the shift each moved the slider one step on.
    EXPECT_EQ(sim->view().drive1_speed, 58);
}

// Slot 5 lasts only 5 ticks, so it must loop to be still playing 60 ticks after going into
// reverse.
TEST(SimulationDrive1, ReverseLoopsTheWarningSoundUntilForwardAgain) {
    Rig rig;
    rig.sound(3);
    rig.sound(21);
    rig.sound(51);
    rig.sound(5, 2205);  // 50 ms: it must loop to last
    auto sim = rig.start();
    sim->toggle_drive(1);
    sim->move_slider(1, 60);
    Rig::run(*sim, 30);
    EXPECT_LT(sim->view().drive1_shown_speed, -5);
    EXPECT_EQ(sim->view().drive1_slot, 51);  // reverse counterpart of the stage sound
    Rig::run(*sim, 30);
    EXPECT_TRUE(sim->is_playing(5));
    sim->move_slider(1, 128);
    Rig::run(*sim, 80);
    // The skipped shift step 123 pushed the slider one step further forward.
    EXPECT_EQ(sim->view().drive1_speed, 129);
    EXPECT_FALSE(sim->is_playing(5));
    EXPECT_EQ(sim->view().drive1_slot, 3);
}

TEST(SimulationDrive1, StrongDecelerationPlaysTheBrakeSound) {
    Rig rig;
    // Field 204 is lowered from the rig's 200 so that the drop from full speed exceeds it.
    rig.project.set_field(204, "10");
    rig.stages(128, 0);
    rig.sound(3);
    rig.sound(21);
    rig.sound(6);
    auto sim = rig.start();
    sim->toggle_drive(1);
    sim->move_slider(1, 255);
    // 130 ticks cover the 127 single steps from 128 to 255.
    Rig::run(*sim, 130);
    EXPECT_FALSE(sim->is_playing(6));
    sim->move_slider(1, 128);
    Rig::run(*sim, 40);
    EXPECT_TRUE(sim->is_playing(6));
    EXPECT_EQ(sim->view().accel_state, 2);
}

// Drive 2 uses slot 11 standing, slot 12 (10 ticks) pulling away and slot 13 driving. Two ticks
// after moving off, the pull-away has replaced slot 11. Twelve ticks later, the driving sound has
// taken over.
TEST(SimulationDrive2, PullAwayThenDrivingSoundThenStop) {
    Rig rig;
    rig.sound(11);
    rig.sound(12, 4410);
    rig.sound(13);
    rig.sound(14, 4410);
    auto sim = rig.start();
    sim->toggle_drive(2);
    Rig::run(*sim, 3);
    EXPECT_EQ(sim->view().drive2_slot, 11);
    sim->move_slider(2, 160);
    Rig::run(*sim, 2);
    EXPECT_EQ(sim->view().drive2_slot, 12);
    EXPECT_FALSE(sim->is_playing(11));
    Rig::run(*sim, 12);
    EXPECT_EQ(sim->view().drive2_slot, 13);
    EXPECT_TRUE(sim->is_playing(13));
    sim->move_slider(2, 128);
    Rig::run(*sim, 60);
    EXPECT_EQ(sim->view().drive2_slot, 11);
    EXPECT_FALSE(sim->is_playing(13));
}

// Switching back on 5 ticks after switching off goes straight to slot 11. The stop sound (slot 14)
// must not play on any of the following ticks.
TEST(SimulationDrive2, SwitchedOnAgainStandsWithoutAStopSound) {
    Rig rig;
    rig.sound(11);
    rig.sound(13);
    rig.sound(14, 4410);
    auto sim = rig.start();
    sim->toggle_drive(2);
    sim->move_slider(2, 200);
    Rig::run(*sim, 20);
    ASSERT_EQ(sim->view().drive2_slot, 13);
    sim->toggle_drive(2);
    Rig::run(*sim, 5);
    sim->toggle_drive(2);
    for (int i = 0; i < 10; ++i) {
        Rig::run(*sim, 1);
        EXPECT_FALSE(sim->is_playing(14));
    }
    EXPECT_EQ(sim->view().drive2_slot, 11);
}

// Fields 98 and 97 as text, the slider position, and the rate that slot 13 must reach.
struct PitchCase {
    const char* max_speed;
    const char* dead_band;
    int slider;
    int frequency;
};
class SimulationDrive2Pitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(SimulationDrive2Pitch, Slot13FollowsTheSpeed) {
    const PitchCase c = GetParam();
    Rig rig;
    rig.project.set_field(98, c.max_speed);
    rig.project.set_field(97, c.dead_band);
    rig.sound(11);
    rig.sound(13);
    auto sim = rig.start();
    sim->toggle_drive(2);
    sim->move_slider(2, c.slider);
    // 140 ticks give the speed time to reach the slider before the rate is checked.
    Rig::run(*sim, 140);
    EXPECT_EQ(sim->view().drive2_speed, c.slider);
    EXPECT_EQ(sim->mixer().frequency(13), c.frequency);
}

// The fourth case gives 202 − 128 − 10 = 64, the same r and rate as the second.
INSTANTIATE_TEST_SUITE_P(Formula, SimulationDrive2Pitch,
                         ::testing::Values(PitchCase{"200", "0", 129, 44100},      // r = 1: own rate
                                           PitchCase{"200", "0", 192, 65976},      // r = 64
                                           PitchCase{"150", "0", 0, 66150},        // r = 128, reverse
                                           PitchCase{"200", "10", 202, 65976},     // dead band subtracted
                                           PitchCase{"80", "0", 255, 35349}));     // r = 127, slower

// Drive 2 starts with slot 10, then stands in slot 11. Switching it off plays its slot 15, while
// drive 1 keeps its stage sound and speed.
TEST(SimulationDrives, BothDrivingSoundsRunAtOnce) {
    Rig rig;
    rig.sound(3);
    rig.sound(21);
    rig.sound(11);
    rig.sound(12, 4410);
    rig.sound(13);
    rig.sound(10, 4410);
    rig.sound(15, 4410);
    auto sim = rig.start();
    sim->toggle_drive(1);
    Rig::run(*sim, 2);
    sim->toggle_drive(2);
    Rig::run(*sim, 2);
    EXPECT_EQ(sim->view().drive1_slot, 3);
    EXPECT_EQ(sim->view().drive2_slot, 10);
    EXPECT_TRUE(sim->is_playing(3));
    Rig::run(*sim, 12);
    EXPECT_EQ(sim->view().drive2_slot, 11);
    sim->move_slider(1, 200);
    sim->move_slider(2, 200);
    Rig::run(*sim, 30);
    EXPECT_EQ(sim->view().drive1_slot, 21);
    EXPECT_EQ(sim->view().drive2_slot, 13);
    EXPECT_TRUE(sim->is_playing(21));
    EXPECT_TRUE(sim->is_playing(13));
    sim->toggle_drive(2);
    Rig::run(*sim, 2);
    EXPECT_EQ(sim->view().drive2_slot, 15);
    EXPECT_EQ(sim->view().drive1_slot, 21);
    EXPECT_TRUE(sim->is_playing(21));
    EXPECT_GT(sim->view().drive1_speed, 150);
}

// With this list set to 1, moving slider 1 sets slider 2 at once, without a tick in between.
TEST(SimulationDrives, Slider2FollowsSlider1OnTheSameChannel) {
    Rig rig;
    rig.project.set_list(ListControl::fahrsound_2, 1);
    rig.sound(11);
    auto sim = rig.start();
    sim->toggle_drive(2);
    Rig::run(*sim, 2);
    sim->move_slider(1, 180);
    EXPECT_EQ(sim->view().slider2, 180);
}

// ---------------------------------------------------------------- buttons ----

struct HeldRig : Rig {
    // Button 1 uses slot 100 as its start part (10 ticks), slot 101 as its loop (5 ticks) and slot
    // 102 as its end part (10 ticks).
    HeldRig() {
        sound(100, 4410);   // 100 ms
        sound(101, 2205);
        sound(102, 4410);
    }
};

// Release stops the loop and starts the end part in the same call. Twelve ticks later the 10-tick
// end part is over and nothing of the button plays.
TEST(SimulationButtons, HeldButtonPlaysStartThenLoopThenEnd) {
    HeldRig rig;
    auto sim = rig.start();
    sim->press_button(1);
    Rig::run(*sim, 5);
    EXPECT_TRUE(sim->is_playing(100));
    EXPECT_FALSE(sim->is_playing(101));
    Rig::run(*sim, 20);
    EXPECT_FALSE(sim->is_playing(100));
    EXPECT_TRUE(sim->is_playing(101));  // looping well past its 50 ms
    sim->release_button(1);
    EXPECT_FALSE(sim->is_playing(101));
    EXPECT_TRUE(sim->is_playing(102));
    Rig::run(*sim, 12);
    EXPECT_FALSE(sim->is_playing(102));
    EXPECT_FALSE(sim->is_playing(101));
}

// F1 is button 1. Releasing it 3 ticks in, during the start part, goes straight to the end part,
// and the loop must never start on any later tick.
TEST(SimulationButtons, ReleaseDuringTheStartPartSkipsTheLoop) {
    HeldRig rig;
    auto sim = rig.start();
    sim->key_down(SimulationKey::f1);
    Rig::run(*sim, 3);
    sim->key_up(SimulationKey::f1);
    EXPECT_TRUE(sim->is_playing(102));
    for (int i = 0; i < 30; ++i) {
        Rig::run(*sim, 1);
        EXPECT_FALSE(sim->is_playing(101)) << "tick " << i;
    }
}

// A second key_down while the key is still held neither restarts the start part nor stops the
// loop.
TEST(SimulationButtons, KeyRepeatOfF1DoesNotStartAgain) {
    HeldRig rig;
    auto sim = rig.start();
    sim->key_down(SimulationKey::f1);
    Rig::run(*sim, 15);
    ASSERT_TRUE(sim->is_playing(101));
    sim->key_down(SimulationKey::f1);  // the repeat of the held key
    Rig::run(*sim, 1);
    EXPECT_FALSE(sim->is_playing(100));
    EXPECT_TRUE(sim->is_playing(101));
}

// A key_down every tick, as auto-repeat sends them, keeps a single voice whose position only
// grows, so the sound is never restarted.
TEST(SimulationButtons, AutoRepeatDoesNotRestartTheSound) {
    Rig rig;
    rig.sound(106, 44100, 0);  // button 3
    auto sim = rig.start();
    sim->key_down(SimulationKey::f3);
    std::size_t last = 0;
    for (int i = 0; i < 20; ++i) {
        Rig::run(*sim, 1);
        sim->key_down(SimulationKey::f3);
        const auto voices = sim->mixer().playing_voices();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_GT(voices[0].position, last);
        last = voices[0].position;
    }
}

// loops: still playing 150 ms after pressing a 100 ms sound. plays_after_release: still playing
// one tick after release.
struct ModeCase {
    int mode;
    bool loops;
    bool plays_after_release;
};
class SimulationPlayModes : public ::testing::TestWithParam<ModeCase> {};

// The second press, one tick before release, tests release in the middle of a pass. Twelve further
// ticks let any last 100 ms pass run out.
TEST_P(SimulationPlayModes, ButtonFollowsThePlayModeOfItsSlot) {
    const ModeCase c = GetParam();
    Rig rig;
    rig.sound(133, 4410, c.mode);  // button 30
    auto sim = rig.start();
    sim->press_button(30);
    Rig::run(*sim, 15);
    EXPECT_EQ(sim->is_playing(133), c.loops) << "150 ms after pressing, 100 ms sound";
    sim->press_button(30);
    Rig::run(*sim, 1);
    sim->release_button(30);
    Rig::run(*sim, 1);
    EXPECT_EQ(sim->is_playing(133), c.plays_after_release);
    Rig::run(*sim, 12);
    EXPECT_FALSE(sim->is_playing(133)) << "the last pass has ended";
}

INSTANTIATE_TEST_SUITE_P(Modes, SimulationPlayModes,
                         ::testing::Values(ModeCase{0, false, false}, ModeCase{1, false, false},
                                           ModeCase{2, true, true}, ModeCase{3, true, false}));

// F1–F10 are buttons 1–10, digit keys 1–9 are 11–19, and 0 is button 20.
TEST(SimulationButtons, KeysMapToButtons) {
    EXPECT_EQ(button_of_key(SimulationKey::f1), 1);
    EXPECT_EQ(button_of_key(SimulationKey::f10), 10);
    EXPECT_EQ(button_of_key(SimulationKey::d1), 11);
    EXPECT_EQ(button_of_key(SimulationKey::d9), 19);
    EXPECT_EQ(button_of_key(SimulationKey::d0), 20);
}

// start() is called only to fill setup. The copied settings mark slot 110 as too large, and the
// simulation gets no sounds at all. Pressing button 7 must then only queue message 259 with the
// slot's path.
TEST(SimulationButtons, TooLargeSoundIsReportedNotPlayed) {
    Rig rig;
    rig.sound(110);
    rig.start();
    SimulationSettings settings = rig.setup.settings;
    settings.slots[110].too_large = true;
    SimulationSounds sounds;
    SoundSimulation sim(settings, sounds);
    sim.press_button(7);
    EXPECT_FALSE(sim.is_playing(110));
    EXPECT_EQ(sim.take_messages(), (std::vector<SimulationMessage>{{259, settings.slots[110].path}}));
}

// ---------------------------------------------------------------- setup ----

TEST(SimulationSetup, Drive2NeutralFromThePulse) {
    // The pulse lengths 1.0, 1.5 and 2.0 map to slider values 1, 128 and 255.
    EXPECT_EQ(drive2_neutral_for_pulse(1.5), 128);
    EXPECT_EQ(drive2_neutral_for_pulse(1.0), 1);
    EXPECT_EQ(drive2_neutral_for_pulse(2.0), 255);  // 256 would lie beyond the slider
}

// The loader reports a failure through the error pointer and returns nullptr for slot 21. The
// result keeps that slot, the project's path for it and the loader's text.
TEST(SimulationSetup, LoadFailureNamesTheSlotAndFile) {
    Rig rig;
    rig.sound(3);
    rig.sound(21);
    const SimulationSetup setup = simulation_setup(rig.project);
    const SoundLoadResult result = load_simulation_sounds(setup.settings, [](int slot, std::string* error) {
        if (slot == 21) *error = "not a WAV file";
        return slot == 21 ? nullptr : std::make_shared<const SampleBuffer>(10, 0);
    });
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->slot, 21);
    EXPECT_EQ(result.failure->path, rig.project.sound(21).file);
    EXPECT_EQ(result.failure->error, "not a WAV file");
}

// ---------------------------------------------------------------- mixer ----

TEST(SimulationMixer, RateAndVolumeShapeTheOutput) {
    // The ramp holds 100 × i at sample i. At 88200 Hz on a 44100 Hz buffer, each output skips one
    // sample: out[10] is sample 20 = 2000, and out[49] is sample 98 = 9800. So 50 outputs use up
    // all 100 samples.
    Mixer mixer(2);
    auto ramp = std::make_shared<SampleBuffer>();
    for (int i = 0; i < 100; ++i) ramp->push_back(static_cast<std::int16_t>(i * 100));
    mixer.set_buffer(1, ramp, 44100);
    mixer.set_frequency(1, 88200);  // twice as fast: every other sample
    mixer.play(1, false);
    std::vector<std::int16_t> out(60);
    mixer.render(out);
    EXPECT_EQ(out[10], 2000);
    EXPECT_EQ(out[49], 9800);
    EXPECT_EQ(out[50], 0);  // ended after 50 samples
    EXPECT_FALSE(mixer.is_playing(1));
    mixer.set_frequency(1, 22050);  // half speed: interpolated between samples
    mixer.set_volume(1, -602);      // about half the amplitude
    mixer.play(1, true);
    mixer.render(out);
    EXPECT_EQ(out[0], 0);
    // At half speed, out[3] lies halfway between samples 1 and 2, giving 150. The volume halves
    // that to about 75.
    EXPECT_NEAR(out[3], 150 / 2, 1);
}

// The 7-sample buffer wraps many times in 100 outputs. Two voices of 30000 sum to 60000, which
// must clip to 32767 rather than wrap negative.
TEST(SimulationMixer, LoopingWrapsAndClipsInsteadOfOverflowing) {
    Mixer mixer(3);
    auto loud = std::make_shared<SampleBuffer>(7, 30000);
    mixer.set_buffer(1, loud, 44100);
    mixer.set_buffer(2, loud, 44100);
    mixer.play(1, true);
    mixer.play(2, true);
    std::vector<std::int16_t> out(100);
    mixer.render(out);
    for (std::int16_t s : out) EXPECT_EQ(s, 32767);
    EXPECT_TRUE(mixer.is_playing(1));
    mixer.stop(1);
    mixer.stop(2);
    mixer.render(out);
    for (std::int16_t s : out) EXPECT_EQ(s, 0);
}

// ---------------------------------------------------------------- scripts and WAV ----

TEST(SimulationRender, WavHasTheScriptLengthAndIsSilentWhereNothingPlays) {
    // 1.234 × 44100 = 54419.4, so the drive is cut to 54419 samples. Drive 1 is switched on only
    // at 0.5 s, which leaves 22050 silent samples first.
    Rig rig;
    rig.sound(3);
    auto sim = rig.start();
    const auto parsed = parse_drive_script("# idle only\n0.5 on 1\n1.234 end\n", "drive.txt");
    ASSERT_TRUE(std::holds_alternative<DriveScript>(parsed));
    const RenderedDrive drive = render_drive(*sim, std::get<DriveScript>(parsed));
    ASSERT_EQ(drive.samples.size(), 54419u);  // 1.234 s at 44100
    for (std::size_t i = 0; i < 22050; ++i) ASSERT_EQ(drive.samples[i], 0) << i;
    const int level = static_cast<int>(std::lround(1000 * std::pow(10.0, -0.5)));  // -10 dB
    EXPECT_EQ(drive.samples[22050], level);
    EXPECT_EQ(drive.samples.back(), level);
    const std::string wav = wav_file_bytes(drive.samples);
    EXPECT_EQ(wav.size(), 44u + 2 * 54419u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // Bytes 8 to 15 of the header hold "WAVE" followed by the "fmt " chunk id.
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
}

struct ScriptErrorCase {
    const char* text;
    int line;
    ScriptErrorCause cause;
};
class SimulationScriptErrors : public ::testing::TestWithParam<ScriptErrorCase> {};

TEST_P(SimulationScriptErrors, NameTheLineAndTheCause) {
    const ScriptErrorCase c = GetParam();
    const auto parsed = parse_drive_script(c.text, "drive.txt");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
    const ScriptError& e = std::get<ScriptError>(parsed);
    EXPECT_EQ(e.file, "drive.txt");
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.cause, c.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulationScriptErrors,
    ::testing::Values(ScriptErrorCase{"0 on 1\n1.x end\n", 2, ScriptErrorCause::bad_time},
                      ScriptErrorCase{"# c\n2 on 1\n1 end\n", 3, ScriptErrorCause::time_backwards},
                      ScriptErrorCase{"0 on 3\n1 end\n", 1, ScriptErrorCause::bad_drive},
                      ScriptErrorCase{"0 slider 1 256\n1 end\n", 1, ScriptErrorCause::bad_slider_value},
                      ScriptErrorCase{"0 press 31\n1 end\n", 1, ScriptErrorCause::bad_button},
                      ScriptErrorCase{"0 honk\n1 end\n", 1, ScriptErrorCause::unknown_command},
                      ScriptErrorCase{"0 slider 1\n1 end\n", 1, ScriptErrorCause::wrong_arguments},
                      ScriptErrorCase{"0 keydown F11\n1 end\n", 1, ScriptErrorCause::bad_key},
                      ScriptErrorCase{"1 end\n2 on 1\n", 2, ScriptErrorCause::after_end},
                      ScriptErrorCase{"0 on 1\n", 0, ScriptErrorCause::no_end},
                      ScriptErrorCase{"601 end\n", 1, ScriptErrorCause::time_too_late}));

// 0.5 s lands on tick 50 and 0.501 s on the next tick, 51. "neutral" is stored as the value −1.
// The end line adds no event but sets end_sample to 3 × 44100 = 132300, and a comment may follow
// it.
TEST(SimulationScript, EventsLandOnTheTickAtOrAfterTheirTime) {
    const auto parsed = parse_drive_script("0.5 on 1\n0.501 slider 1 neutral\n0.75 keydown f3\n3 end # done\n", "s");
    ASSERT_TRUE(std::holds_alternative<DriveScript>(parsed));
    const DriveScript& s = std::get<DriveScript>(parsed);
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].tick, 50);
    EXPECT_EQ(s.events[1].tick, 51);
    EXPECT_EQ(s.events[1].value, -1);
    EXPECT_EQ(s.events[2].key, SimulationKey::f3);
    EXPECT_EQ(s.end_sample, 132300);
}

TEST(SimulationScript, ErrorMessageNamesFileLineAndCause) {
    const std::string a = ", line ", b = ": ", cause = "Unknown command";
    // Texts 1500, 1501 and 1506 build the message. Any other id gets an empty string, which is
    // static because the lookup returns a reference.
    const TextLookup text = [&](int id) -> const std::string& {
        static const std::string none;
        return id == 1500 ? a : id == 1501 ? b : id == 1506 ? cause : none;
    };
    EXPECT_EQ(script_error_message({"drive.txt", 4, ScriptErrorCause::unknown_command, {}}, text),
              "drive.txt, line 4: Unknown command");
}

}  // namespace
}  // namespace orbelle
