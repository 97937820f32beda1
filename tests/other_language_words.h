#pragma once
// Words that give away the other language: a German word on an English screen
// or an English word on a German one. Shared by the check over the language
// files and the check over the texts the windows build in code.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orbelle::test {

// German words no English text uses (the module's names, such as "Varnik", are
// names in both languages and not listed).
inline const std::set<std::string>& german_only_words() {
    static const std::set<std::string> words = {
        "für", "und", "oder", "nicht", "ist", "mit", "der", "die", "das", "ein", "eine", "auf", "bei",
        "Multikanal", "Diagnose", "Ausgang", "Ausgänge", "Augänge", "Fahrsound", "Datei", "Dateien",
        "Einstellung", "Karte", "Schritt", "Fehler", "Zustand", "Kanal", "Schalter", "Sek", "Gänge",
        "Uberwachung", "Ubertrage", "Hystersis", "Zufallssound", "Bitte", "Projekt", "Sounddatei",
        "FG"};
    return words;
}

// English words no German text uses; "Memory" and "Sound" are the module's own German words.
inline const std::set<std::string>& english_only_words() {
    static const std::set<std::string> words = {
        "Speed", "State", "Error", "Data", "the", "and", "of", "File", "Files", "Output", "Outputs", "Input",
        "Step", "Volume", "Warning", "Gear", "Channel", "Random", "Settings", "Please", "not", "is", "with",
        "Hysteresis", "Card", "Project", "Save", "Cancel", "Yes", "No"};
    return words;
}

// The words of a UTF-8 text: runs of letters (ASCII letters and every non-ASCII character).
inline std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The words of `text` found in `listed`, joined with blanks; empty when none.
inline std::string listed_words(std::string_view text, const std::set<std::string>& listed) {
    std::string found;
    for (const std::string& word : words_of(text))
        if (listed.count(word)) found += (found.empty() ? "" : " ") + word;
    return found;
}

}  // namespace orbelle::test
