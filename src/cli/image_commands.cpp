#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/commands.h"

namespace orbelle::cli {

namespace {
constexpr std::size_t image_size = 2560;
}

int dump_image(const Args& args) {
    if (args.size() != 1) {
        std::cerr << "usage: orbelle-cli dump-image FILE\n";
        return 2;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::cerr << "orbelle-cli: cannot open '" << args[0] << "'\n";
        return 1;
    }
    // Read one byte more than an image holds, so that a longer file is noticed.
    std::string bytes(image_size + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() != image_size) {
        std::cerr << "orbelle-cli: '" << args[0] << "' is not a configuration image (expected "
                  << image_size << " bytes, found ";
        if (bytes.size() > image_size)
            std::cerr << "more";
        else
            std::cerr << bytes.size();
        std::cerr << ")\n";
        return 1;
    }
    for (std::size_t cv = 0; cv < image_size; ++cv) {
        const auto value = static_cast<unsigned char>(bytes[cv]);
        if (value != 0) std::printf("CV%04zu=%u\n", cv, static_cast<unsigned>(value));
    }
    return 0;
}

}  // namespace orbelle::cli
