#pragma once
// Export and import of single sequences as small text files (Windows-1252,
// tab-separated, first line ended by CR LF, the others by CR):
//
//   ".a_seq" output sequence:  "N\tstart\tend\t" CR LF, the header row
//            "Dauer\tAusgang 1\tAusgang 12\t" CR, then per step
//            "0,50 s\t36%\t0%\t" CR.
//   ".f_seq" function sequence: "N\tstart\tend\tmode\t" CR LF, then per step
//            "function\tswitch\tduration code\t" CR.
//   ".s_seq" servo sequence:   "N\tonce\textended\tsound on movement\t" CR LF,
//            then ten lines "1,500 ms\t0,1 s\t" CR whatever N is.
//
// An import reads and checks the whole file first and changes nothing unless
// all of it is right; the message (texts from `text`) then says what is wrong.
// An export replaces the file atomically.
#include <string>
#include <string_view>

#include "core/lang/text_lookup.h"
#include "core/model/project.h"
#include "core/sequences/function_sequence.h"
#include "core/sequences/output_sequence.h"
#include "core/sequences/sequence_captions.h"

namespace orbelle {

struct SequenceFileResult {
    bool ok = false;
    std::string message;  // what went wrong; empty on success
    explicit operator bool() const { return ok; }
    static SequenceFileResult success() { return {true, {}}; }
    static SequenceFileResult failure(std::string why) { return {false, std::move(why)}; }
};

inline constexpr char output_sequence_extension[] = "a_seq";
inline constexpr char function_sequence_extension[] = "f_seq";
inline constexpr char servo_sequence_extension[] = "s_seq";

// ---- output sequences ------------------------------------------------------------

// The file's bytes. The header row names the outputs with text 51 and the number;
// a reader takes the number from the last two characters of each header.
std::string output_sequence_file_bytes(OutputSequenceView block, const SequenceCaptions& captions);
// Checks the bytes and, only when all is right, stores them into the block:
// the three fields, which outputs take part (all others stop taking part), and
// the durations and levels of steps 1..N. A duration given in "ms" counts in
// milliseconds. The immediate-stop flag and everything beyond N stay.
SequenceFileResult apply_output_sequence_file(std::string_view bytes, OutputSequenceBlock block,
                                    const TextLookup& text);
SequenceFileResult export_output_sequence(const std::string& path, OutputSequenceView block,
                                          const SequenceCaptions& captions, const TextLookup& text);
SequenceFileResult import_output_sequence(const std::string& path, OutputSequenceBlock block,
                                    const TextLookup& text);

// ---- function sequences ----------------------------------------------------------

std::string function_sequence_file_bytes(FunctionSequenceView block);
// Stores the fields, the mode and the three bytes of steps 1..N. Functions
// 130..137 are refused as the function picker refuses them.
SequenceFileResult apply_function_sequence_file(std::string_view bytes, FunctionSequenceBlock block,
                                    const TextLookup& text);
SequenceFileResult export_function_sequence(const std::string& path, FunctionSequenceView block,
                                    const TextLookup& text);
SequenceFileResult import_function_sequence(const std::string& path, FunctionSequenceBlock block,
                                    const TextLookup& text);

// ---- servo sequences (k = 1, 2) ---------------------------------------------------

std::string servo_sequence_file_bytes(const Project& project, int k);
// Stores the step count, "Einmal"/"Schleife", the extended travel, the sound
// option and the texts of all ten steps. Positions must lie within
// 0,700..2,300 ms and times within 0,1..25,5 s.
SequenceFileResult apply_servo_sequence_file(std::string_view bytes, Project& project, int k,
                                    const TextLookup& text);
SequenceFileResult export_servo_sequence(const std::string& path, const Project& project, int k,
                                    const TextLookup& text);
SequenceFileResult import_servo_sequence(const std::string& path, Project& project, int k,
                                    const TextLookup& text);

}  // namespace orbelle
