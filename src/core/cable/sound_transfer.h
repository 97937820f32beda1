#pragma once
// The sounds over the cable: the module's old sound table is fetched, the
// sounds that changed are converted and sent one by one at the chosen rate,
// then the new table.
#include <string>

#include "core/cable/cable_session.h"
#include "core/model/project.h"

namespace orbelle::cable {

// Sends the project's sounds; true when done (also when nothing had to go).
bool send_sounds(CableSession& session, const Project& project);

}  // namespace orbelle::cable
