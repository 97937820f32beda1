// Function tables of the inputs, channels, decoders and multi-functions, the
// channel thresholds and the trigger delays.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/image/build_steps.h"
#include "core/text/numbers.h"

namespace orbelle::image_detail {

namespace {

// Searched by name; an unknown name throws std::logic_error rather than ImageBuildFailure, so
// build_configuration_image does not catch it.
const FunctionTableRange& table_named(std::string_view name) {
    for (const FunctionTableRange& range : function_tables)
        if (range.name == name) return range;
    throw std::logic_error("no function table " + std::string(name));
}

void write_function_table(ImageBuild& b, std::string_view name) {
    const FunctionTableRange& range = table_named(name);
    // Slot first_slot + i lands in CV first_cv + i; put_byte stops the build if a code lies
    // outside 0..255.
    for (int i = 0; i < range.slots; ++i)
        b.out.put_byte(range.first_cv + i, b.project.functions[static_cast<std::size_t>(range.first_slot + i)].code);
}

bool is_lvd_type(int type) {
    // A type outside the table counts as not LVD instead of indexing past it.
    return type >= 0 && type < multiswitch_type_count && multiswitch_types[static_cast<std::size_t>(type)].lvd_to_drqts;
}

}  // namespace

// Each channel from Prop #2 has four thresholds at cv..cv+3: t1 and t2 are stored as typed, t3 and
// t4 as 256 - t, so 56 becomes 200.
void write_channel_thresholds(ImageBuild& b) {
    for (int channel = 2; channel <= prop_channel_count; ++channel) {
        const int cv = prop_threshold_cv(channel);
        b.out.put_byte(cv, whole_field(b.project, cv));
        b.out.put_byte(cv + 1, whole_field(b.project, cv + 1));
        // t3 and t4 are stored as 256 - t: a threshold of 0 has no byte.
        for (int i = 2; i < 4; ++i) {
            const std::int64_t t = whole_field(b.project, cv + i);
            // fail throws, so a 0, which would store 256, never reaches put_byte; a value above
            // 256 gives a negative byte and fails there.
            if (t == 0)
                b.out.fail(cv + i, "Threshold t" + std::to_string(i + 1) + " of Prop #" + std::to_string(channel) +
                                       " is 0; it must be at least 1.");
            b.out.put_byte(cv + i, 256 - t);
        }
    }
}

void write_channel_function_tables(ImageBuild& b) {
    write_function_table(b, "Prop #2..#4");
    write_function_table(b, "Prop #5..#10");
    write_function_table(b, "switch inputs");
    // Bit i is set for switch input i with memory: memory on inputs 0 and 2 gives 5.
    int memory = 0;
    for (int i = 0; i < switch_input_count; ++i)
        if (b.project.functions[static_cast<std::size_t>(switch_input_first_slot + i)].memory) memory |= 1 << i;
    b.out.put_byte(266, memory);
    write_function_table(b, "DRQTS position A");
    write_function_table(b, "DRQTS position D");
}

void write_varnik_tables(ImageBuild& b) {
    for (std::size_t d = 0; d < varnik_decoders.size(); ++d) {
        const VarnikDecoder& decoder = varnik_decoders[d];
        const bool lvd = is_lvd_type(b.project.list(decoder.type_list));
        VarnikMarks& marks = b.varnik_marks[d];
        // Marks start empty for each decoder, so write_varnik_memory_bits sees only this build's
        // slots.
        marks = {};
        for (int p = 0; p < varnik_slot_count; ++p) {
            const FunctionSlot& slot = b.project.functions[static_cast<std::size_t>(decoder.first_slot + p)];
            b.out.put_byte(decoder.first_cv + p, slot.code);
            // With the LVD types (run as DRQTS) a light-switch code is always marked.
            const bool light_switch = slot.code == code_light_switch_up || slot.code == code_light_switch_down;
            // A slot is marked when it has memory, or when it holds a light-switch code and the
            // decoder runs an LVD type.
            marks[static_cast<std::size_t>(p)] = slot.memory || (light_switch && lvd);
        }
    }
}

void write_trigger_delays(ImageBuild& b) {
    for (int i = 0; i < trigger_delay_count; ++i) {
        const int cv = trigger_delay_first_cv + i;
        const std::int64_t ms = whole_field(b.project, cv);
        // Milliseconds become 10 ms units, halves to the even neighbour: 125 ms gives 12, 135 ms
        // gives 14, 2555 ms gives 256 and fails.
        const std::int64_t code = round_half_even(static_cast<double>(ms) / 10);
        if (code > 255)
            b.out.fail(cv, "The trigger delay of " + std::to_string(ms) + " ms (CV " + std::to_string(cv) +
                               ") is above 2550 ms.");
        b.out.put_byte(cv, code);
    }
}

// One entry per slot of the multi-function table, written like the channel tables.
void write_multi_functions(ImageBuild& b) { write_function_table(b, "multi-functions"); }

void write_light_switch_marker(ImageBuild& b) {
    const auto& slots = b.project.functions;
    // Every function slot counts, whatever table it belongs to.
    const bool used = std::any_of(slots.begin(), slots.end(), [](const FunctionSlot& slot) {
        return slot.code == code_light_switch_up || slot.code == code_light_switch_down;
    });
    // No function uses the light switch: row 6 gets the fixed marker 1, 192.
    if (!used) {
        // When any slot uses the light switch, CV740 and CV741 keep what the steps before wrote.
        b.out.put_byte(740, 1);
        b.out.put_byte(741, 192);
    }
}

}  // namespace orbelle::image_detail
