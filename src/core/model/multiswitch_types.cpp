/*
 * Looks up a multiswitch type's timing bytes and display name for one decoder from the constant
 * type table. It applies the two points where the decoders differ: the syncbit count of type 3 and
 * the names of types 10..12.
 */
#include "core/model/multiswitch_types.h"

#include <string>

namespace orbelle {

std::optional<MultiswitchTiming> multiswitch_timing(int type, const VarnikDecoder& decoder) {
    // Out-of-range types give nullopt, as do LVD and manual types, whose table timing is empty.
    if (type < 0 || type >= multiswitch_type_count) return std::nullopt;
    std::optional<MultiswitchTiming> timing = multiswitch_types[static_cast<std::size_t>(type)].timing;
    // Index 6 is the number of syncbits. For type 3 it becomes the decoder's own value: 2 for
    // Varnik 1 and 1 for Varnik 2.
    if (timing && type == 3) (*timing)[6] = decoder.syncbits_type3;
    return timing;
}

std::string_view multiswitch_type_name(int type, const VarnikDecoder& decoder) {
    if (type < 0 || type >= multiswitch_type_count) return {};
    // The returned views point at static literals and stay valid after the call.
    static constexpr std::array<std::string_view, 3> varnik2_carson{
        "KXC-8-C für CARSON 14-Ch", "KXC-10-C für CARSON 14-Ch", "KXC-8-C-LCD für CARSON 14-Ch"};
    // The decoder is recognized as Varnik 2 by its code CV, 400. Only then do types 10..12 return
    // the "14-Ch" names.
    if (decoder.code_cv == varnik_decoders[1].code_cv && type >= 10 && type <= 12)
        return varnik2_carson[static_cast<std::size_t>(type - 10)];
    return multiswitch_types[static_cast<std::size_t>(type)].name;
}

}  // namespace orbelle
