#pragma once
// A per-process scratch folder for harnesses whose readers take a path: the
// fuzz bytes are written to a file there and read back through the real code.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace orbelle::fuzz {

inline const std::string& scratch_folder() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path dir = base / ("orbelle-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

inline std::string scratch_path(const std::string& name) { return scratch_folder() + "/" + name; }

inline void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace orbelle::fuzz
