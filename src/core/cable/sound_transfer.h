#pragma once
// The sounds over the cable: the module's old sound table is fetched, the
// sounds that changed are converted and sent one by one at the chosen rate,
// then the new table. The write-out itself (which slots, conversion, table)
// is the card's; the cable is one more target for it.
#include <optional>
#include <string>

#include "core/cable/cable_session.h"
#include "core/model/project.h"
#include "core/sounds/sound_table.h"

namespace orbelle::cable {

// Sends each raw file and the table through the session as the write-out makes them.
class CableSoundTarget : public SoundTarget {
public:
    CableSoundTarget(CableSession& session, const Project& project, std::optional<std::string> old_table);

    std::optional<std::string> existing_table() override { return old_table_; }
    std::string raw_file_shown(int slot) override { return raw_file_name(slot); }
    // The module's files cannot be listed or deleted over the cable; its table is trusted.
    bool raw_file_exists(int) override { return false; }
    bool raw_file_intact(int, std::uint64_t) override { return true; }
    TargetOutcome delete_raw_file(int) override { return std::nullopt; }
    TargetOutcome write_raw_file(int slot, const std::string& wav_path, int volume_percent,
                                 const std::function<void(std::uint32_t, std::uint32_t)>& progress,
                                 ConversionResult* result) override;
    TargetOutcome write_table(const std::string& text) override;

    // A send failed: its message is out already.
    bool send_failed() const { return send_failed_; }

private:
    TargetOutcome send(const std::string& path);

    CableSession& session_;
    const Project& project_;
    std::optional<std::string> old_table_;
    bool send_failed_ = false;
};

// "m:ss" of an estimate in minutes.
std::string minutes_text(double minutes);

// The estimate of a sound transfer in minutes: bytes / 25000 / 60 x 268800 / baud.
double transfer_minutes(std::uint64_t bytes, int baud);

// Sends the project's sounds (after the check measured them); true when done,
// also when nothing had to go. project_folder: where bare sound names are.
// report (when given) receives what the write-out did, a cancel included.
bool send_sounds(CableSession& session, const Project& project, const std::string& project_folder = {},
                 SoundWriteResult* report = nullptr);

}  // namespace orbelle::cable
