#pragma once
// WAV files built byte by byte, and an Interaction that records what a long
// operation shows and answers from a script.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/lang/text_lookup.h"
#include "core/lang/text_table.h"

namespace orbelle::test {

inline void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct WavSpec {
    int channels = 1;
    std::uint32_t rate = 44100;
    int bits = 16;
    bool extensible = false;    // WAVE_FORMAT_EXTENSIBLE fmt chunk of 40 bytes
    int format = 1;             // format code (the sub-format's with extensible); 1 is PCM
    std::string list_chunk;     // contents of a LIST chunk before "data", when not empty
    std::int64_t stated_size = -1;  // data size written into the header; -1: the real one
};

// A plain PCM format; the other fields keep their defaults.
inline WavSpec wav_spec(int channels, std::uint32_t rate, int bits) {
    WavSpec spec;
    spec.channels = channels;
    spec.rate = rate;
    spec.bits = bits;
    return spec;
}

inline std::string wav_bytes(const WavSpec& spec, const std::string& data) {
    std::string fmt;
    put_le(fmt, spec.extensible ? 0xFFFE : static_cast<std::uint32_t>(spec.format), 2);
    put_le(fmt, static_cast<std::uint32_t>(spec.channels), 2);
    put_le(fmt, spec.rate, 4);
    const std::uint32_t align = static_cast<std::uint32_t>(spec.channels * spec.bits / 8);
    put_le(fmt, spec.rate * align, 4);
    put_le(fmt, align, 2);
    put_le(fmt, static_cast<std::uint32_t>(spec.bits), 2);
    if (spec.extensible) {
        put_le(fmt, 22, 2);
        put_le(fmt, static_cast<std::uint32_t>(spec.bits), 2);
        put_le(fmt, spec.channels == 1 ? 4 : 3, 4);
        put_le(fmt, static_cast<std::uint32_t>(spec.format), 2);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVEfmt ";
    put_le(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body += fmt;
    if (!spec.list_chunk.empty()) {
        body += "LIST";
        put_le(body, static_cast<std::uint32_t>(spec.list_chunk.size()), 4);
        body += spec.list_chunk;
    }
    body += "data";
    put_le(body, spec.stated_size >= 0 ? static_cast<std::uint32_t>(spec.stated_size)
                                       : static_cast<std::uint32_t>(data.size()), 4);
    body += data;
    std::string out = "RIFF";
    put_le(out, static_cast<std::uint32_t>(body.size()), 4);
    return out + body;
}

inline std::string pcm16(const std::vector<int>& samples) {
    std::string out;
    for (int s : samples) put_le(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(s)), 2);
    return out;
}

inline std::vector<std::int16_t> raw_samples(const std::string& bytes) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    return out;
}

// Texts as "<id>", so tests see which texts a message is built from and in what order.
inline TextLookup id_texts() {
    auto table = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < 2000; ++i) table->push_back("<" + std::to_string(i) + ">");
    return [table](int id) -> const std::string& {
        static const std::string empty;
        return id >= 0 && id < 2000 ? (*table)[static_cast<std::size_t>(id)] : empty;
    };
}

class RecordingInteraction : public Interaction {
public:
    std::deque<Answer> answers;  // answered in order; "no" when used up
    std::vector<Question> questions;
    std::vector<Message> messages;
    std::vector<std::string> statuses;
    std::vector<int> states;
    int last_overall = -1;

    void status(const std::string& text) override { statuses.push_back(text); }
    void progress(int, int overall) override { last_overall = overall; }
    Answer ask(const Question& q) override {
        questions.push_back(q);
        if (answers.empty()) return Answer::no;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void show(const Message& m) override { messages.push_back(m); }
    void state(int code) override { states.push_back(code); }
};

}  // namespace orbelle::test
