/*
 * Encodes and decodes the cable protocol's bytes: command frames, conversions through the rate
 * table, per-version choices and the 18-byte file headers. Multi-byte numbers are big-endian.
 */
#include "core/cable/protocol.h"

namespace orbelle::cable {

std::string command_frame(std::uint8_t code, std::uint8_t first, std::uint8_t second) {
    return std::string{static_cast<char>(frame_start), static_cast<char>(code), static_cast<char>(first),
                       static_cast<char>(second)};
}

// Linear search of the nine-entry table. Each speed code appears only once, so the reverse lookup
// is unambiguous.
std::uint8_t speed_code_for(int baud) {
    for (const RateChoice& r : rate_table)
        if (r.baud == baud) return r.speed_code;
    return 0;
}

int rate_for_speed_code(std::uint8_t code) {
    for (const RateChoice& r : rate_table)
        if (r.speed_code == code) return r.baud;
    return 0;
}

bool is_sound_file(std::string_view name) { return name.find(".raw") != std::string_view::npos; }

int upload_block_size(std::string_view firmware_version) {
    const bool big = firmware_version.find("V1.40") != std::string_view::npos ||
                     firmware_version.find("V1.50") != std::string_view::npos;
    return big ? 6144 : 2048;
}

// Only names starting with "V1.30" can return false: "V1.30f" ends below 'g' and gives false,
// "V1.30g" gives true, and a bare "V1.30" ends in '0' and gives false.
bool download_start_byte(std::string_view firmware_version) {
    if (firmware_version.substr(0, 5) != "V1.30" || firmware_version.empty()) return true;
    return !(firmware_version.back() < 'g');
}

std::optional<std::string> upload_header(std::string_view name, std::uint32_t length, std::uint8_t speed_code) {
    if (name.size() > static_cast<std::size_t>(max_file_name_length)) return std::nullopt;
    // Layout: byte 0 is the speed code, bytes 1 to 4 the length, bytes 5 to 16 the name. Zero fill
    // leaves byte 17 and the rest of a short name as NULs. A length of 0x00012345 becomes the
    // bytes 00 01 23 45.
    std::string header(header_length, '\0');
    header[0] = static_cast<char>(speed_code);
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
    name.copy(header.data() + 5, name.size());
    return header;
}

std::optional<std::string> download_header(std::string_view name) {
    return upload_header(name, 0, base_speed_code);
}

FileHeader parse_header(std::string_view header) {
    FileHeader h;
    if (header.size() < static_cast<std::size_t>(header_length)) return h;
    h.speed_code = static_cast<std::uint8_t>(header[0]);
    h.length = read_be32(header.substr(1, 4));
    // Reads the 13 bytes after the length and cuts the name at the first NUL, so a name of full
    // length still ends at the zero in byte 17.
    const std::string_view name = header.substr(5, max_file_name_length + 1);
    h.name = std::string(name.substr(0, name.find('\0')));
    return h;
}

std::string module_version_code(std::string_view reply) {
    if (reply.size() < 16) return "    ";
    // Takes zero-based characters 11, 13, 14 and 15 and skips character 12.
    return std::string{reply[11], reply[13], reply[14], reply[15]};
}

std::string firmware_version_of(std::string_view reply) {
    if (reply.size() <= 10) return {};
    return std::string(reply.substr(10, 6));
}

std::uint32_t read_be32(std::string_view bytes) {
    std::uint32_t v = 0;
    // Fewer than four bytes give only the bytes present, for example "\x01\x02" gives 0x0102.
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[i]);
    return v;
}

void append_be32(std::string& out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace orbelle::cable
