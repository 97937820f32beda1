// soundmodul.ini as a user or another program left it: read, saved, read again.
// The values must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbelle;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::from_bytes(bytes);
    const Settings first = settings_read(ini, "/opt/orbelle");
    (void)remote_functions_read(ini);
    settings_write(ini, first);
    const Settings second = settings_read(IniFile::from_bytes(ini.to_bytes()), "/opt/orbelle");
    if (second.language != first.language || second.project_file != first.project_file ||
        second.recent_files != first.recent_files || second.sd_drive != first.sd_drive ||
        second.project_path != first.project_path || second.baud != first.baud ||
        second.com_port_index != first.com_port_index)
        std::abort();
    return 0;
}
