#pragma once
// A cable session against a fresh emulator: its card folder, the PC's
// temporary folder, the link and a recording user.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "cable_test_support.h"
#include "core/cable/cable_session.h"
#include "core/cable/posix_serial_link.h"
#include "temp_dir.h"

namespace orbelle::test {

class CableFixture : public ::testing::Test {
protected:
    // Starts the emulator (--dir is added) and points the session at it.
    void start(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), {"--dir", card.path().string(), "--verbose"});
        emulator = std::make_unique<EmulatorProcess>(arguments);
        ASSERT_FALSE(emulator->device().empty()) << emulator->log();
        session.port = emulator->device();
        session.temp_folder = work.path().string();
        // The fixed pauses shrink (still longer than a 128-byte reply takes at
        // 115200 baud); time limits stay as the module needs them.
        session.pause_scale = 0.3;
        // The command line keeps its settings and its record of the module's
        // sounds in a folder of this test's own: tests running side by side
        // would otherwise share the one beside the program.
        ::setenv("ORBELLE_SETTINGS_DIR", work.path().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("ORBELLE_SETTINGS_DIR"); }
    bool open() { return session.rs232_port_open(); }
    std::string card_file(const std::string& name) const { return TempDir::read(card.file(name)); }

    TempDir card;
    TempDir work;
    std::unique_ptr<EmulatorProcess> emulator;
    cable::PosixSerialLink link;
    RecordingUi ui;
    cable::CableSession session{link, ui, text_lookup(cable_test_texts())};
};

inline std::string pattern_bytes(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return s;
}

}  // namespace orbelle::test
