// A project file of about 2100 keys: composed in memory and serialised once,
// then parsed and read back key by key, as the project writer and reader do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ini/ini_file.h"

namespace {

// One section and key; the order of the list is the order in which compose sets them and the
// reader reads them back.
struct Entry {
    std::string section;
    std::string key;
};

// Pads with leading zeros up to width, e.g. numbered("SOUND", 7, 3) gives "SOUND007"; longer
// numbers stay whole, so numbered("S", 100, 2) gives "S100".
std::string numbered(const char* prefix, int n, int width) {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return std::string(prefix).append(digits);
}

// The shape of a project file: 163 sound sections, one large [CV] section that
// receives further keys after the sequence sections exist, sequences, names.
std::vector<Entry> project_keys() {
    // 1 + 815 sound keys + 500 + 288 + 288 + 40 + 36 + 80 + 1 + 22 gives 2071 keys in all.
    std::vector<Entry> keys;
    keys.push_back({"SOUNDMODUL", "VERSION"});
    for (int slot = 1; slot <= 163; ++slot)
        for (const char* key : {"BESCHREIBUNG", "FILENAME", "AUSGANG", "MODE", "VOLUME"})
            keys.push_back({numbered("SOUND", slot, 3), key});
    for (int cv = 0; cv < 500; ++cv) keys.push_back({"CV", numbered("CV", cv, 3)});
    for (int seq = 1; seq <= 8; ++seq)
        for (int step = 1; step <= 36; ++step) keys.push_back({numbered("A_SEQ ", seq, 2), numbered("S", step, 2) + "_A"});
    for (int seq = 1; seq <= 8; ++seq)
        for (int step = 1; step <= 36; ++step) keys.push_back({numbered("F_SEQ ", seq, 2), numbered("S", step, 2)});
    for (const char* section : {"S_SEQ_POS_1", "S_SEQ_POS_2", "S_SEQ_SPEED_1", "S_SEQ_SPEED_2"})
        for (int step = 1; step <= 10; ++step) keys.push_back({section, numbered("S", step, 2)});
    // CV keys 500 to 535 go into the [CV] section that was created earlier, after later sections
    // already exist, so the writer must add keys to a section that is not the last one.
    for (int cv = 500; cv < 536; ++cv) keys.push_back({"CV", numbered("CV", cv, 3)});
    for (int row = 0; row < 80; ++row) keys.push_back({"LICHTSCHALTER", numbered("Z", row, 2)});
    keys.push_back({"Projekt-Notizen", "Notiz"});
    for (int out = 0; out < 22; ++out) keys.push_back({"Ausgangs-Bemerkung", numbered("Ausgang ", out, 2)});
    return keys;
}

orbelle::IniFile compose(const std::vector<Entry>& keys) {
    orbelle::IniFile ini;
    // Each value is its index times 7 as decimal text, e.g. the fourth key (index 3) gets "21", so
    // the values differ in length as well as in content.
    for (std::size_t i = 0; i < keys.size(); ++i) ini.set(keys[i].section, keys[i].key, std::to_string(i * 7));
    return ini;
}

void BM_compose_and_serialise(benchmark::State& state) {
    const std::vector<Entry> keys = project_keys();
    for (auto _ : state) {
        const orbelle::IniFile ini = compose(keys);
        benchmark::DoNotOptimize(ini.to_bytes());
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_compose_and_serialise)->Unit(benchmark::kMillisecond);

void BM_parse_and_read(benchmark::State& state) {
    const std::vector<Entry> keys = project_keys();
    // Serialised once outside the loop, so only parsing and the lookups are timed.
    const std::string bytes = compose(keys).to_bytes();
    for (auto _ : state) {
        const orbelle::IniFile ini = orbelle::IniFile::from_bytes(bytes);
        std::size_t total = 0;
        // Summing the value lengths uses every get, so no lookup can be dropped; the keys are read
        // in the order they were composed.
        for (const Entry& e : keys) total += ini.get(e.section, e.key).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["keys"] = static_cast<double>(keys.size());
    // Throughput is the serialised size times the number of iterations, so the report shows bytes
    // parsed per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_parse_and_read)->Unit(benchmark::kMillisecond);

}  // namespace
