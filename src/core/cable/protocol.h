#pragma once
// The module's side of the data cable in numbers: the four-byte command frame,
// the rate table with the speed codes the module divides by, block sizes per
// firmware version and the 18-byte file headers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbelle::cable {

namespace command {
inline constexpr std::uint8_t identify = 0x01;
inline constexpr std::uint8_t diagnose = 0x02;
inline constexpr std::uint8_t configuration_blocks = 0x03;
inline constexpr std::uint8_t remote_mode = 0x04;
inline constexpr std::uint8_t switch_function = 0x05;
inline constexpr std::uint8_t receive_file = 0x06;  // PC to module
inline constexpr std::uint8_t send_file = 0x07;     // module to PC
inline constexpr std::uint8_t install_firmware = 0x08;
}  // namespace command

inline constexpr std::uint8_t frame_start = 0xAA;
inline constexpr int reply_length = 128;
inline constexpr int header_length = 18;
inline constexpr int max_file_name_length = 12;
inline constexpr int base_rate = 115200;
inline constexpr std::uint8_t base_speed_code = 85;
inline constexpr int download_block = 512;
inline constexpr const char* timeout_marker = "***TIMEOUT***";
inline constexpr const char* module_name = "ZOR-TK-4";

std::string command_frame(std::uint8_t code, std::uint8_t first = 0, std::uint8_t second = 0);

struct RateChoice {
    int baud;
    std::uint8_t speed_code;
};
// The rates the program offers (Alt+1 .. Alt+9) with their speed codes.
inline constexpr std::array<RateChoice, 9> rate_table{{
    {115200, 85}, {134400, 73}, {161280, 60}, {201600, 48}, {230400, 42},
    {268800, 36}, {471592, 20}, {618965, 15}, {806400, 11},
}};
// Speed code of a rate; 0 for a rate the table lacks.
std::uint8_t speed_code_for(int baud);
// Rate of a speed code; 0 for an unknown code.
int rate_for_speed_code(std::uint8_t code);

// Sound files (".raw" in the name) travel at the chosen rate; everything else at 115200.
bool is_sound_file(std::string_view name);

// Upload block size: 6144 for firmware versions containing "V1.40" or "V1.50", else 2048.
int upload_block_size(std::string_view firmware_version);

// Whether a download starts with the PC's 0x00 start byte: every version but
// "V1.30" followed by a character that sorts before "g".
bool download_start_byte(std::string_view firmware_version);

// The 18-byte upload header; nullopt when the name is longer than 12 characters.
std::optional<std::string> upload_header(std::string_view name, std::uint32_t length, std::uint8_t speed_code);
// The 18-byte download header (speed code 85, length 0).
std::optional<std::string> download_header(std::string_view name);

// What a header carries (for the module's side).
struct FileHeader {
    std::uint8_t speed_code = 0;
    std::uint32_t length = 0;
    std::string name;
};
FileHeader parse_header(std::string_view header);

// The four-character version code of an identification reply (characters 12,
// 14, 15 and 16); four blanks when the reply is too short.
std::string module_version_code(std::string_view reply);
// Characters 11 .. 16 of an identification reply.
std::string firmware_version_of(std::string_view reply);

std::uint32_t read_be32(std::string_view bytes);
void append_be32(std::string& out, std::uint32_t value);

}  // namespace orbelle::cable
