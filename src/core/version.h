#pragma once
#include <string>

namespace orbelle {

inline constexpr int version_major = 1;
inline constexpr int version_minor = 6;
inline constexpr int version_patch = 0;
inline constexpr const char* version_suffix = "b";
inline constexpr const char* module_name = "ZOR-TK-4";
inline constexpr const char* program_name = "Orbelle";

// "V1.60b": major, '.', minor, patch and suffix run together.
inline std::string version_text() {
    std::string text = "V";
    text += std::to_string(version_major);
    text += '.';
    text += std::to_string(version_minor);
    text += std::to_string(version_patch);
    text += version_suffix;
    return text;
}

// The window title: "ZOR-TK-4 Orbelle V1.60b".
inline std::string orbelle_version() {
    std::string text = module_name;
    text += ' ';
    text += program_name;
    text += ' ';
    text += version_text();
    return text;
}

}  // namespace orbelle
