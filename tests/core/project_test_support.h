/*
 * Gives the project file tests shared fixtures, all set up for the German language and the comma
 * as decimal mark. ScriptedUi stands in for the user: it hands out scripted answers in order and
 * records every question, message, state code and status line. save and load go through the file
 * writer and reader with that UI. read_text and read_ok parse text held in memory with no file or
 * UI at all. rich_project builds a project through the same option rules a user would meet, so
 * reading it back should change nothing.
 */
#pragma once
// Helpers of the project file tests: the real German texts, scripted answers,
// and a project that uses every kind of value the file holds.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/lang/text_table.h"
#include "core/model/rules.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"

namespace orbelle::test {

// The table is loaded once, on the first call, from Deutsch.lang in the folder named by
// ORBELLE_LANG_DIR, and every test then shares it; a function-local static is initialised only
// once, even across threads.
inline const TextTable& german_texts() {
    static const TextTable table = [] {
        TextTable t;
        t.apply_file(std::string(ORBELLE_LANG_DIR) + "/Deutsch.lang");
        return t;
    }();
    return table;
}

// Both settings use the German table for their texts and the comma as decimal mark, so a field
// read as 7.5 comes back as 7,5.
inline ProjectWriteSettings write_settings() { return {text_lookup(german_texts()), ','}; }
inline ProjectReadSettings read_settings() { return {text_lookup(german_texts()), ','}; }

// Answers questions from a script and records everything it is told.
class ScriptedUi : public Interaction {
public:
    // Each question takes the front answer, so answers are scripted in the order the questions
    // come.
    std::deque<Answer> answers;
    std::vector<Question> asked;
    std::vector<Message> shown;
    std::vector<int> states;
    std::vector<std::string> statuses;

