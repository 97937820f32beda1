/*
 * Checks a card folder against what writing the project would put there, and collects the
 * differences as text findings. verify_card builds the configuration image and measures the
 * project's sounds on a copy. It then runs the Verifier's comparisons in a fixed order:
 * config.cfg, the two sequence files, zor.cfg, the sound table and the raw sound files. Each
 * comparison reads card files whole through read_whole and adds lines through note, which fills a
 * looked-up pattern or the built-in German fallback. Only a missing folder or an image that cannot
 * be built makes the result fail; differences are findings and leave ok true.
 */
#include "core/compare/card_verify.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/compare/project_compare.h"
#include "core/image/configuration_image.h"
#include "core/interaction.h"
#include "core/model/fields.h"
#include "core/model/flag_options.h"
#include "core/sounds/raw_conversion.h"
#include "core/sounds/sound_table.h"
#include "core/sounds/wav_check.h"
#include "core/text/paths.h"

namespace orbelle {
namespace {

namespace fs = std::filesystem;

constexpr int master_volume_cv = 210;  // zor.cfg byte 4 is this image byte
constexpr int zor_volume_byte = 4;
// compare_zor checks only bytes 4 and 5: the volume byte, then this marker byte, which must be 1.
constexpr int zor_marker_byte = 5;
// Beyond this many differing config.cfg bytes, further ones are reported by number only, because
// naming a byte compares whole projects.
constexpr int named_bytes_limit = 40;
// Card files larger than this are treated as unreadable rather than loaded.
constexpr std::size_t largest_card_file = 64u * 1024u * 1024u;  // bound for the small files read whole

namespace t {
// Text ids for the findings; when the lookup returns an empty text, the fallback given at each
// call is used.
constexpr int missing = 1741;
constexpr int differs_at = 1742;
constexpr int size = 1743;
constexpr int zor = 1744;
constexpr int sound_line = 1745;
constexpr int extra_raw = 1746;
constexpr int raw_content = 1747;
constexpr int not_converted = 1748;
constexpr int no_folder = 1754;
constexpr int named_byte = 1933;
}  // namespace t

// Answers nothing and shows nothing: the verify lists its findings itself.
class SilentInteraction : public Interaction {
public:
    // Every question is answered no and every message is dropped, so check_sounds runs without
    // stopping for the user.
    Answer ask(const Question&) override { return Answer::no; }
    void show(const Message&) override {}
};

// Returns nothing for a missing or non-regular file, a size error, a file over largest_card_file
// or a short read. Callers cannot tell a missing file from an unreadable one.
std::optional<std::string> read_whole(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > largest_card_file) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return bytes;
}

// The value of the pages behind a configuration byte, as "page / caption": the
// field of that number, or a box whose bit in it differs. Empty when none is found.
std::string value_name_of_byte(const Project& project, int cv, unsigned differing_bits, const TextLookup& text) {
    // A name counts only when the probe change gives exactly one value difference; zero or several
    // leave the byte unnamed.
    const auto single = [&](const Project& changed) -> std::string {
        const std::vector<ValueDifference> d = compare_projects(project, changed, text);
        return d.size() == 1 ? d.front().page + " / " + d.front().caption : std::string();
    };
    // For a field byte, its value is flipped between "1" and "2" (any value other than "1" becomes
    // "1") to see which single value changes.
    if (cv >= 0 && cv < field_cv_limit) {
        Project probe = project;
        probe.set_field(cv, project.field(cv) == "1" ? "2" : "1");
        if (std::string name = single(probe); !name.empty()) return name;
    }
    // Only flag options on this byte whose bit is among the differing bits are tried, in list
    // order, and the first that gives a single difference names the byte. For example, have ^ want
    // = 0b100 tries only bit-2 options.
    for (const FlagOption& option : flag_options) {
        if (option.cv != cv || option.bit < 0 || !(differing_bits & (1u << option.bit))) continue;
        Project probe = project;
        probe.set_flag(option.flag, !project.flag(option.flag));
        if (std::string name = single(probe); !name.empty()) return name;
    }
    return {};
}

class Verifier {
public:
    Verifier(const std::string& folder, const TextLookup& text) : folder_(folder), text_(text) {}

    // An empty lookup result falls back to the built-in text.
    std::string tx(int id, const char* fallback) const {
        const std::string& s = text_(id);
        return s.empty() ? std::string(fallback) : s;
    }
    void note(int id, const char* fallback, const std::vector<std::string>& args) {
        findings.push_back(fill_text(tx(id, fallback), args));
    }

