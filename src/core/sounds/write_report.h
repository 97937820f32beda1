#pragma once
// The lines a card write or a cable transfer leaves when it stops or leaves
// sounds out: which files went, which did not, and why.
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/sounds/wav_check.h"

namespace orbelle {

// Text ids of one kind of report (card or cable).
struct StopReportTexts {
    int nothing_done;  // "Nothing was written to the SD card."
    int stopped_done;  // "The card write stopped. Written: "
    int not_done;      // ". Not written: "
};

// "Slot 7 'horn.wav': missing" for each slot the check did not accept.
std::vector<std::string> unaccepted_sound_lines(const SoundCheckResult& check, const TextLookup& text);

// "Sound 7 left out (written empty): 'horn.wav' (missing)".
std::string left_out_line(const SlotFinding& finding, const TextLookup& text);

// The slots the check did not accept.
std::vector<int> unaccepted_slots(const SoundCheckResult& check);

std::string stop_report(const std::vector<std::string>& done, const std::vector<std::string>& not_done,
                        const std::string& reason, const StopReportTexts& ids, const TextLookup& text);

std::string joined_names(const std::vector<std::string>& names);

}  // namespace orbelle
