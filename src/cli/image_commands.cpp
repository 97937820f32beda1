#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "core/ini/file_io.h"
#include "core/lang/file_problem.h"

namespace orbelle::cli {

namespace {
constexpr std::size_t image_size = 2560;
}

int dump_image(const Args& args) {
    if (args.size() != 1) return usage_error("dump-image FILE");
    // Looked at before it is opened: a pipe would never answer.
    const bool regular = is_regular_file_at(args[0]);
    std::ifstream in;
    if (regular) in.open(args[0], std::ios::binary);
    if (!regular || !in) {
        print_error("'" + args[0] + "'" + tx(1009) + read_problem(args[0], text_lookup(texts())));
        return 1;
    }
    // Read one byte more than an image holds, so that a longer file is noticed.
    std::string bytes(image_size + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() != image_size) {
        print_error("'" + args[0] + "'" + tx(1010) + (bytes.size() > image_size ? tx(1011) : std::to_string(bytes.size())));
        return 1;
    }
    for (std::size_t cv = 0; cv < image_size; ++cv) {
        const auto value = static_cast<unsigned char>(bytes[cv]);
        if (value != 0) std::printf("CV%04zu=%u\n", cv, static_cast<unsigned>(value));
    }
    return 0;
}

}  // namespace orbelle::cli
