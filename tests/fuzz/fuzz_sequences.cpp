// The three sequence imports (.a_seq, .f_seq, .s_seq). The first byte picks the
// kind and the sequence; a refused file must leave the project unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/sequences/sequence_files.h"
#include "core/sequences/servo_sequence.h"
#include "core/sequences/startup_images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbelle;
    if (size < 1) return 0;
    static const Project start = [] {
        Project p;
        fill_startup_sequence_images(p);
        for (int k = 1; k <= servo_sequence_count; ++k) set_servo_step_count(p, k, 10);
        return p;
    }();
    Project p = start;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const int which = data[0] % 3;
    const int n = data[0] / 3 % 8 + 1;
    SequenceFileResult result;
    if (which == 0) result = apply_output_sequence_file(bytes, output_sequence(p, n));
    else if (which == 1) result = apply_function_sequence_file(bytes, function_sequence(p, n));
    else result = apply_servo_sequence_file(bytes, p, n % servo_sequence_count + 1);
    if (!result && !(p == start)) std::abort();
    return 0;
}
