// A project file from anywhere: read as the program reads it, then built into
// the card image and written back, the way a user opens and saves it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/image/configuration_image.h"
#include "core/project/project_reader.h"
#include "core/project/project_writer.h"
#include "core/project/startup_project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbelle;
    static const Project start = startup_new_project(',');
    static const std::string none;
    const IniFile file = IniFile::from_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    ProjectReadSettings settings;
    settings.text = [](int) -> const std::string& { return none; };
    const ProjectReadResult result = read_project(file, "/cards/truck.zor", start, settings);
    if (!result.project) return 0;
    const ImageBuildResult image = build_configuration_image(*result.project);
    (void)image.ok();
    const IniFile back = compose_project_file(*result.project, "/cards/truck.zor", false, ',');
    (void)back.to_bytes();
    return 0;
}
