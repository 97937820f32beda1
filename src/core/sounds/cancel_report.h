#pragma once
// What a cancelled write-out tells the user: how many sounds went, which did
// not, and that the sound table names only complete ones.
#include <cstddef>
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"

namespace orbelle {

enum class CancelledJob { cable_transfer, card_write };

// "Transfer cancelled. Sounds sent: 3 of 10; not sent: 004, 005 ... The sound
// table names only complete sounds." done: sounds finished; not_done: slots left.
std::string cancel_report_text(const TextLookup& text, CancelledJob job, std::size_t done,
                               const std::vector<int>& not_done);

}  // namespace orbelle
