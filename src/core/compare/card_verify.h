#pragma once
// Card verify: does a card (or a folder standing for one) hold what a card
// write of this project would write? The expected contents come from the card
// write's own functions; nothing on the card is changed.
#include <string>
#include <vector>

#include "core/lang/text_lookup.h"
#include "core/model/project.h"

namespace orbelle {

struct CardVerifyOptions {
    std::string project_file;  // bare sound names are looked up beside it; may be empty
    // Also convert every sound afresh and compare the raw files' contents (slow).
    bool deep = false;
    char decimal_separator = ',';
};

struct CardVerifyResult {
    bool ok = false;                   // the card could be read (the folder exists)
    std::string error;                 // why not, when !ok
    std::vector<std::string> findings; // one line per difference; empty when the card matches
    bool matches() const { return ok && findings.empty(); }
};

CardVerifyResult verify_card(const Project& project, const std::string& card_folder, const CardVerifyOptions& options,
                             const TextLookup& text);

}  // namespace orbelle