    Answer ask(const Question& q) override {
        asked.push_back(q);
        // A question nobody scripted fails the test but still returns cancel, so the code under
        // test can finish and show what it did next.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << q.message;
            return Answer::cancel;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void show(const Message& m) override { shown.push_back(m); }
    void state(int code) override { states.push_back(code); }
    void status(const std::string& text) override { statuses.push_back(text); }
};

inline ProjectWriteResult save(Project& p, const std::string& path, ScriptedUi& ui, ProjectFileState& state,
                               bool backup = false) {
    // The backup flag is passed straight to the writer and is off unless a test asks for it.
    return project_write(p, state, path, backup, ui, write_settings());
}

// Answers "No" to whatever the writer asks.
inline ProjectWriteResult save(Project& p, const std::string& path) {
    ScriptedUi ui;
    // Four no answers cover the writer's questions; a fifth question would be reported as
    // unexpected.
    ui.answers = std::deque<Answer>(4, Answer::no);
    ProjectFileState state;
    return save(p, path, ui, state);
}

// On a refused file the test fails and the current project is returned, so the caller can go on
// without a null project.
inline Project load(const std::string& path, const Project& current = startup_new_project()) {
    ScriptedUi ui;
    ProjectFileState state;
    ProjectReadResult r = project_read(path, current, state, ui, read_settings());
    if (!r.ok()) {
        ADD_FAILURE() << "refused: " << path;
        return current;
    }
    return std::move(*r.project);
}

inline ProjectReadResult read_text(const std::string& text, const Project& current = startup_new_project(),
                                   const std::string& path = "/projects/p.zor") {
    // The default path /projects/p.zor is why sound names without a folder resolve under
    // /projects/ in the read tests.
    return read_project(IniFile::from_text(text), path, current, read_settings());
}

inline Project read_ok(const std::string& text, const Project& current = startup_new_project()) {
    ProjectReadResult r = read_text(text, current);
    if (!r.ok()) {
        ADD_FAILURE() << "refused";
        return current;
    }
    return std::move(*r.project);
}

inline std::string current_file(const std::string& body) {
    // The header names the current module and version 1.60b, so the version check passes and only
    // the body decides the outcome.
    return "[SOUNDMODUL]\nVERSION=ZOR-TK-4 Orbelle V1.60b\n" + body;
}

// A project that uses every kind of value: flags, options, lists, texts,
// codes with marks, sliders, sequences, light switch, sounds in and out of the
// project folder, notes and names. Built through the option rules, as a user
// would, so reading it back runs into nothing the rules would change.
inline Project rich_project(const std::string& project_folder, const std::string& other_folder) {
    Project p = startup_new_project();
    // Rules run with output sequence 0 as the one shown.
    const RuleContext c{.shown_output_sequence = 0};
    set_two_drive_motors(p, true);
    // Flags go through set_flag_with_rules, so any option that depends on a flag changes as it
    // would in the dialog.
    for (Flag f : {Flag::brake_light_at_standstill, Flag::auto_start, Flag::american_indicators, Flag::varnik1_on,
                   Flag::varnik2_on, Flag::servo_output_1, Flag::undervoltage_mutes_sound, Flag::servo1_extended_travel,
                   Flag::record_diagnose, Flag::daylight_by_light_switch, Flag::speed_change_on_hydraulics,
                   Flag::xenon_effect, Flag::sound2_skip_start_stop, Flag::expansion_enabled, Flag::servo3_auto_home,
                   Flag::no_simultaneous_random, Flag::emergency_brake_light, Flag::cornering_are_fog_lights,
                   Flag::inverted_3, Flag::inverted_10, Flag::monitored_9, Flag::monitored_10, Flag::anchor_auto,
                   Flag::controller_brakes, Flag::indicator_auto_off})
        set_flag_with_rules(p, f, true, c);
    p.set_option(OptionGroup::servo1_sound, 1);
    p.set_option(OptionGroup::ir_servo2_sound, 1);
    p.set_option(OptionGroup::servo2_seq, 1);
    p.set_option(OptionGroup::twb_motor, static_cast<int>(MotorUse::smoke_generator));
    p.set_option(OptionGroup::zufallsound, 1);
    p.set_option(OptionGroup::neutralstellung, 4);
    set_forward_gears(p, 4);
    set_reverse_gears(p, 2);
    set_channel_selector(p, ListControl::prop_volume, 2);
    set_channel_selector(p, ListControl::twb_motor_channel, 6);
    set_multiswitch_type(p, 0, 13);
    set_multiswitch_type(p, 1, 2);
    p.set_list(ListControl::lichtflackern, 2);
    p.set_list(ListControl::lautstaerkereduzierung, 5);
    p.set_list(ListControl::lichtschalter_up, 2);
    p.set_list(ListControl::lichtschalter_down, 3);
    for (int k = 1; k <= 10; ++k) p.set_list(sbus_list(k), k + 3);

    p.set_field(47, "-20");
    p.set_field(48, "7,5");
    p.set_field(96, "1,75");
    p.set_field(98, "150");
    p.set_field(200, "7");
    p.set_field(212, "07,2");
    p.set_field(213, "11,0");
    p.set_field(214, "25");
    p.set_field(218, "45");
    p.set_field(324, "-50");
    p.set_field(346, "75");
    p.set_field(401, "4");
    p.set_field(402, "10");
    p.set_field(485, "1500");
    p.set_field(690, "120");
    p.set_field(691, "3");
    p.set_field(697, "12");
    p.set_field(82, "150");
    p.set_field(140, "33");

    // Codes are 10 plus the slot modulo 100: slot 150 gets 60 and slot 203 gets 13.
    for (int slot : {0, 6, 7, 29, 30, 53, 60, 84, 150, 192, 203}) set_function_code(p, slot, 10 + slot % 100);
    for (int slot : {0, 6, 29, 30, 53}) set_memory_mark(p, slot, true);
    for (int n = 1; n <= output_count; ++n) {
        p.output(n).function = (n * 7) % 46;
        p.output(n).brightness = (n * 3) % 51;
        p.output(n).name = n % 3 == 0 ? "Rücklicht " + std::to_string(n) : "";
    }
    for (int k = 0; k < servo_slider_count; ++k)
        p.servo_sliders[static_cast<std::size_t>(k)] = (k == 10 || k == 11 || k >= 22) ? 1 + k % 20 : 1100 + 20 * k;
    // The value 800 is read back only because servo1_extended_travel is set above; the read tests
    // show 900 refused without that flag.
    p.servo_sliders[0] = 800;  // extended travel of servo 1
    for (int k = 0; k < ir_servo_slider_count; ++k) p.ir_servo_sliders[static_cast<std::size_t>(k)] = k >= 6 ? 17 : 1200 + k;
    p.servo_sequences[0].positions[3] = "1,800 ms";
    p.servo_sequences[1].times[9] = "2,5 s";
    p.light_switch_rows = {502, 470, 462, 454, 450, 449, 448, 0, 5120, 40000, 7680};
    for (int k = 1; k <= random_sound_count; ++k) p.set_random_condition(k, k % 4, true);

    // Every seventh slot, starting at 1, is filled. Odd slots get a file in the project folder and
    // even ones a file elsewhere, so both stored path forms occur.
    for (int slot = 1; slot <= sound_slot_count; slot += 7) {
        SoundSlot& s = p.sound(slot);
        s.file = (slot % 2 ? project_folder : other_folder) + "/sound" + std::to_string(slot) + ".wav";
        s.volume = 10 + slot;
        s.mode = slot % 4;
        // Mixing the slot number into the mask gives each filled slot its own outputs, e.g. slot 8
        // gets 0xF007.
        s.outputs = static_cast<std::uint16_t>(0xF00F ^ slot);
        s.name = "Geräusch " + std::to_string(slot);
    }
    p.notes = "Erste Zeile\r\nZweite Zeile: Grüße\r\nDritte";
    // Sequence bytes run from 1 to 200 and function bytes from 1 to 250, so none of them is 0.
    for (std::size_t i = 0; i < p.output_sequence_image.size(); ++i)
        p.output_sequence_image[i] = static_cast<std::uint8_t>(1 + (i * 37) % 200);
    for (std::size_t i = 0; i < p.function_sequence_image.size(); ++i)
        p.function_sequence_image[i] = static_cast<std::uint8_t>(1 + (i * 11) % 250);
    return p;
}

}  // namespace orbelle::test