    void compare_file(const std::string& name, std::string_view expected) {
        const std::optional<std::string> card = read_whole(folder_ / name);
        // A missing file gives one finding, and nothing else is checked.
        if (!card) return note(t::missing, "%1 fehlt auf der Karte.", {name});
        const std::size_t common = std::min(card->size(), expected.size());
        // Only the first differing byte is reported, and the method then returns. The size check
        // runs only when the common part matches: card "ABC" against expected "AB" gives one size
        // finding.
        for (std::size_t i = 0; i < common; ++i)
            if ((*card)[i] != expected[i])
                return note(t::differs_at, "%1 weicht ab Byte %2 ab (Karte %3, Projekt %4).",
                            {name, std::to_string(i), std::to_string(static_cast<unsigned char>((*card)[i])),
                             std::to_string(static_cast<unsigned char>(expected[i]))});
        if (card->size() != expected.size())
            note(t::size, "%1 hat %2 Bytes, erwartet %3.",
                 {name, std::to_string(card->size()), std::to_string(expected.size())});
    }

    // config.cfg byte by byte: each differing byte named by the value it holds where one is known.
    void compare_configuration(std::string_view expected, const Project& project) {
        const std::optional<std::string> card = read_whole(folder_ / "config.cfg");
        // A missing card file, or one of another size, goes to compare_file, which reports it as
        // missing, as a first difference or as a size finding.
        if (!card || card->size() != expected.size()) return compare_file("config.cfg", expected);
        int named = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto have = static_cast<unsigned char>((*card)[i]);
            const auto want = static_cast<unsigned char>(expected[i]);
            if (have == want) continue;
            // Naming compares projects; a card of another project is told by number beyond the first few.
            const std::string name =
                ++named <= named_bytes_limit ? value_name_of_byte(project, static_cast<int>(i), have ^ want, text_) : "";
            if (name.empty())
                note(t::differs_at, "%1 weicht ab Byte %2 ab (Karte %3, Projekt %4).",
                     {"config.cfg", std::to_string(i), std::to_string(have), std::to_string(want)});
            else
                note(t::named_byte, "%1 Byte %2 (%3): Karte %4, Projekt %5.",
                     {"config.cfg", std::to_string(i), name, std::to_string(have), std::to_string(want)});
        }
    }

    void compare_zor(int volume_code) {
        const std::optional<std::string> card = read_whole(folder_ / "zor.cfg");
        if (!card) return note(t::missing, "%1 fehlt auf der Karte.", {"zor.cfg"});
        // Byte 4 must equal the volume code and byte 5 must be 1; a card file too short for a byte
        // shows "-" as the card value.
        const int expected[2] = {volume_code, 1};
        for (int b = zor_volume_byte; b <= zor_marker_byte; ++b) {
            const auto at = static_cast<std::size_t>(b);
            const int want = expected[b - zor_volume_byte];
            if (at >= card->size())
                note(t::zor, "zor.cfg Byte %1: Karte %2, Projekt %3.", {std::to_string(b), "-", std::to_string(want)});
            else if (static_cast<unsigned char>((*card)[at]) != want)
                note(t::zor, "zor.cfg Byte %1: Karte %2, Projekt %3.",
                     {std::to_string(b), std::to_string(static_cast<unsigned char>((*card)[at])), std::to_string(want)});
        }
    }

    void compare_sound_table(const Project& expected_project) {
        const std::optional<std::string> card = read_whole(folder_ / sound_table_name);
        if (!card) return note(t::missing, "%1 fehlt auf der Karte.", {sound_table_name});
        const auto have = parse_sound_table(*card);
        const auto want = parse_sound_table(sound_table_text(expected_project));
        // Entries are compared by index over the expected table's length; an entry without a value
        // prints as empty quotes, and lines are numbered from 1.
        for (std::size_t i = 0; i < want.size(); ++i)
            if (have[i] != want[i])
                note(t::sound_line, "sounds.cfg Zeile %1: Karte \"%2\", Projekt \"%3\".",
                     {std::to_string(i + 1), have[i].value_or(""), want[i].value_or("")});
    }

    void compare_raw_files(const Project& expected_project, bool deep) {
        CardFolderTarget target(folder_.string());
        // Slots run from 1 to sound_slot_count. A slot without a sound must have no raw file. A
        // slot with one needs a file of exactly 2 bytes per sample, e.g. 8000 samples means 16000
        // bytes, before its content is looked at.
        for (int slot = 1; slot <= sound_slot_count; ++slot) {
            const SoundSlot& s = expected_project.sound(slot);
            const std::string name = raw_file_name(slot);
            const fs::path path = target.raw_path(slot);
            std::error_code ec;
            const bool there = fs::is_regular_file(path, ec);
            if (!s.has_file()) {
                if (there) note(t::extra_raw, "%1 liegt auf der Karte, das Projekt hat dort keinen Sound.", {name});
                continue;
            }
            if (!there) {
                note(t::missing, "%1 fehlt auf der Karte.", {name});
                continue;
            }
            const std::uint64_t expected_size = 2ull * s.samples;
            // A failed size query returns (uintmax_t)-1 and so ends in a size finding.
            const std::uint64_t size = fs::file_size(path, ec);
            if (size != expected_size) {
                note(t::size, "%1 hat %2 Bytes, erwartet %3.", {name, std::to_string(size), std::to_string(expected_size)});
                continue;
            }
            // Content is compared only in deep mode, since that converts each sound again.
            if (deep) compare_raw_content(s, name, path);
        }
    }

