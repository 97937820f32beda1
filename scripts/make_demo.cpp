// Writes the demo project: short engine-like sounds made here by synthesis
// (22050 Hz, 8 bit, mono, so the whole set stays small) and a project that uses
// them for the driving stages, shifting, start and stop, a horn, two output
// sequences and a few function assignments. Run by scripts/make_demo.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "core/lang/text_table.h"
#include "core/model/function_slots.h"
#include "core/model/rules.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"
#include "core/sequences/duration_codes.h"
#include "core/sequences/output_sequence.h"

namespace fs = std::filesystem;
using namespace orbelle;

namespace {

constexpr int rate = 22050;
constexpr double pi = 3.14159265358979323846;

// Samples -1..1 as an 8-bit mono RIFF WAV file.
void write_wav(const fs::path& path, const std::vector<double>& samples) {
    auto u32 = [](std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [](std::string& s, std::uint16_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); };
    const auto n = static_cast<std::uint32_t>(samples.size());
    std::string out = "RIFF";
    u32(out, 36 + n);
    out += "WAVEfmt ";
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, rate);
    u32(out, rate);  // bytes per second
    u16(out, 1);     // block align
    u16(out, 8);
    out += "data";
    u32(out, n);
    for (double v : samples) out += static_cast<char>(static_cast<std::uint8_t>(std::lround(127.5 + 127.0 * std::clamp(v, -1.0, 1.0))));
    std::ofstream(path, std::ios::binary) << out;
}

// An engine: firing pulses at `hz` (may change over time) with a few
// harmonics and a little noise. `level` shapes the loudness over time.
std::vector<double> engine(double seconds, double hz_from, double hz_to, double level_from, double level_to,
                           unsigned seed) {
    std::mt19937 noise(seed);
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    const int n = static_cast<int>(seconds * rate);
    std::vector<double> s(static_cast<std::size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double hz = hz_from + (hz_to - hz_from) * t;
        phase += hz / rate;
        const double p = phase - std::floor(phase);
        // A sharp pulse per firing, its ring, and the rumble under it.
        const double pulse = std::exp(-p * 9.0) * std::sin(2 * pi * p * 3.0);
        const double rumble = 0.35 * std::sin(2 * pi * phase * 0.5) + 0.2 * std::sin(2 * pi * phase * 2.0);
        const double level = level_from + (level_to - level_from) * t;
        s[static_cast<std::size_t>(i)] = level * (0.65 * pulse + rumble + 0.06 * jitter(noise));
    }
    return s;
}

std::vector<double> horn(double seconds) {
    const int n = static_cast<int>(seconds * rate);
    std::vector<double> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double envelope = std::min({1.0, t * 40.0, (seconds - t) * 20.0});
        const double a = std::sin(2 * pi * 330 * t) + 0.4 * std::sin(2 * pi * 660 * t);
        const double b = std::sin(2 * pi * 415 * t) + 0.4 * std::sin(2 * pi * 830 * t);
        s[static_cast<std::size_t>(i)] = 0.45 * envelope * std::tanh(1.8 * (a + b) / 2);
    }
    return s;
}

// Fades the ends so a one-shot sound does not click.
std::vector<double> faded(std::vector<double> s, double seconds = 0.02) {
    const auto n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
    return s;
}

class Quiet : public Interaction {
public:
    Answer ask(const Question&) override { return Answer::no; }
    void show(const Message& m) override { std::cerr << "make_demo: " << m.message << "\n"; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_demo OUT_FOLDER LANG_FOLDER\n";
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".wav") fs::remove(entry.path());

    Project project = startup_new_project(',');
    project.operating_mode = OperatingMode::digital;
    auto sound = [&](int slot, const std::string& name, const std::vector<double>& samples, int volume = 100) {
        write_wav(folder / name, samples);
        project.sound(slot).file = (folder / name).string();
        project.sound(slot).volume = volume;
    };

