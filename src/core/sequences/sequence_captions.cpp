/*
 * Builds the grid and file captions once from the text table by looking up each sequence text id.
 */
#include "core/sequences/sequence_captions.h"

namespace orbelle {

SequenceCaptions sequence_captions(const TextTable& texts) {
    namespace id = sequence_text_ids;
    // The order of the lookups must follow the order of the fields of SequenceCaptions, because
    // the braces fill the struct field by field.
    return {texts[id::step],     texts[id::duration], texts[id::output],
            texts[id::function], texts[id::switching], texts[id::off],
            texts[id::on],       texts[id::position], texts[id::light_switch_position]};
}

}  // namespace orbelle
