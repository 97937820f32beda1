#pragma once
// One block of the output-sequence image (854 bytes; the image holds eight):
//
//   0          number of steps N (1..36)
//   1, 2       loop start and loop end step
//   3          immediate stop ("Sofortstopp"), 1 = on
//   4 + o − 1  output o (1..22) takes part, 1 = yes
//   26 + 36 (o − 1) + s − 1   level of output o in step s: duty percent / 2 (0..50)
//   818 + s − 1               duration code of step s (see duration_codes.h)
//
// Levels and durations beyond N and of outputs that do not take part stay as
// they are. The view reads and writes the bytes of the project's image in place.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/model/project.h"
#include "core/sequences/sequence_layout.h"

namespace orbelle {

namespace output_sequence_offsets {
inline constexpr int steps = 0;
inline constexpr int loop_start = 1;
inline constexpr int loop_end = 2;
inline constexpr int immediate_stop = 3;
inline constexpr int takes_part = 4;
inline constexpr int levels = 26;
inline constexpr int durations = 818;
}  // namespace output_sequence_offsets

// Byte is std::uint8_t for an editable view, const std::uint8_t for a read-only one.
template <typename Byte>
class BasicOutputSequenceBlock {
public:
    static constexpr std::size_t size = output_sequence_block_size;
    static constexpr bool editable = !std::is_const_v<Byte>;

    explicit BasicOutputSequenceBlock(std::span<Byte, size> bytes) : bytes_(bytes) {}
    // An editable view converts to a read-only one.
    template <typename Other>
        requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
    BasicOutputSequenceBlock(const BasicOutputSequenceBlock<Other>& other) : bytes_(other.bytes()) {}

    std::span<Byte, size> bytes() const { return bytes_; }

    // The three fields as stored (a damaged project may hold anything 0..255).
    SequenceFields fields() const {
        return {at(output_sequence_offsets::steps), at(output_sequence_offsets::loop_start),
                at(output_sequence_offsets::loop_end)};
    }
    int step_count() const { return at(output_sequence_offsets::steps); }
    // Steps the editors show and work on: the stored count limited to 1..36.
    int shown_steps() const { return std::clamp(step_count(), 1, max_sequence_steps); }
    bool in_loop(int step) const {
        const SequenceFields f = fields();
        return f.loop_start <= step && step <= f.loop_end;
    }
    bool immediate_stop() const { return at(output_sequence_offsets::immediate_stop) != 0; }
    bool takes_part(int output) const { return at(takes_part_offset(output)) != 0; }
    // Outputs taking part, ascending: the grid's output columns.
    std::vector<int> taking_part_outputs() const {
        std::vector<int> outputs;
        for (int o = 1; o <= output_count; ++o)
            if (takes_part(o)) outputs.push_back(o);
        return outputs;
    }
    int level(int output, int step) const { return at(level_offset(output, step)); }
    int duration_code(int step) const { return at(duration_offset(step)); }

    // Stores the fields as given; editors pass them through the rules of
    // sequence_layout.h first. Each value must fit a byte.
    void set_fields(const SequenceFields& f) const
        requires editable
    {
        put(output_sequence_offsets::steps, f.steps);
        put(output_sequence_offsets::loop_start, f.loop_start);
        put(output_sequence_offsets::loop_end, f.loop_end);
    }
    void set_immediate_stop(bool on) const
        requires editable
    {
        put(output_sequence_offsets::immediate_stop, on ? 1 : 0);
    }
    void set_takes_part(int output, bool on) const
        requires editable
    {
        put(takes_part_offset(output), on ? 1 : 0);
    }
    void set_level(int output, int step, int code) const
        requires editable
    {
        put(level_offset(output, step), code);
    }
    void set_duration_code(int step, int code) const
        requires editable
    {
        put(duration_offset(step), code);
    }

    // Offsets of output o (1..22) and step s (1..36); std::out_of_range otherwise.
    static int takes_part_offset(int output) { return output_sequence_offsets::takes_part + checked_output(output) - 1; }
    static int level_offset(int output, int step) {
        return output_sequence_offsets::levels + max_sequence_steps * (checked_output(output) - 1) + checked_step(step) - 1;
    }
    static int duration_offset(int step) { return output_sequence_offsets::durations + checked_step(step) - 1; }

private:
    static int checked_output(int output) {
        if (output < 1 || output > output_count) throw std::out_of_range("output " + std::to_string(output));
        return output;
    }
    static int checked_step(int step) {
        if (step < 1 || step > max_sequence_steps) throw std::out_of_range("step " + std::to_string(step));
        return step;
    }
    int at(int offset) const { return bytes_[static_cast<std::size_t>(offset)]; }
    void put(int offset, int value) const {
        if (value < 0 || value > 255) throw std::out_of_range("byte value " + std::to_string(value));
        bytes_[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    }

    std::span<Byte, size> bytes_;
};

using OutputSequenceBlock = BasicOutputSequenceBlock<std::uint8_t>;
using OutputSequenceView = BasicOutputSequenceBlock<const std::uint8_t>;

// Block of sequence q (1..8) of the project's image; std::out_of_range otherwise.
OutputSequenceBlock output_sequence(Project& project, int q);
OutputSequenceView output_sequence(const Project& project, int q);

// ---- editing (each returns false and changes nothing when it does not apply) ----

// The three fields with their coupling: a step count outside 1..36 is refused
// (the field shows the range message); loop start and end follow sequence_layout.h.
bool set_step_count(OutputSequenceBlock block, int steps);
void set_loop_start(OutputSequenceBlock block, int loop_start);
void set_loop_end(OutputSequenceBlock block, int loop_end);

// Deletes step `step` (1..N): later steps move up one, the last keeps its values,
// N shrinks by one unless it is 1. Every output's levels move with their
// durations, whether it takes part or not, so they stay together when it is
// ticked again.
bool delete_step(OutputSequenceBlock block, int step);

// Doubles step `step` (1..N): it and the steps after it move down one, a step
// pushed beyond 36 is lost, N grows by one up to 36.
bool insert_step(OutputSequenceBlock block, int step);

// Copies the levels of all 36 steps of output `from` to output `to` (both 1..22)
// and lets `to` take part. Copying an output to itself only ticks it.
bool copy_output(OutputSequenceBlock block, int from, int to);

}  // namespace orbelle
