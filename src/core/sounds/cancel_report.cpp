/*
 * Builds the report shown after a cancelled cable transfer or card write, all from looked-up
 * texts. It gives the job's heading, the sounds done as "done of total", up to 12 unfinished slot
 * numbers, and the closing note.
 */
#include "core/sounds/cancel_report.h"

#include <cstdio>

#include "core/cable/cable_ux_texts.h"

namespace orbelle {

std::string cancel_report_text(const TextLookup& text, CancelledJob job, std::size_t done,
                               const std::vector<int>& not_done) {
    using namespace orbelle::cable;
    const bool card = job == CancelledJob::card_write;
    std::string report = text(card ? text_card_write_cancelled : text_transfer_cancelled);
    // The total is what was done plus what was left: 3 done and 7 left gives "3 of 10".
    report += text(card ? text_sounds_written : text_sounds_sent) + std::to_string(done) + text(text_n_of_m) +
              std::to_string(done + not_done.size());
    if (!not_done.empty()) {
        report += text(card ? text_not_written : text_not_sent);
        // The first few by slot number; the count says the rest.
        constexpr std::size_t shown = 12;
        for (std::size_t i = 0; i < not_done.size() && i < shown; ++i) {
            char slot[8];
            // Three digits with leading zeros: slot 4 gives "004".
            std::snprintf(slot, sizeof slot, "%03d", not_done[i]);
            report += (i ? ", " : "") + std::string(slot);
        }
        // With 15 left, the first 12 are listed and " ..." stands for the other 3.
        if (not_done.size() > shown) report += " ...";
        report += ".";
    }
    report += text(text_table_names_complete);
    return report;
}

}  // namespace orbelle
