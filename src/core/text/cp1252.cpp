/*
 * Converts between Windows-1252 bytes and UTF-8. Decoding maps each byte to a code point, which
 * differs from the byte only in 0x80..0x9F where high_block supplies it, then writes that code
 * point as one to three UTF-8 bytes. Encoding copies ASCII through, turns a well-formed sequence
 * into its Windows-1252 byte or '?', and copies the lead byte of a malformed sequence unchanged.
 * byte_of searches the same table in reverse, so any byte turned into UTF-8 and back comes out as
 * the same byte.
 */
#include "core/text/cp1252.h"

#include <array>
#include <cstdint>

namespace orbelle {
namespace {

// Code points of bytes 0x80..0x9F; the undefined ones keep their C1 value.
constexpr std::array<char32_t, 32> high_block = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x00..0x7F and 0xA0..0xFF equal their code points; only 0x80..0x9F need the table.
char32_t code_point_of(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return high_block[byte - 0x80];
    return byte;
}

// Three bytes suffice because every code point code_point_of yields is below 0x10000; for example,
// 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int byte_of(char32_t cp) {
    // In 0x80..0x9F only code points the table holds map back, so 0x80 itself gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (high_block[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when malformed.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    // Rejecting 0xC0, 0xC1 and 0xF5..0xFF as lead bytes rules out two-byte overlong forms and
    // values past 0x10FFFF up front. The mask keeps the lead byte's payload bits.
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
    else return 0;
    // A sequence cut short by the end of the text counts as malformed.
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong three- and four-byte forms and values above 0x10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    return len;
}

}  // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    // Leaves some extra room because bytes from 0x80 up grow to two or three bytes.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) append_utf8(out, code_point_of(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8_to_cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(b0);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t len = decode_utf8(text, i, cp);
        if (len == 0) {  // not UTF-8: keep the byte as it is
            out += static_cast<char>(b0);
            ++i;
            continue;
        }
        const int byte = byte_of(cp);
        // A decodable character outside Windows-1252 uses up its whole sequence and leaves a
        // single '?'.
        out += byte < 0 ? '?' : static_cast<char>(byte);
        i += len;
    }
    return out;
}

}  // namespace orbelle