    // Converts the sound afresh and compares it with the card's raw file block by block.
    void compare_raw_content(const SoundSlot& s, const std::string& name, const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::uint64_t offset = 0;
        std::optional<std::uint64_t> first_difference;
        std::vector<char> card_block;
        // convert_wav calls back per block of samples. Each block is checked against the same
        // number of card bytes read in order, and returning false stops the conversion at the
        // first mismatch.
        const ConversionResult result = convert_wav(s.file, s.volume, [&](std::span<const std::int16_t> samples) {
            card_block.resize(samples.size() * 2);
            in.read(card_block.data(), static_cast<std::streamsize>(card_block.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < samples.size() * 2; ++i) {
                // Samples are expected little-endian, low byte at even offsets and high byte at
                // odd ones; sample -2 (0xFFFE) expects FE, then FF.
                const auto v = static_cast<std::uint16_t>(samples[i / 2]);
                const auto want = static_cast<char>(i % 2 == 0 ? (v & 0xff) : (v >> 8));
                // A card file that ends early counts as a difference at its first missing byte.
                if (i >= got || card_block[i] != want) {
                    first_difference = offset + i;
                    return false;
                }
            }
            offset += samples.size() * 2;
            return true;
        });
        // A mismatch takes precedence over a conversion error; a conversion that fails without a
        // mismatch gets its own finding.
        if (first_difference) {
            note(t::raw_content, "%1 weicht vom frisch gewandelten Sound ab (ab Byte %2).",
                 {name, std::to_string(*first_difference)});
        } else if (!result.ok) {
            note(t::not_converted, "%1 kann nicht gewandelt werden: %2", {name, result.error});
        }
    }

    std::vector<std::string> findings;

private:
    fs::path folder_;
    const TextLookup& text_;
};

}  // namespace

CardVerifyResult verify_card(const Project& project, const std::string& card_folder, const CardVerifyOptions& options,
                             const TextLookup& given_text) {
    // A null lookup is replaced by one returning an empty string, so every text uses its fallback.
    // The string is static because the lookup returns a reference.
    static const std::string nothing;
    const TextLookup text = given_text ? given_text : TextLookup([](int) -> const std::string& { return nothing; });
    CardVerifyResult result;
    std::error_code ec;
    if (!fs::is_directory(native_path(card_folder), ec)) {
        const std::string& pattern = text(t::no_folder);
        result.error = fill_text(pattern.empty() ? "Der Kartenordner fehlt: %1" : pattern, {card_folder});
        return result;
    }
    // From here on, the verify runs to the end; only an image build failure sets ok back to false.
    result.ok = true;

    const ImageBuildResult image = build_configuration_image(project);
    if (!image.ok()) {
        result.ok = false;
        result.error = image.error().message;
        return result;
    }

    // The sounds as the card write would take them: measured now, bare names beside the project.
    Project checked = project;
    const std::string project_folder = options.project_file.empty() ? std::string() : folder_part(options.project_file);
    SoundCheckOptions check;
    // Sounds are measured with an effectively unlimited card size, so card capacity plays no part
    // in the verify.
    check.card_size = 1e300;
    check.decimal_separator = options.decimal_separator;
    check.project_folder = project_folder;
    check.report_missing = false;
    check.stop_at_refusal = false;
    SilentInteraction silent;
    check_sounds(checked, check, silent, text);
    // Bare sound names are resolved against the project folder after the check, so the raw
    // comparison can open the source files.
    for (SoundSlot& s : checked.sound_slots)
        if (s.has_file()) s.file = sound_source_path(s.file, project_folder);

    Verifier v(native_path(card_folder), text);
    // Views any byte array as chars without copying it.
    const auto bytes = [](const auto& array) {
        return std::string_view(reinterpret_cast<const char*>(array.data()), array.size());
    };
    // Findings appear in the order of these calls.
    v.compare_configuration(bytes(image.image()), project);
    v.compare_file("a_seq.cfg", bytes(checked.output_sequence_image));
    v.compare_file("f_seq.cfg", bytes(checked.function_sequence_image));
    v.compare_zor(image.image()[master_volume_cv]);
    v.compare_sound_table(checked);
    v.compare_raw_files(checked, options.deep);
    result.findings = std::move(v.findings);
    return result;
}

}  // namespace orbelle
