#pragma once
// What a cable command does with an open, identified session: the
// configuration as three files or in five blocks, and the firmware update.
#include <string>
#include <vector>

#include "core/cable/cable_session.h"
#include "core/model/project.h"

namespace orbelle::cable {

// Builds the configuration image and sends it with both sequence images as
// "config.cfg", "a_seq.cfg" and "f_seq.cfg" (state codes 50, 51, 52). Refused
// while the project's sounds changed since it was loaded (they would not match
// the module's). A failed file shows its message and the next is still tried.
// `sent`, when given, receives the names of the files that went.
bool send_configuration_files(CableSession& session, const Project& project, bool sounds_changed,
                              std::vector<std::string>* sent = nullptr);

// Builds the configuration image and sends it with command 0x03 in five blocks
// of 512 bytes; the sequence images do not go this way.
bool send_configuration_blocks(CableSession& session, const Project& project, bool sounds_changed);

enum class FirmwareOutcome { up_to_date, declined, installed, read_back_differs, failed };

// Compares the module's firmware with the image (its first four bytes are the
// version code) and, when they differ and the user agrees, sends it, reads it
// back, compares and tells the module to install it.
FirmwareOutcome firmware_update(CableSession& session, const std::string& image);

}  // namespace orbelle::cable
