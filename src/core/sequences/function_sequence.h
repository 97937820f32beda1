#pragma once
// One block of the function-sequence image (112 bytes; the image holds eight):
//
//   0               number of steps N (1..36)
//   1, 2            loop start and loop end; in the two "once" modes the end is N
//   3               mode (FunctionSequenceMode)
//   4 + 3 (s − 1)   function code of step s (0..255; never 130..137, a sequence
//                   step does not start a function sequence)
//   5 + 3 (s − 1)   switch of step s, 1 = on
//   6 + 3 (s − 1)   duration code of step s (see duration_codes.h)
#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/model/project.h"
#include "core/sequences/sequence_layout.h"

namespace orbelle {

enum class FunctionSequenceMode : std::uint8_t {
    once = 0,                 // "Einmal"
    once_immediate_stop = 1,  // "Einmal/Sofortstopp"
    loop = 2,                 // "Schleife"
    loop_immediate_stop = 3,  // "Schleife/Sofortstopp"
};
inline constexpr int function_sequence_mode_count = 4;

// Whether a mode plays the loop; in the others loop end is always N and the
// grid shows no loop colours.
constexpr bool plays_loop(FunctionSequenceMode mode) {
    return mode == FunctionSequenceMode::loop || mode == FunctionSequenceMode::loop_immediate_stop;
}

// Functions 130..137 start function sequences 1..8; a function-sequence step
// cannot be given them.
constexpr bool allowed_in_function_sequence(int code) { return code >= 0 && code <= 255 && !(code >= 130 && code <= 137); }

namespace function_sequence_offsets {
inline constexpr int steps = 0;
inline constexpr int loop_start = 1;
inline constexpr int loop_end = 2;
inline constexpr int mode = 3;
inline constexpr int first_step = 4;  // three bytes per step: function, switch, duration
}  // namespace function_sequence_offsets

// Byte is std::uint8_t for an editable view, const std::uint8_t for a read-only one.
template <typename Byte>
class BasicFunctionSequenceBlock {
public:
    static constexpr std::size_t size = function_sequence_block_size;
    static constexpr bool editable = !std::is_const_v<Byte>;

    explicit BasicFunctionSequenceBlock(std::span<Byte, size> bytes) : bytes_(bytes) {}
    template <typename Other>
        requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
    BasicFunctionSequenceBlock(const BasicFunctionSequenceBlock<Other>& other) : bytes_(other.bytes()) {}

    std::span<Byte, size> bytes() const { return bytes_; }

    SequenceFields fields() const {
        return {at(function_sequence_offsets::steps), at(function_sequence_offsets::loop_start),
                at(function_sequence_offsets::loop_end)};
    }
    int step_count() const { return at(function_sequence_offsets::steps); }
    int shown_steps() const { return std::clamp(step_count(), 1, max_sequence_steps); }
    // The stored mode byte; mode() reads a damaged byte as "Einmal".
    int mode_byte() const { return at(function_sequence_offsets::mode); }
    FunctionSequenceMode mode() const {
        const int m = mode_byte();
        return m < function_sequence_mode_count ? static_cast<FunctionSequenceMode>(m) : FunctionSequenceMode::once;
    }
    bool in_loop(int step) const {
        const SequenceFields f = fields();
        return f.loop_start <= step && step <= f.loop_end;
    }
    int function_code(int step) const { return at(step_offset(step)); }
    int switch_byte(int step) const { return at(step_offset(step) + 1); }
    bool switched_on(int step) const { return switch_byte(step) != 0; }
    int duration_code(int step) const { return at(step_offset(step) + 2); }

    void set_fields(const SequenceFields& f) const
        requires editable
    {
        put(function_sequence_offsets::steps, f.steps);
        put(function_sequence_offsets::loop_start, f.loop_start);
        put(function_sequence_offsets::loop_end, f.loop_end);
    }
    void set_mode_byte(int mode) const
        requires editable
    {
        put(function_sequence_offsets::mode, mode);
    }
    void set_function_code(int step, int code) const
        requires editable
    {
        put(step_offset(step), code);
    }
    void set_switched_on(int step, bool on) const
        requires editable
    {
        put(step_offset(step) + 1, on ? 1 : 0);
    }
    void set_duration_code(int step, int code) const
        requires editable
    {
        put(step_offset(step) + 2, code);
    }

    // Offset of step s (1..36), its function byte; std::out_of_range otherwise.
    static int step_offset(int step) {
        if (step < 1 || step > max_sequence_steps) throw std::out_of_range("step " + std::to_string(step));
        return function_sequence_offsets::first_step + 3 * (step - 1);
    }

private:
    int at(int offset) const { return bytes_[static_cast<std::size_t>(offset)]; }
    void put(int offset, int value) const {
        if (value < 0 || value > 255) throw std::out_of_range("byte value " + std::to_string(value));
        bytes_[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    }

    std::span<Byte, size> bytes_;
};

using FunctionSequenceBlock = BasicFunctionSequenceBlock<std::uint8_t>;
using FunctionSequenceView = BasicFunctionSequenceBlock<const std::uint8_t>;

// Block of sequence q (1..8) of the project's image; std::out_of_range otherwise.
FunctionSequenceBlock function_sequence(Project& project, int q);
FunctionSequenceView function_sequence(const Project& project, int q);

// ---- editing (each returns false and changes nothing when it does not apply) ----

// The three fields as in output_sequence.h; in the "once" modes loop end is N.
bool set_step_count(FunctionSequenceBlock block, int steps);
void set_loop_start(FunctionSequenceBlock block, int loop_start);
void set_loop_end(FunctionSequenceBlock block, int loop_end);
// Sets the mode; a "once" mode sets loop end to N.
bool set_mode(FunctionSequenceBlock block, int mode);

// Sets a step's function; refuses 130..137 and codes above 255.
bool set_function(FunctionSequenceBlock block, int step, int code);
// Flips a step's switch between on and off.
bool toggle_switch(FunctionSequenceBlock block, int step);

// Delete and insert move all three bytes of a step, as in output_sequence.h.
bool delete_step(FunctionSequenceBlock block, int step);
bool insert_step(FunctionSequenceBlock block, int step);

}  // namespace orbelle
