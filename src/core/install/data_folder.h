#pragma once
// Where the files delivered with the program lie (language files, the settings
// file it starts from, the demo project, the user guide): beside the program in
// a build folder or a copied program folder, or in ../share/orbelle of a program
// installed into a prefix (bin/ and share/ side by side).
#include <string>

namespace orbelle {

// The folder of the delivered files for a program in `program_folder`: the
// program folder itself when it holds a language file or nothing else fits,
// else <program_folder>/../share/orbelle when that holds one.
std::string data_folder(const std::string& program_folder);

// Relative place of the delivered files under an installation prefix.
inline constexpr const char* installed_data_subfolder = "share/orbelle";

}  // namespace orbelle
