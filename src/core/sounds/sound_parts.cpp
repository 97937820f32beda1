/*
 * Finds the other two parts of a three-part sound. Slot 104 gives first 103 and part 1
 * ("schleife"), so "motor_schleife.wav" yields "motor_start.wav" for 103 and "motor_stop.wav" for
 * 105, where they exist.
 */
#include "core/sounds/sound_parts.h"

#include "core/text/paths.h"

namespace orbelle {
namespace {

// Replaces every occurrence. The search resumes after the inserted text, so a replacement that
// contains `from` is not replaced again.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

constexpr const char* part_words[] = {"start", "schleife", "stop"};

}  // namespace

std::vector<std::pair<int, std::string>> companion_sound_files(int slot, const std::string& path,
                                                               const std::function<bool(const std::string&)>& exists) {
    std::vector<std::pair<int, std::string>> fills;
    if (slot < 100 || slot > 105) return fills;
    const int first = slot < 103 ? 100 : 103;
    const int part = slot - first;
    const std::string word = part_words[part];
    if (file_part(path).find(word) == std::string::npos) return fills;
    for (int other = 0; other < 3; ++other) {
        if (other == part) continue;
        const std::string candidate = replaced(path, word, part_words[other]);
        if (exists(candidate)) fills.emplace_back(first + other, candidate);
    }
    return fills;
}

}  // namespace orbelle
