/*
 * Builds the emulator's diagnose reply from an emulated record, swapped for a record of
 * replay_file when that file has records, and sends 0x02 plus the record's first 127 bytes.
 */
#include "emulator/diagnose_answer.h"

#include <cmath>

#include "core/diagnose/emulated_record.h"
#include "core/diagnose/recorded_file.h"

namespace orbelle::emulator {

std::string diagnose_answer(double seconds_running, std::uint8_t test_step, const std::string& replay_file) {
    std::array<std::uint8_t, 128> record = diagnose::emulated_diagnose_record(seconds_running, test_step);
    if (!replay_file.empty()) {
        // The emulator serves one client at a time; the open file is kept between requests.
        static diagnose::RecordedFile file;
        // Reopens for a different file, or after an open that gave no records, so an empty file is
        // tried again on each request.
        if (file.path() != replay_file || file.record_count() == 0) file.open(replay_file);
        if (file.record_count() > 0) {
            // Loops over the records by elapsed time: at 0.1 s per record with 50 records, 7.3 s
            // gives r = 73 and record 1 + 73 % 50 = 24.
            const auto r = static_cast<std::int64_t>(std::floor(seconds_running / diagnose::record_interval_seconds));
            diagnose::Record recorded{};
            // A failed read keeps the emulated record.
            if (file.read(1 + r % file.record_count(), recorded)) record = recorded;
        }
    }
    std::string reply(1, '\x02');
    reply.append(reinterpret_cast<const char*>(record.data()), 127);
    return reply;
}

}  // namespace orbelle::emulator
