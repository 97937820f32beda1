#pragma once
// The sounds over the cable: the module's old sound table is fetched, the
// sounds that changed are converted and sent one by one at the chosen rate,
// then the new table. The write-out itself (which slots, conversion, table)
// is the card's; the cable is one more target for it.
#include <optional>
#include <string>
#include <vector>

#include "core/cable/cable_session.h"
#include "core/model/project.h"
#include "core/sounds/sound_table.h"

namespace orbelle::cable {

// Sends each raw file and the table through the session as the write-out makes them.
class CableSoundTarget : public SoundTarget {
public:
    // record_path: where the PC keeps the record of what the module's sounds
    // were converted from (the module cannot keep it); empty for none.
    CableSoundTarget(CableSession& session, const Project& project, std::optional<std::string> old_table,
                     std::string record_path = {});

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
    std::optional<std::string> existing_record() override;
    void replace_record(const std::optional<std::string>& text) override;

    // A send failed: its message is out already.
    bool send_failed() const { return send_failed_; }
    // The names of the files that went, in order.
    const std::vector<std::string>& sent() const { return sent_; }

private:
    TargetOutcome send(const std::string& path);

    CableSession& session_;
    const Project& project_;
    std::optional<std::string> old_table_;
    std::string record_path_;
    bool send_failed_ = false;
    std::vector<std::string> sent_;
};

// "m:ss" of an estimate in minutes.
std::string minutes_text(double minutes);

// The estimate of a sound transfer in minutes: bytes / 25000 / 60 x 268800 / baud.
double transfer_minutes(std::uint64_t bytes, int baud);

// Sends the project's sounds (after the check measured them); true when done,
// also when nothing had to go. project_folder: where bare sound names are;
// record_path: see CableSoundTarget.
struct SoundSendReport {
    std::vector<std::string> sent;      // files that went
    std::vector<std::string> not_sent;  // files that were to go and did not
    SoundWriteResult result;            // what the write-out did, a cancel included
};
bool send_sounds(CableSession& session, const Project& project, const std::string& project_folder = {},
                 const std::string& record_path = {}, SoundSendReport* report = nullptr);

// Where the program keeps the record of the module's sounds: beside its
// settings file.
std::string cable_sound_record_path(const std::string& settings_file);

}  // namespace orbelle::cable
