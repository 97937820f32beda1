// Multiswitch types: timing presets, reorderings, type codes, DRQTS marks,
// packing of the memory marks and the conversion of the LVD types to DRQTS.
#include <span>
#include <string>

#include "core/image/build_steps.h"
#include "core/model/function_codes.h"

namespace orbelle::image_detail {

namespace {

// Describes one copy of the reordering: the function byte at position from (counted from
// decoder.first_cv) and its memory mark go to position to.
struct Move {
    int to;
    int from;
};

// Mirror: switch s and switch 9 - s change places (s = 1..4).
constexpr std::array<Move, 16> mirror_moves{{{14, 0}, {15, 1}, {12, 2}, {13, 3}, {10, 4}, {11, 5}, {8, 6}, {9, 7},
                                             {0, 14}, {1, 15}, {2, 12}, {3, 13}, {4, 10}, {5, 11}, {6, 8}, {7, 9}}};
// Sources 0..11 land on the odd positions 1..23, with some neighbours swapped on the way: source 3
// goes to 5 and source 2 to 7, source 9 to 17 and source 8 to 19.
constexpr std::array<Move, 12> twelve_channel_moves{
    {{1, 0}, {3, 1}, {5, 3}, {7, 2}, {9, 4}, {11, 5}, {13, 6}, {15, 7}, {17, 9}, {19, 8}, {21, 11}, {23, 10}}};
// Sources 0..15 land on the odd positions 1..31; only the first two trade places: source 1 stays
// at 1 and source 0 goes to 3.
constexpr std::array<Move, 16> sixteen_channel_moves{{{1, 1}, {3, 0}, {5, 2}, {7, 3}, {9, 4}, {11, 5}, {13, 6},
                                                      {15, 7}, {17, 8}, {19, 9}, {21, 10}, {23, 11}, {25, 12},
                                                      {27, 13}, {29, 14}, {31, 15}}};

// Describes a reordering: an empty moves span together with 0 for cleared_even_positions leaves
// both the image and the marks as they are.
struct ReorderPlan {
    std::span<const Move> moves;
    int cleared_even_positions;  // function bytes 0, 2, .. below this are set to 0
};

// Reordering::none, and any value not listed, give the empty plan, so reorder then writes nothing.
ReorderPlan reorder_plan(Reordering reordering) {
    switch (reordering) {
        case Reordering::mirror: return {mirror_moves, 0};
        case Reordering::twelve_channel: return {twelve_channel_moves, 16};
        case Reordering::sixteen_channel: return {sixteen_channel_moves, 32};
        case Reordering::none: break;
    }
    return {{}, 0};
}

// Every move reads the values from before the reordering. Marks are moved
// but never cleared.
void reorder(ImageBuild& b, const VarnikDecoder& decoder, VarnikMarks& marks, const ReorderPlan& plan) {
    // The snapshot is needed because moves overlap: mirror copies position 0 to 14 and later 14 to
    // 0, and without it the second move would copy back the value just written.
    std::array<std::uint8_t, varnik_image_positions> codes{};
    for (int p = 0; p < varnik_image_positions; ++p) codes[static_cast<std::size_t>(p)] = b.out.at(decoder.first_cv + p);
    const VarnikMarks old_marks = marks;
    for (const Move& move : plan.moves) {
        b.out.put_byte(decoder.first_cv + move.to, codes[static_cast<std::size_t>(move.from)]);
        marks[static_cast<std::size_t>(move.to)] = old_marks[static_cast<std::size_t>(move.from)];
    }
    // Runs after the moves. The twelve- and sixteen-channel moves only write odd positions, so
    // zeroing the even ones below the limit (0, 2, .., 14 for twelve channels) removes the codes
    // left in place there.
    for (int p = 0; p < plan.cleared_even_positions; p += 2) b.out.put_byte(decoder.first_cv + p, 0);
}

// Reads the decoder's type list position. Because fail never returns, a value that comes back
// always indexes multiswitch_types.
int decoder_type(ImageBuild& b, const VarnikDecoder& decoder) {
    const int type = b.project.list(decoder.type_list);
    if (type < 0 || type >= multiswitch_type_count)
        b.out.fail(decoder.code_cv, std::string(decoder.name) + ": multiswitch type " + std::to_string(type) +
                                        " does not exist.");
    return type;
}

// Manual types copy the eight timing fields from the project. Other types write a preset when
// multiswitch_timing has one, or else leave the timing bytes untouched. The reordering follows,
// and last comes the type code, if the type has one.
void write_type(ImageBuild& b, const VarnikDecoder& decoder, VarnikMarks& marks) {
    const int type = decoder_type(b, decoder);
    const MultiswitchType& info = multiswitch_types[static_cast<std::size_t>(type)];
    if (info.manual) {
        for (int i = 0; i < 8; ++i) put_field(b, decoder.timing_cv + i);
    } else if (const auto timing = multiswitch_timing(type, decoder)) {
        for (int i = 0; i < 8; ++i) b.out.put_byte(decoder.timing_cv + i, (*timing)[static_cast<std::size_t>(i)]);
    }
    reorder(b, decoder, marks, reorder_plan(info.reordering));
    if (info.code) b.out.put_byte(decoder.code_cv, *info.code);
}

}  // namespace

// Decoder d uses varnik_marks[d]. The marks that reorder moves reach the image only when
// write_varnik_memory_bits runs after this step.
void write_multiswitch_types(ImageBuild& b) {
    for (std::size_t d = 0; d < varnik_decoders.size(); ++d) write_type(b, varnik_decoders[d], b.varnik_marks[d]);
}

// Runs only when the DRQTS flag is set. The marks interleave the two slot ranges: for i = 2,
// marks[4] comes from slot drqts_a_first_slot + 2 and marks[5] from drqts_d_first_slot + 2.
void write_drqts_marks(ImageBuild& b) {
    if (!b.project.flag(Flag::drqts_on_prop3)) return;
    VarnikMarks& marks = b.varnik_marks[0];  // DRQTS shares the Prop #3 marks with Varnik 1
    for (int i = 0; i < drqts_count; ++i) {
        const auto& slots = b.project.functions;
        marks[static_cast<std::size_t>(2 * i)] = gets_drqts_memory_mark(slots[static_cast<std::size_t>(drqts_a_first_slot + i)].code);
        marks[static_cast<std::size_t>(2 * i + 1)] =
            gets_drqts_memory_mark(slots[static_cast<std::size_t>(drqts_d_first_slot + i)].code);
    }
}

void write_varnik_memory_bits(ImageBuild& b) {
    for (std::size_t d = 0; d < varnik_decoders.size(); ++d) {
        const VarnikMarks& marks = b.varnik_marks[d];
        // Marks 0..7 in the lowest byte, then 8..15, 16..23, 24..31 in the bytes below it.
        for (int rank = 0; rank < 4; ++rank) {
            // Mark 8 * rank + j sets bit j. For example, with marks 9 and 15 set, rank 1 gives 2 +
            // 128 = 130, which is written at marks_low_cv - 1.
            int value = 0;
            for (int j = 0; j < 8; ++j)
                if (marks[static_cast<std::size_t>(8 * rank + j)]) value |= 1 << j;
            b.out.put_byte(varnik_decoders[d].marks_low_cv - rank, value);
        }
    }
}

// decoder_type runs before the on-flag check, so an unknown type fails even for a decoder that is
// off. Each converting decoder writes the same CVs 270.., 285.., 486 and 487, so the last
// converting decoder's values are the ones that stay.
void convert_lvd_to_drqts(ImageBuild& b) {
    static constexpr std::array<int, 4> drqts_thresholds{50, 49, 206, 205};
    for (const VarnikDecoder& decoder : varnik_decoders) {
        const int type = decoder_type(b, decoder);
        if (!b.project.flag(decoder.on) || !multiswitch_types[static_cast<std::size_t>(type)].lvd_to_drqts) continue;
        const FlagOption& on = flag_option(decoder.on);
        b.out.set_bit(on.cv, on.bit, false);
        b.out.set_bit(decoder.drqts_cv, decoder.drqts_bit, true);
        if (decoder.lvd_table_to_drqts) {
            for (int i = 0; i < drqts_count; ++i) {
                // For i = 0, the byte at first_cv goes to CV270 and the byte at first_cv + 1 goes
                // to CV285.
                b.out.put_byte(270 + i, b.out.at(decoder.first_cv + 2 * i));      // upper position of switch i + 1
                b.out.put_byte(285 + i, b.out.at(decoder.first_cv + 2 * i + 1));  // lower position
            }
        }
        // Per the comments, the stored values count 10 ms steps: 22 gives 220 ms.
        b.out.put_byte(486, 22);  // 220 ms
        b.out.put_byte(487, 10);  // 100 ms
        for (int i = 0; i < 4; ++i) b.out.put_byte(decoder.threshold_cv + i, drqts_thresholds[static_cast<std::size_t>(i)]);
    }
}

}  // namespace orbelle::image_detail