    const double idle_hz = 14.0;
    sound(1, "start_kalt.wav", faded(engine(1.2, 4.0, idle_hz, 0.4, 0.8, 1)));
    sound(2, "start_warm.wav", faded(engine(0.7, 7.0, idle_hz, 0.5, 0.8, 2)));
    sound(3, "stand.wav", engine(0.5, idle_hz, idle_hz, 0.7, 0.7, 3));
    sound(4, "abstellen.wav", faded(engine(0.8, idle_hz, 3.0, 0.8, 0.1, 4)));
    for (int stage = 1; stage <= 5; ++stage) {
        const double hz = idle_hz + 6.0 * stage;
        const std::string fg = "fg" + std::to_string(stage);
        sound(20 + 3 * (stage - 1), fg + "_verzoegern.wav", engine(0.3, hz - 2, hz - 2, 0.55, 0.55, 10 + stage));
        sound(21 + 3 * (stage - 1), fg + "_normal.wav", engine(0.3, hz, hz, 0.75, 0.75, 20 + stage));
        sound(22 + 3 * (stage - 1), fg + "_beschleunigen.wav", engine(0.3, hz + 3, hz + 3, 0.95, 0.95, 30 + stage));
    }
    sound(35, "anfahren.wav", faded(engine(0.4, idle_hz, idle_hz + 6, 0.7, 0.9, 40)));
    sound(36, "anhalten.wav", faded(engine(0.4, idle_hz + 6, idle_hz, 0.8, 0.6, 41)));
    for (int shift = 0; shift < 8; ++shift) {
        const int lower = shift / 2 + 1;
        const bool up = shift % 2 == 0;
        const double from = idle_hz + 6.0 * (up ? lower + 1.5 : lower);
        const double to = idle_hz + 6.0 * (up ? lower + 0.5 : lower + 1);
        sound(37 + shift, "schalten_" + std::to_string(lower) + (up ? "_hoch.wav" : "_runter.wav"),
              faded(engine(0.25, from, to, 0.8, 0.6, 50 + static_cast<unsigned>(shift))));
    }
    // All five forward stages with their shift sounds, and two reverse stages: the
    // simulation and the printout show the whole curve.
    set_forward_gears(project, 5);
    set_reverse_gears(project, 2);
    sound(106, "hupe.wav", faded(horn(0.6)), 80);
    project.sound(106).name = "Hupe";

    // Channel 2: horn, head lights, warning lights, beacon.
    project.functions[prop_first_slot(2) + 0].code = 3;    // A: additional sound 3 (horn)
    project.functions[prop_first_slot(2) + 1].code = 31;   // B: output 1
    project.functions[prop_first_slot(2) + 6].code = 43;   // briefly C: output sequence 1
    project.functions[prop_first_slot(2) + 11].code = 44;  // long D: output sequence 2
    project.functions[switch_input_first_slot].code = 32;  // input 1: output 2
    project.functions[multi_function_slot(1, 1)].code = 31;
    project.functions[multi_function_slot(1, 2)].code = 32;
    project.functions[multi_function_slot(1, 3)].code = 3;
    project.output(1).name = "Scheinwerfer";
    project.output(2).name = "Rundumleuchte";
    project.output(5).name = "Blinker links";
    project.output(6).name = "Blinker rechts";

    // Sequence 1: warning lights, both indicators together; sequence 2: the beacon flashes twice, then a pause.
    const int half_second = static_cast<int>(duration_code(DurationScale::output_sequence, 0.5));
    const int short_flash = static_cast<int>(duration_code(DurationScale::output_sequence, 0.1));
    OutputSequenceBlock warn = output_sequence(project, 1);
    set_step_count(warn, 2);
    set_loop_start(warn, 1);
    set_loop_end(warn, 2);
    for (int o : {5, 6}) {
        warn.set_takes_part(o, true);
        warn.set_level(o, 1, max_level_code);
        warn.set_level(o, 2, 0);
    }
    warn.set_duration_code(1, half_second);
    warn.set_duration_code(2, half_second);
    OutputSequenceBlock beacon = output_sequence(project, 2);
    set_step_count(beacon, 4);
    set_loop_start(beacon, 1);
    set_loop_end(beacon, 4);
    beacon.set_takes_part(2, true);
    for (int step = 1; step <= 4; ++step) {
        beacon.set_level(2, step, step % 2 == 1 && step < 4 ? max_level_code : 0);
        beacon.set_duration_code(step, step == 4 ? half_second : short_flash);
    }

    project.notes = "Demoprojekt / demo project\r\n"
                    "Prop #2: A Hupe / horn, B Scheinwerfer / head lights,\r\n"
                    "kurz C Warnblinker / warning lights, lang D Rundumleuchte / beacon.\r\n"
                    "Die Sounds sind synthetisch erzeugt (scripts/make_demo).";

    TextTable texts;
    texts.apply_file((fs::path(argv[2]) / "Deutsch.lang").string());
    ProjectFileState state;
    Quiet ui;
    const ProjectWriteResult result =
        project_write(project, state, (folder / "demo.zor").string(), false, ui, {text_lookup(texts), ','});
    if (!result.ok()) return 1;
    std::cout << "wrote " << (folder / "demo.zor").string() << "\n";
    return 0;
}
